// The screen: an 80x25 grid of cells, each a character byte, a DOS attribute byte (low nibble
// foreground, high nibble background) and its kind: a text cell holds a character of the text
// code page (437 unless the program sets another, kit/cp437.h), a drawing cell a code page 437
// drawing character (frames, scroll bars, markers) that stays line drawing in every code page.
// Every component draws into this one grid; the backend shows it (the kit presents it before every
// wait for input), and a terminal backend sends only the cells that changed. Rows and columns count
// from 1.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kScreenWidth = 80;
inline constexpr int kScreenHeight = 25;

enum class CellKind : std::uint8_t { kText, kDrawing };

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  CellKind kind = CellKind::kText;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// The Unicode character a backend shows for the cell (kit/cp437.cpp).
char32_t CellGlyph(const Cell& cell);

class ScreenGrid {
 public:
  ScreenGrid();

  int Width() const { return kScreenWidth; }
  int Height() const { return kScreenHeight; }

  // Out-of-range reads give a blank 0x07 cell; out-of-range writes are dropped.
  Cell At(int row, int col) const;
  void Put(int row, int col, Cell cell);
  void Put(int row, int col, std::uint8_t ch, std::uint8_t attr) { Put(row, col, Cell{ch, attr}); }
  // A drawing cell (a frame, scroll bar or marker character).
  void PutDrawing(int row, int col, std::uint8_t ch, std::uint8_t attr) {
    Put(row, col, Cell{ch, attr, CellKind::kDrawing});
  }
  void SetAttr(int row, int col, std::uint8_t attr);

  // Writes the bytes of text from (row, col) rightwards, cut at the right edge of the screen.
  void Write(int row, int col, std::string_view text, std::uint8_t attr);
  void Fill(int row1, int col1, int row2, int col2, Cell cell);
  void Clear(std::uint8_t attr = 0x07) { Fill(1, 1, kScreenHeight, kScreenWidth, Cell{' ', attr}); }

  // The character bytes of a row, or of len cells of it from col.
  std::string RowText(int row) const;
  std::string Text(int row, int col, int len) const;

  // A rectangle of cells, row by row; Restore puts back what Save took from the same place.
  std::vector<Cell> Save(int row1, int col1, int row2, int col2) const;
  void Restore(int row1, int col1, int row2, int col2, const std::vector<Cell>& cells);

  // The text cursor: shown at (row, col) when visible (an entry field being edited).
  void SetCursor(int row, int col, bool visible);
  int CursorRow() const { return cursorRow_; }
  int CursorCol() const { return cursorCol_; }
  bool CursorVisible() const { return cursorVisible_; }

  const Cell* Cells() const { return cells_; }  // kScreenHeight * kScreenWidth, row-major

 private:
  Cell cells_[kScreenHeight * kScreenWidth];
  int cursorRow_ = 1;
  int cursorCol_ = 1;
  bool cursorVisible_ = false;
};

// The one screen of the program.
ScreenGrid& TheScreen();
inline int ScreenWidth() {
  return kScreenWidth;
}
inline int ScreenHeight() {
  return kScreenHeight;
}
