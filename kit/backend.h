// The platform layer: where events come from and where the screen is shown. Two backends
// implement it, in kit/backend/: ScreenBackend (the user's terminal through ncursesw, or the
// Windows console) and HeadlessBackend (scripted, for tests).
#pragma once

#include <cstdint>

#include "base/ascii.h"

class ScreenGrid;

// Key codes. 1..255 are characters (bytes of the text code page, as typed); the named keys lie
// above 255. Ctrl+letter and Alt+character have ranges of their own (see the helpers).
enum KeyCode : std::uint16_t {
  kKeyNone = 0,
  kKeyEnter = 0x100,
  kKeyEsc,
  kKeyTab,
  kKeyShiftTab,
  kKeyLeft,
  kKeyRight,
  kKeyUp,
  kKeyDown,
  kKeyHome,
  kKeyEnd,
  kKeyPgUp,
  kKeyPgDn,
  kKeyIns,
  kKeyDel,
  kKeyBackspace,
  kKeyCtrlEnter,
  kKeyCtrlLeft,
  kKeyCtrlRight,
  kKeyCtrlHome,
  kKeyCtrlEnd,
  kKeyCtrlPgUp,
  kKeyCtrlPgDn,
  kKeyNoSuchChar,  // a character typed that the text code page lacks
  kKeyF1 = 0x120,  // kKeyF1 + n - 1 is Fn, n = 1..10
  kKeyF10 = 0x129,
  kKeyCtrlA = 0x140,  // kKeyCtrlA + (letter - 'A'): Ctrl+A .. Ctrl+Z
  kKeyCtrlZ = 0x159,
  kKeyAltBase = 0x200,  // kKeyAltBase + upper-cased character: Alt+character
};

constexpr KeyCode CharKey(unsigned char c) {
  return static_cast<KeyCode>(c);
}
constexpr bool IsCharKey(KeyCode k) {
  return k >= 1 && k <= 255;
}
constexpr KeyCode FunctionKey(int n) {
  return static_cast<KeyCode>(kKeyF1 + n - 1);
}
// letter is 'A'..'Z' or 'a'..'z'.
constexpr KeyCode CtrlKey(char letter) {
  return static_cast<KeyCode>(kKeyCtrlA + (UpperAscii(static_cast<unsigned char>(letter)) - 'A'));
}
constexpr KeyCode AltKey(char c) {
  return static_cast<KeyCode>(kKeyAltBase + UpperAscii(static_cast<unsigned char>(c)));
}
constexpr bool IsAltKey(KeyCode k) {
  return k > kKeyAltBase && k <= kKeyAltBase + 255;
}
constexpr unsigned char AltKeyChar(KeyCode k) {
  return static_cast<unsigned char>(k - kKeyAltBase);
}

enum class EventType : std::uint8_t {
  kNone,
  kKey,
  kMouseLeftPress,
  kMouseLeftRelease,
  kMouseLeftDrag,  // the mouse moved while the left button is held
  kMouseRightPress,
  kMouseBothPress,  // the right button pressed while the left is held: both buttons
};

struct Event {
  EventType type = EventType::kNone;
  KeyCode key = kKeyNone;  // for kKey
  int row = 0;             // for mouse events: screen row and column, from 1
  int col = 0;

  static Event Key(KeyCode k) { return Event{EventType::kKey, k, 0, 0}; }
  static Event Mouse(EventType t, int row, int col) { return Event{t, kKeyNone, row, col}; }
  bool IsMouse() const { return type != EventType::kNone && type != EventType::kKey; }
};

class Backend {
 public:
  virtual ~Backend() = default;

  // Shows the screen (only what changed since the last call needs to be sent).
  virtual void Present(const ScreenGrid& screen) = 0;
  // Waits for the next event. False when no event will ever come (a headless script is
  // exhausted, the terminal is gone); the running component then returns with Error (5).
  virtual bool NextEvent(Event& event) = 0;
  virtual void Beep() = 0;
  virtual bool HasColors() const = 0;
  virtual bool HasMouse() const = 0;
  // Drops the mouse events that wait in the queue; key events stay.
  virtual void DiscardMouseEvents() = 0;
  // Gives the user's terminal back at once, as it was before the program (for a program about
  // to end with a message on standard error). Nothing to give back by default.
  virtual void ReleaseTerminal() {}
};
