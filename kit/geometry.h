// Small position and size values for laying out a window's inside: a dialog's construction
// names where each control stands and how large it is, so that it reads like a layout table.
// Rows and columns count from 1 inside the window.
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
