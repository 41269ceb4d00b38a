#include "kit/backend/console_input.h"

#include "kit/backend/input_parser.h"

namespace {

struct Modifiers {
  bool shift;
  bool ctrl;
  bool alt;
  bool none() const { return !shift && !ctrl && !alt; }
};

Modifiers ModifiersOf(const KEY_EVENT_RECORD& key) {
  const DWORD state = key.dwControlKeyState;
  return Modifiers{(state & SHIFT_PRESSED) != 0,
                   (state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0,
                   (state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0};
}

// A cursor or editing key: itself unmodified, its Ctrl variant with Ctrl alone, nothing with
// any other modifier (as a terminal reports them).
KeyCode NavKey(KeyCode plain, KeyCode ctrl, Modifiers mods) {
  if (mods.none()) return plain;
  if (mods.ctrl && !mods.shift && !mods.alt) return ctrl;
  return kKeyNone;
}

// The key of a virtual key code that is no character; kKeyNone for the rest.
KeyCode NamedKey(WORD vk, Modifiers mods) {
  switch (vk) {
    case VK_RETURN:
      return mods.ctrl ? kKeyCtrlEnter : kKeyEnter;
    case VK_ESCAPE:
      return kKeyEsc;
    case VK_TAB:
      return mods.shift ? kKeyShiftTab : kKeyTab;
    case VK_BACK:
      return kKeyBackspace;
    case VK_LEFT:
      return NavKey(kKeyLeft, kKeyCtrlLeft, mods);
    case VK_RIGHT:
      return NavKey(kKeyRight, kKeyCtrlRight, mods);
    case VK_UP:
      return NavKey(kKeyUp, kKeyNone, mods);
    case VK_DOWN:
      return NavKey(kKeyDown, kKeyNone, mods);
    case VK_HOME:
      return NavKey(kKeyHome, kKeyCtrlHome, mods);
    case VK_END:
      return NavKey(kKeyEnd, kKeyCtrlEnd, mods);
    case VK_PRIOR:
      return NavKey(kKeyPgUp, kKeyCtrlPgUp, mods);
    case VK_NEXT:
      return NavKey(kKeyPgDn, kKeyCtrlPgDn, mods);
    case VK_INSERT:
      return NavKey(kKeyIns, kKeyNone, mods);
    case VK_DELETE:
      return NavKey(kKeyDel, kKeyNone, mods);
    default:
      break;
  }
  // The function keys take no modifier.
  if (vk >= VK_F1 && vk <= VK_F10) return mods.none() ? FunctionKey(vk - VK_F1 + 1) : kKeyNone;
  return kKeyNone;
}

bool IsNamedKey(WORD vk) {
  switch (vk) {
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_TAB:
    case VK_BACK:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_INSERT:
    case VK_DELETE:
      return true;
    default:
      return vk >= VK_F1 && vk <= VK_F24;
  }
}

}  // namespace

KeyCode ConsoleKey(const KEY_EVENT_RECORD& key) {
  const WORD vk = key.wVirtualKeyCode;
  const char32_t ch = key.uChar.UnicodeChar;
  if (!key.bKeyDown) {
    // A character typed as Alt and digits on the keypad comes with the release of Alt.
    return vk == VK_MENU && ch != 0 ? TypedCharacterKey(ch) : kKeyNone;
  }
  const Modifiers mods = ModifiersOf(key);
  if (IsNamedKey(vk)) return NamedKey(vk, mods);
  // The digits of a character typed as Alt and keypad digits are no keys of their own.
  if (mods.alt && vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return kKeyNone;
  // A character beyond the 16 bits comes as two halves, of which no text code page has one.
  if (ch >= 0xD800 && ch <= 0xDBFF) return kKeyNone;
  if (ch >= 0xDC00 && ch <= 0xDFFF) return kKeyNoSuchChar;
  const bool letter = vk >= 'A' && vk <= 'Z';
  if (ch == 0) {
    // Ctrl or Alt with a key the keyboard layout gives no character for there.
    if (mods.ctrl && !mods.alt && letter) return TypedCharacterKey(vk - 'A' + 1);
    if (mods.alt && !mods.ctrl && (letter || (vk >= '0' && vk <= '9')))
      return AltKey(static_cast<char>(vk));
    return kKeyNone;
  }
  // Ctrl and Alt together with a character: AltGr, which types the layout's third characters.
  if (mods.ctrl && mods.alt) return ch >= 32 ? TypedCharacterKey(ch) : kKeyNone;
  if (mods.alt) return AltCharacterKey(ch);
  // Ctrl with a letter gives its control character (Ctrl+H is Backspace, Ctrl+M Enter, as on a
  // terminal), also where the layout leaves the letter itself.
  if (mods.ctrl && letter && ch >= 32) return TypedCharacterKey(vk - 'A' + 1);
  return TypedCharacterKey(ch);
}

void ConsoleInput::Key(const KEY_EVENT_RECORD& key, std::vector<Event>& events) {
  const KeyCode k = ConsoleKey(key);
  if (k == kKeyNone) return;
  leftHeld_ = false;
  const int count = key.bKeyDown && key.wRepeatCount > 1 ? key.wRepeatCount : 1;
  for (int i = 0; i < count; ++i) events.push_back(Event::Key(k));
}

void ConsoleInput::Mouse(const MOUSE_EVENT_RECORD& mouse, std::vector<Event>& events) {
  const int row = mouse.dwMousePosition.Y + 1, col = mouse.dwMousePosition.X + 1;
  mouseRow_ = row;
  mouseCol_ = col;
  if ((mouse.dwEventFlags & (MOUSE_WHEELED | MOUSE_HWHEELED)) != 0) return;
  const bool left = (mouse.dwButtonState & FROM_LEFT_1ST_BUTTON_PRESSED) != 0;
  const bool right = (mouse.dwButtonState & RIGHTMOST_BUTTON_PRESSED) != 0;
  if (left && !leftDown_) {
    leftHeld_ = true;
    events.push_back(Event::Mouse(EventType::kMouseLeftPress, row, col));
  } else if (!left && leftDown_) {
    leftHeld_ = false;
    events.push_back(Event::Mouse(EventType::kMouseLeftRelease, row, col));
  } else if (left && leftHeld_ && (mouse.dwEventFlags & MOUSE_MOVED) != 0) {
    events.push_back(Event::Mouse(EventType::kMouseLeftDrag, row, col));
  }
  if (right && !rightDown_) {
    events.push_back(
        Event::Mouse(left ? EventType::kMouseBothPress : EventType::kMouseRightPress, row, col));
  }
  leftDown_ = left;
  rightDown_ = right;
}
