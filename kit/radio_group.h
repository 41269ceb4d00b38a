// A radio group: a prompt and buttons one a row (further columns when there are more buttons
// than rows), bound to a value 1..n. The arrows move the selection; a value outside 1..n shows
// no button selected until the user picks one.
#pragma once

#include <vector>

#include "kit/control.h"

class RadioGroup : public Control {
 public:
  RadioGroup(std::string_view prompt, int promptRow, int promptCol,
             const std::vector<std::string>& labels, int row, int col, int width, int height,
             std::uint16_t& value);

  void Load() override;
  void Paint(Dialog& dialog, bool focused) override;
  Result HandleKey(KeyCode key, CommandCode dialogCommand, CommandCode& out) override;
  Result HandleMouse(const Dialog& dialog, const Event& event, CommandCode& out) override;
  bool Hit(const Dialog& dialog, int row, int col) const override;
  Result HandleHotkey(unsigned char key, CommandCode& out) override;

  int Columns() const;

 private:
  void Select(int index);
  int ItemAt(const Dialog& dialog, int row, int col) const;

  HotkeyLabel prompt_;
  int promptRow_, promptCol_;
  std::vector<HotkeyLabel> items_;
  int row_, col_, width_, height_;
  std::uint16_t& value_;
  int cursor_ = 1;
};
