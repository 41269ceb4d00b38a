#include "kit/window_field.h"

#include "kit/window.h"

void WindowField::Paint(Dialog& dialog, bool focused) {
  (void)dialog;
  (void)focused;  // the window is drawn after the dialog's inside, as its child
}

Control::Result WindowField::HandleKey(KeyCode key, CommandCode dialogCommand, CommandCode& out) {
  (void)dialogCommand;
  if (window_ == nullptr) return Result::kUnused;
  CommandCode result = kCmdNone;
  if (!window_->HandleFieldEvent(Event::Key(key), result)) return Result::kUnused;
  if (result != kCmdNone) {
    out = result;
    return Result::kCommand;
  }
  return Result::kUsed;
}

Control::Result WindowField::HandleMouse(const Dialog& dialog, const Event& event,
                                         CommandCode& out) {
  (void)dialog;
  if (window_ == nullptr) return Result::kUnused;
  CommandCode result = kCmdNone;
  if (!window_->HandleFieldEvent(event, result)) return Result::kUsed;
  if (result != kCmdNone) {
    out = result;
    return Result::kCommand;
  }
  return Result::kUsed;
}

bool WindowField::Hit(const Dialog& dialog, int row, int col) const {
  (void)dialog;
  return window_ != nullptr && window_->Contains(row, col);
}

void WindowField::FocusChanged(bool focused) {
  if (window_ != nullptr) window_->SetFieldFocus(focused);
}
