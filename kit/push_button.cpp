/*
 * Draws a dialog button and answers Enter, Space, its hotkey or a left press by ending the run
 * with the button's command. The handlers change no state: each returns that ending or leaves the
 * event unused. Row and column are relative to the dialog's inside.
 */
#include "kit/push_button.h"

#include "kit/dialog.h"

PushButton::PushButton(const PushButtonOptions& button)
    : label_(HotkeyLabel::Parse(button.label)),
      row_(button.at.row),
      col_(button.at.col),
      width_(button.width),
      command_(button.command),
      isDefault_(button.isDefault),
      helpIndex_(button.helpIndex) {
  if (static_cast<int>(label_.text.size()) > width_) {
    label_.text.resize(static_cast<std::size_t>(width_));
    // hotPos counts from 0, so in a label cut to 6 characters, positions 6 and up are gone and the
    // hotkey mark goes with them.
    if (label_.hotPos >= width_) label_.hotPos = -1;
  }
}

void PushButton::Paint(Dialog& dialog, bool focused) {
  const DialogColorSet& dc = dialog.DialogColorsInUse();
  const std::uint8_t attr = Attr(focused      ? dc.buttonFocused
                                 : isDefault_ ? dc.buttonDefault
                                              : dc.button);
  // Keeps the button's background and takes only the foreground of buttonSelectChar: 0x1F with
  // 0x4E gives 0x1E.
  const std::uint8_t hot =
      static_cast<std::uint8_t>((attr & 0xF0) | (Attr(dc.buttonSelectChar) & 0x0F));
  dialog.FillInside(row_, col_, width_, ' ', attr);
  const int len = static_cast<int>(label_.text.size());
  // An odd spare column goes to the right: width 10 and length 5 leave 2 before and 3 after.
  PaintLabel(dialog, row_, col_ + (width_ - len) / 2, label_, attr, hot);
}

Reply PushButton::HandleKey(KeyCode key, CommandCode dialogCommand) {
  if (dialogCommand == kCmdEnter || key == CharKey(' ')) {
    return Reply::End(command_);
  }
  return Reply::Unused();
}

// The position is not checked here; Hit answers that separately.
Reply PushButton::HandleMouse(const Dialog& dialog, const Event& event) {
  (void)dialog;
  if (event.type != EventType::kMouseLeftPress) return Reply::Unused();
  return Reply::End(command_);
}

bool PushButton::Hit(const Dialog& dialog, int row, int col) const {
  return HitRect(dialog, row, col, row_, col_, row_, col_ + width_ - 1);
}

Reply PushButton::HandleHotkey(unsigned char key) {
  // The comparison is exact, so the caller must pass the key in the same case as Hotkey() returns.
  if (key == 0 || key != label_.Hotkey()) return Reply::Unused();
  return Reply::End(command_);
}
