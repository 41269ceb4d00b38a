// A window inside a dialog, taking the focus like a control (the class pick list): the dialog
// passes it the events it does not use itself. The window draws itself as the dialog's child.
#pragma once

#include "kit/control.h"

class Window;

class WindowField : public Control {
 public:
  explicit WindowField(Window& window) : window_(&window) {}

  Window* Field() const { return window_; }
  void Forget() { window_ = nullptr; }  // the window was disposed first

  bool TakesFocus() const override { return window_ != nullptr; }
  void Paint(Dialog& dialog, bool focused) override;
  Reply HandleKey(KeyCode key, CommandCode dialogCommand) override;
  Reply HandleMouse(const Dialog& dialog, const Event& event) override;
  bool Hit(const Dialog& dialog, int row, int col) const override;
  void FocusChanged(bool focused) override;

 private:
  Window* window_;
};
