// Control: one element of a dialog box (push button, radio group, check boxes, entry field,
// fixed text, box, window field). Controls draw into the dialog's inside and get the keys the
// dialog does not use itself while they have the focus. Positions are inside the dialog, from 1.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "kit/commands.h"
#include "kit/reply.h"

class Dialog;

// A label with '&' before its hot key ("&Done"); "&&" stands for '&' itself.
struct HotkeyLabel {
  std::string text;              // as shown, without the '&'
  int hotPos = -1;               // 0-based index of the hot key in text, -1 when none
  unsigned char Hotkey() const;  // upper-cased, 0 when none
  static HotkeyLabel Parse(std::string_view label);
};

class Control {
 public:
  virtual ~Control() = default;

  virtual bool TakesFocus() const { return true; }
  // True when typed characters go to the control (an entry field), so that a letter alone is
  // not taken as a hot key.
  virtual bool TakesText() const { return false; }
  // Reads the bound variable.
  virtual void Load() {}
  virtual void Paint(Dialog& dialog, bool focused) = 0;
  // A key while focused; dialogCommand is its meaning in the dialog's command set.
  virtual Reply HandleKey(KeyCode key, CommandCode dialogCommand) {
    (void)key;
    (void)dialogCommand;
    return Reply::Unused();
  }
  // A mouse event on the control (screen row and column).
  virtual Reply HandleMouse(const Dialog& dialog, const Event& event) {
    (void)dialog;
    (void)event;
    return Reply::Unused();
  }
  // Whether the screen cell belongs to the control; dialog-relative origin given.
  virtual bool Hit(const Dialog& dialog, int row, int col) const = 0;
  // A hot key (upper-cased) of the control, alone or with Alt: unused when it is not its own;
  // otherwise the control is focused and acts (presses, selects, toggles).
  virtual Reply HandleHotkey(unsigned char key) {
    (void)key;
    return Reply::Unused();
  }
  virtual void FocusChanged(bool focused) { (void)focused; }
  // The text cursor's screen position while focused; false when no cursor is shown.
  virtual bool Cursor(const Dialog& dialog, int& row, int& col) const {
    (void)dialog;
    (void)row;
    (void)col;
    return false;
  }
  // Whether it is the default button, and its command.
  virtual bool IsDefault() const { return false; }
  virtual CommandCode ButtonCommand() const { return kCmdNone; }
  virtual bool IsButton() const { return false; }
};

// Draws a hot key label into the dialog at (row, col), the hot key in hotAttr.
void PaintLabel(Dialog& dialog, int row, int col, const HotkeyLabel& label, std::uint8_t attr,
                std::uint8_t hotAttr);
// Whether a screen cell lies in the rectangle given inside the dialog.
bool HitRect(const Dialog& dialog, int row, int col, int row1, int col1, int row2, int col2);
