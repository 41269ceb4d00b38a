// The dialog's parts that never take the focus: fixed text and single-line boxes.
#pragma once

#include "kit/control.h"

class StaticText : public Control {
 public:
  StaticText(std::string_view text, int row, int col) : text_(text), row_(row), col_(col) {}
  bool TakesFocus() const override { return false; }
  void Paint(Dialog& dialog, bool focused) override;
  bool Hit(const Dialog&, int, int) const override { return false; }

 private:
  std::string text_;
  int row_, col_;
};

// ┌ ┐ └ ┘ ─ │ from (row1, col1) to (row2, col2).
class LineBox : public Control {
 public:
  LineBox(int row1, int col1, int row2, int col2)
      : row1_(row1), col1_(col1), row2_(row2), col2_(col2) {}
  bool TakesFocus() const override { return false; }
  void Paint(Dialog& dialog, bool focused) override;
  bool Hit(const Dialog&, int, int) const override { return false; }

 private:
  int row1_, col1_, row2_, col2_;
};
