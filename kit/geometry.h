// Small position and size values. A window is made from the Rect of its inside on the screen;
// a dialog's construction names where each control stands and how large it is, so that it reads
// like a layout table. Rows and columns count from 1, on the screen and inside a window.
#pragma once

// A cell inside a window: row, then column.
struct Pos {
  int row = 0;
  int col = 0;
};

// Columns wide and rows high.
struct Size {
  int width = 0;
  int height = 0;
};

// The screen cells from column x1, row y1 to column x2, row y2, both corners included: where
// a window's inside lies ({3, 3, 26, 6} is columns 3 to 26, rows 3 to 6).
struct Rect {
  int x1 = 0;
  int y1 = 0;
  int x2 = 0;
  int y2 = 0;

  constexpr int Width() const { return x2 - x1 + 1; }
  constexpr int Height() const { return y2 - y1 + 1; }
  // The rectangle of size whose top-left cell is column x1, row y1.
  static constexpr Rect At(int x1, int y1, Size size) {
    return Rect{x1, y1, x1 + size.width - 1, y1 + size.height - 1};
  }
  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};
