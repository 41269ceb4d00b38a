// Small position and size values. A window is made from the Rect of its inside on the screen;
// a dialog's construction names where each control stands and how large it is, so that it reads
// like a layout table. Rows and columns count from 1, on the screen and inside a window.
#pragma once

// A cell inside a window: row, then column.
struct Pos {
  int row = 0;
  int col = 0;
  friend constexpr bool operator==(const Pos&, const Pos&) = default;
};

// Columns wide and rows high.
struct Size {
  int width = 0;
  int height = 0;
};

// The screen cells from the top-left corner to the bottom-right one, both included: where a
// window's inside lies. Corners are Pos values, row first, as everywhere in the kit
// ({{3, 3}, {6, 26}} is rows 3 to 6, columns 3 to 26).
struct Rect {
  Pos topLeft;
  Pos bottomRight;

  constexpr Rect() = default;
  constexpr Rect(Pos topLeftCell, Pos bottomRightCell)
      : topLeft(topLeftCell), bottomRight(bottomRightCell) {}

  constexpr int Top() const { return topLeft.row; }
  constexpr int Left() const { return topLeft.col; }
  constexpr int Bottom() const { return bottomRight.row; }
  constexpr int Right() const { return bottomRight.col; }
  constexpr int Width() const { return bottomRight.col - topLeft.col + 1; }
  constexpr int Height() const { return bottomRight.row - topLeft.row + 1; }
  // The rectangle of size whose top-left cell is topLeftCell.
  static constexpr Rect At(Pos topLeftCell, Size size) {
    return Rect{topLeftCell,
                Pos{topLeftCell.row + size.height - 1, topLeftCell.col + size.width - 1}};
  }
  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};
