// Check boxes: a prompt and boxes one a row, each bound to a bool. Space, a click or the box's
// hot key toggles; Up and Down move between the boxes.
#pragma once

#include <vector>

#include "kit/control.h"
#include "kit/dialog.h"

class CheckBoxes : public Control {
 public:
  CheckBoxes(std::string_view prompt, int promptRow, int promptCol,
             const std::vector<CheckBoxItem>& boxes, int row, int col, int width, int height);

  void Paint(Dialog& dialog, bool focused) override;
  Result HandleKey(KeyCode key, CommandCode dialogCommand, CommandCode& out) override;
  Result HandleMouse(const Dialog& dialog, const Event& event, CommandCode& out) override;
  bool Hit(const Dialog& dialog, int row, int col) const override;
  Result HandleHotkey(unsigned char key, CommandCode& out) override;

 private:
  int ItemAt(const Dialog& dialog, int row, int col) const;
  void Toggle(int index);

  struct Box {
    HotkeyLabel label;
    bool* value;
  };
  HotkeyLabel prompt_;
  int promptRow_, promptCol_;
  std::vector<Box> boxes_;
  int row_, col_, width_, height_;
  int cursor_ = 1;
};
