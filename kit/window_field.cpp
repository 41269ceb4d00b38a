#include "kit/window_field.h"

#include "kit/window.h"

void WindowField::Paint(Dialog& dialog, bool focused) {
  (void)dialog;
  (void)focused;  // the window is drawn after the dialog's inside, as its child
}

Reply WindowField::HandleKey(KeyCode key, CommandCode dialogCommand) {
  (void)dialogCommand;
  if (window_ == nullptr) return Reply::Unused();
  return window_->HandleFieldEvent(Event::Key(key));
}

Reply WindowField::HandleMouse(const Dialog& dialog, const Event& event) {
  (void)dialog;
  if (window_ == nullptr) return Reply::Unused();
  const Reply reply = window_->HandleFieldEvent(event);
  // A mouse event on the field is the field's even when the window has no use for it.
  return reply.IsUnused() ? Reply::Used() : reply;
}

bool WindowField::Hit(const Dialog& dialog, int row, int col) const {
  (void)dialog;
  return window_ != nullptr && window_->Contains(row, col);
}

void WindowField::FocusChanged(bool focused) {
  if (window_ != nullptr) window_->SetFieldFocus(focused);
}
