// A push button: its label centred in its width; pressing it (Enter or Space while focused, its
// hot key, a click) ends the dialog's run with its command.
#pragma once

#include "kit/control.h"
#include "kit/control_options.h"

class PushButton : public Control {
 public:
  explicit PushButton(const PushButtonOptions& button);

  void Paint(Dialog& dialog, bool focused) override;
  Reply HandleKey(KeyCode key, CommandCode dialogCommand) override;
  Reply HandleMouse(const Dialog& dialog, const Event& event) override;
  bool Hit(const Dialog& dialog, int row, int col) const override;
  Reply HandleHotkey(unsigned char key) override;
  bool IsDefault() const override { return isDefault_; }
  CommandCode ButtonCommand() const override { return command_; }
  bool IsButton() const override { return true; }

 private:
  HotkeyLabel label_;
  int row_, col_, width_;
  CommandCode command_;
  bool isDefault_;
  std::uint16_t helpIndex_;
};
