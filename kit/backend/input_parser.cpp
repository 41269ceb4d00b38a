#include "kit/backend/input_parser.h"

#include "kit/cp437.h"

namespace {

// The longest CSI sequence taken: anything longer is dropped.
constexpr std::size_t kMaxSequence = 16;

// A key reported with its character code and xterm modifier (1 + shift 1, alt 2, ctrl 4), as
// the keyboard protocols send it: CSI 27;mod;code~ or CSI code;mod u.
KeyCode FromModified(int code, int modifier) {
  const int mods = modifier - 1;
  const bool alt = (mods & 2) != 0, ctrl = (mods & 4) != 0;
  if (code == 13) return ctrl ? kKeyCtrlEnter : kKeyEnter;
  if (code == 9) return (mods & 1) ? kKeyShiftTab : kKeyTab;
  if (code == 27) return kKeyEsc;
  if (code == 127 || code == 8) return kKeyBackspace;
  if (code >= 32 && code < 127 && ctrl &&
      ((code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z')))
    return CtrlKey(static_cast<char>(code));
  if (code < 32) return kKeyNone;
  return alt ? AltCharacterKey(static_cast<char32_t>(code))
             : TypedCharacterKey(static_cast<char32_t>(code));
}

// A cursor or editing key and its Ctrl variant (kKeyNone when Ctrl gives nothing of its own).
struct NavKey {
  KeyCode plain;
  KeyCode ctrl;
};

// The key of a CSI or SS3 final letter: A..D, H, F (and Z for Shift+Tab, with no modifier).
NavKey LetterKey(char32_t final) {
  switch (final) {
    case 'A':
      return {kKeyUp, kKeyNone};
    case 'B':
      return {kKeyDown, kKeyNone};
    case 'C':
      return {kKeyRight, kKeyCtrlRight};
    case 'D':
      return {kKeyLeft, kKeyCtrlLeft};
    case 'H':
      return {kKeyHome, kKeyCtrlHome};
    case 'F':
      return {kKeyEnd, kKeyCtrlEnd};
    default:
      return {kKeyNone, kKeyNone};
  }
}

// The key of CSI n~ (the VT220 editing keys and the function keys).
NavKey TildeKey(int n) {
  switch (n) {
    case 1:
    case 7:
      return {kKeyHome, kKeyCtrlHome};
    case 4:
    case 8:
      return {kKeyEnd, kKeyCtrlEnd};
    case 2:
      return {kKeyIns, kKeyNone};
    case 3:
      return {kKeyDel, kKeyNone};
    case 5:
      return {kKeyPgUp, kKeyCtrlPgUp};
    case 6:
      return {kKeyPgDn, kKeyCtrlPgDn};
    default:
      break;
  }
  // F1..F5 are 11..15, F6..F10 17..21: the function keys take no modifier.
  if (n >= 11 && n <= 15) return {FunctionKey(n - 10), kKeyNone};
  if (n >= 17 && n <= 21) return {FunctionKey(n - 11), kKeyNone};
  return {kKeyNone, kKeyNone};
}

constexpr bool IsFunctionKey(KeyCode k) {
  return k >= kKeyF1 && k <= kKeyF10;
}

// The key as the modifier leaves it: itself unmodified, its Ctrl variant with Ctrl alone,
// nothing otherwise (Shift or Alt with a cursor key, any modifier with a function key).
KeyCode WithModifier(NavKey key, int modifier) {
  if (modifier <= 1) return key.plain;
  if (modifier == 5 && !IsFunctionKey(key.plain)) return key.ctrl;
  return kKeyNone;
}

// Up to three numbers separated by ';' ("1;5", "27;5;13"); false when text is anything else.
// A missing number counts as 0.
bool ReadNumbers(const std::string& text, int (&numbers)[3], int& count) {
  numbers[0] = numbers[1] = numbers[2] = 0;
  count = text.empty() ? 0 : 1;
  for (const char c : text) {
    if (c == ';') {
      if (count == 3) return false;
      ++count;
    } else if (c >= '0' && c <= '9') {
      int& n = numbers[count - 1];
      if (n > 0xFFFFF) return false;
      n = n * 10 + (c - '0');
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

void InputParser::Key(KeyCode key, std::vector<Event>& events) {
  leftDown_ = false;
  if (key != kKeyNone) events.push_back(Event::Key(key));
}

KeyCode TypedCharacterKey(char32_t ch) {
  if (ch == 13) return kKeyEnter;
  if (ch == 10) return kKeyCtrlEnter;  // Ctrl+Enter sends a line feed, as on the PC
  if (ch == 9) return kKeyTab;
  if (ch == 8 || ch == 127) return kKeyBackspace;
  if (ch == 27) return kKeyEsc;
  if (ch >= 1 && ch <= 26) return CtrlKey(static_cast<char>('A' + ch - 1));
  if (ch >= 32 && ch < 127) return CharKey(static_cast<unsigned char>(ch));
  if (ch >= 128) {
    const std::uint8_t c = UnicodeToText(ch, 0);
    return c != 0 ? CharKey(c) : kKeyNoSuchChar;
  }
  return kKeyNone;
}

KeyCode AltCharacterKey(char32_t ch) {
  if (ch >= 32 && ch < 127) return AltKey(static_cast<char>(ch));
  if (ch >= 128) {
    const std::uint8_t c = UnicodeToText(ch, 0);
    if (c != 0) return AltKey(static_cast<char>(c));
  }
  return kKeyNone;
}

void InputParser::Ground(char32_t ch, std::vector<Event>& events) {
  if (ch == 27) {
    state_ = State::kEscape;
    return;
  }
  Key(TypedCharacterKey(ch), events);
}

void InputParser::Mouse(int button, int row, int col, bool release, std::vector<Event>& events) {
  mouseRow_ = row;
  mouseCol_ = col;
  if (button & 64) return;  // the wheel
  if (button & 32) {        // moved with a button held
    if (leftDown_) events.push_back(Event::Mouse(EventType::kMouseLeftDrag, row, col));
    return;
  }
  // The X10 encoding reports every release as button 3, without saying which.
  const int which = button & 3;
  if (release || which == 3) {
    if (which == 0 || (which == 3 && leftDown_)) {
      leftDown_ = false;
      events.push_back(Event::Mouse(EventType::kMouseLeftRelease, row, col));
    }
    return;
  }
  if (which == 0) {
    leftDown_ = true;
    events.push_back(Event::Mouse(EventType::kMouseLeftPress, row, col));
  } else if (which == 2) {
    events.push_back(Event::Mouse(
        leftDown_ ? EventType::kMouseBothPress : EventType::kMouseRightPress, row, col));
  }
}

void InputParser::EndCsi(char32_t final, std::vector<Event>& events) {
  state_ = State::kGround;
  if (final == 'M' && params_.empty()) {
    state_ = State::kX10Mouse;
    x10Count_ = 0;
    return;
  }
  if (final == '[' && params_.empty()) {
    state_ = State::kLinuxFunction;
    return;
  }
  if ((final == 'M' || final == 'm') && !params_.empty() && params_[0] == '<') {
    int n[3], count = 0;
    if (ReadNumbers(params_.substr(1), n, count) && count == 3)
      Mouse(n[0], n[2], n[1], final == 'm', events);
    return;
  }
  int n[3], count = 0;
  if (!ReadNumbers(params_, n, count)) {
    Key(kKeyNone, events);
    return;
  }
  const int modifier = count >= 2 ? n[1] : 1;
  switch (final) {
    case 'Z':
      Key(count == 0 ? kKeyShiftTab : kKeyNone, events);
      return;
    case '~':
      if (count == 3 && n[0] == 27) {
        Key(FromModified(n[2], n[1]), events);
        return;
      }
      Key(count >= 1 && count <= 2 ? WithModifier(TildeKey(n[0]), modifier) : kKeyNone, events);
      return;
    case '^':  // rxvt: Ctrl with an editing key
      Key(count == 1 ? TildeKey(n[0]).ctrl : kKeyNone, events);
      return;
    case 'u':
      Key(count == 1   ? FromModified(n[0], 1)
          : count == 2 ? FromModified(n[0], n[1])
                       : kKeyNone,
          events);
      return;
    default:
      Key(count <= 2 ? WithModifier(LetterKey(final), modifier) : kKeyNone, events);
      return;
  }
}

void InputParser::EndSs3(char32_t final, std::vector<Event>& events) {
  state_ = State::kGround;
  int n[3], count = 0;
  const int modifier = ReadNumbers(params_, n, count) && count == 1 ? n[0] : 1;
  KeyCode k = kKeyNone;
  if (final >= 'P' && final <= 'S') {
    k = modifier <= 1 ? FunctionKey(static_cast<int>(final - 'P') + 1) : kKeyNone;
  } else if (final == 'M') {
    k = kKeyEnter;  // Enter on the keypad
  } else if (final == 'c' || final == 'd') {
    k = final == 'c' ? kKeyCtrlRight : kKeyCtrlLeft;  // rxvt
  } else if (final == 'a' || final == 'b') {
    k = kKeyNone;  // rxvt: Ctrl+Up and Ctrl+Down mean nothing here
  } else if (LetterKey(final).plain != kKeyNone) {
    k = WithModifier(LetterKey(final), modifier);
  } else {
    // Not a key of SS3: Alt+O followed by the character.
    Key(AltKey('O'), events);
    Ground(final, events);
    return;
  }
  Key(k, events);
}

void InputParser::Feed(char32_t ch, std::vector<Event>& events) {
  switch (state_) {
    case State::kGround:
      Ground(ch, events);
      return;
    case State::kEscape:
      state_ = State::kGround;
      if (ch == '[' || ch == 'O') {
        state_ = ch == '[' ? State::kCsi : State::kSs3;
        params_.clear();
        tooLong_ = false;
      } else if (ch >= 32 && ch != 127) {
        Key(AltCharacterKey(ch), events);
      } else {
        // Esc, then a control character (another Esc among them) that stands on its own.
        Key(kKeyEsc, events);
        Ground(ch, events);
      }
      return;
    case State::kCsi:
      if (ch >= 0x20 && ch <= 0x3F) {
        if (params_.size() < kMaxSequence) {
          params_.push_back(static_cast<char>(ch));
        } else {
          tooLong_ = true;
        }
      } else if (ch >= 0x40 && ch <= 0x7E) {
        if (tooLong_) {
          state_ = State::kGround;
          Key(kKeyNone, events);
        } else {
          EndCsi(ch, events);
        }
      } else {
        state_ = State::kGround;  // broken off: the character stands on its own
        Ground(ch, events);
      }
      return;
    case State::kSs3:
      if (ch >= '0' && ch <= '9' && params_.size() < 2) {
        params_.push_back(static_cast<char>(ch));
      } else if (ch >= 0x40 && ch <= 0x7E) {
        EndSs3(ch, events);
      } else {
        state_ = State::kGround;
        Key(AltKey('O'), events);
        Ground(ch, events);
      }
      return;
    case State::kLinuxFunction:
      state_ = State::kGround;
      Key(ch >= 'A' && ch <= 'E' ? FunctionKey(static_cast<int>(ch - 'A') + 1) : kKeyNone, events);
      return;
    case State::kX10Mouse:
      x10_[x10Count_++] = static_cast<int>(ch) - 32;
      if (x10Count_ == 3) {
        state_ = State::kGround;
        Mouse(x10_[0], x10_[2], x10_[1], false, events);
      }
      return;
  }
}

void InputParser::Flush(std::vector<Event>& events) {
  const State was = state_;
  state_ = State::kGround;
  if (was == State::kEscape) {
    Key(kKeyEsc, events);
  } else if (was == State::kSs3 && params_.empty()) {
    Key(AltKey('O'), events);
  }
  // An unfinished CSI sequence or mouse report is dropped.
}

std::vector<Event> ParseTerminalInput(std::u32string_view input) {
  InputParser parser;
  std::vector<Event> events;
  for (const char32_t ch : input) parser.Feed(ch, events);
  parser.Flush(events);
  return events;
}
