// The dialog's parts that never take the focus: fixed text and single-line boxes.
#pragma once

#include "kit/control.h"
#include "kit/geometry.h"

class StaticText : public Control {
 public:
  StaticText(std::string_view text, Pos at) : text_(text), row_(at.row), col_(at.col) {}
  bool TakesFocus() const override { return false; }
  void Paint(Dialog& dialog, bool focused) override;
  bool Hit(const Dialog&, int, int) const override { return false; }

 private:
  std::string text_;
  int row_, col_;
};

// ┌ ┐ └ ┘ ─ │ from topLeft to bottomRight.
class LineBox : public Control {
 public:
  LineBox(Pos topLeft, Pos bottomRight)
      : row1_(topLeft.row), col1_(topLeft.col), row2_(bottomRight.row), col2_(bottomRight.col) {}
  bool TakesFocus() const override { return false; }
  void Paint(Dialog& dialog, bool focused) override;
  bool Hit(const Dialog&, int, int) const override { return false; }

 private:
  int row1_, col1_, row2_, col2_;
};
