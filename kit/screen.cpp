/*
 * Holds the cell grid that windows draw into and read back. Writes to cells go through an
 * on-screen check and are dropped outside it, so callers can draw partly off the screen. Save and
 * Restore walk a rectangle in the same order, which lets a window put back what it covered.
 */
#include "kit/screen.h"

#include <algorithm>
#include <cassert>

namespace {
bool OnScreen(int row, int col) {
  return row >= 1 && row <= kScreenHeight && col >= 1 && col <= kScreenWidth;
}
int Index(int row, int col) {
  // Row 2, column 3 is cell 82 of the row-major array.
  return (row - 1) * kScreenWidth + (col - 1);
}
}  // namespace

ScreenGrid::ScreenGrid() {
  Clear();
}

Cell ScreenGrid::At(int row, int col) const {
  if (!OnScreen(row, col)) return Cell{};
  return cells_[Index(row, col)];
}

void ScreenGrid::Put(int row, int col, Cell cell) {
  if (OnScreen(row, col)) cells_[Index(row, col)] = cell;
}

void ScreenGrid::SetAttr(int row, int col, std::uint8_t attr) {
  // Character and kind stay, so a shadow only recolours what lies under it.
  if (OnScreen(row, col)) cells_[Index(row, col)].attr = attr;
}

void ScreenGrid::Write(int row, int col, std::string_view text, std::uint8_t attr) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    Put(row, col + static_cast<int>(i), static_cast<std::uint8_t>(text[i]), attr);
  }
}

void ScreenGrid::Fill(int row1, int col1, int row2, int col2, Cell cell) {
  for (int r = row1; r <= row2; ++r)
    for (int c = col1; c <= col2; ++c) Put(r, c, cell);
}

std::string ScreenGrid::RowText(int row) const {
  return Text(row, 1, kScreenWidth);
}

std::string ScreenGrid::Text(int row, int col, int len) const {
  std::string s;
  // Columns off the screen read as blanks: four cells from column 79 give two characters and two
  // spaces.
  for (int i = 0; i < len; ++i) s.push_back(static_cast<char>(At(row, col + i).ch));
  return s;
}

std::vector<Cell> ScreenGrid::Save(int row1, int col1, int row2, int col2) const {
  std::vector<Cell> cells;
  for (int r = row1; r <= row2; ++r)
    for (int c = col1; c <= col2; ++c) cells.push_back(At(r, c));
  return cells;
}

void ScreenGrid::Restore(int row1, int col1, int row2, int col2, const std::vector<Cell>& cells) {
  // What is put back is what Save took of the same rectangle, cell for cell.
  assert(cells.size() ==
         static_cast<std::size_t>(std::max(row2 - row1 + 1, 0) * std::max(col2 - col1 + 1, 0)));
  std::size_t i = 0;
  for (int r = row1; r <= row2; ++r)
    for (int c = col1; c <= col2; ++c) {
      if (i >= cells.size()) return;
      // The index advances even when Put drops an off-screen cell, which keeps the remaining cells
      // in their places.
      Put(r, c, cells[i++]);
    }
}

void ScreenGrid::SetCursor(int row, int col, bool visible) {
  cursorRow_ = row;
  cursorCol_ = col;
  // An off-screen position is remembered, but the cursor is then hidden.
  cursorVisible_ = visible && OnScreen(row, col);
}

ScreenGrid& TheScreen() {
  // Built on the first call, so it is ready even for code that runs during static initialisation.
  static ScreenGrid screen;
  return screen;
}
