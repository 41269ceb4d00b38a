// ConsoleInput: the input records the Windows console gives (ReadConsoleInputW) turned into the
// kit's events, the same keys the input parser gives for a terminal: characters as bytes of the
// text code page, Alt+character, the cursor and editing keys with their Ctrl variants, F1 to
// F10, Enter and Ctrl+Enter, Esc, Tab and Shift+Tab, Backspace, Ctrl+letter (Ctrl+C among them:
// the console gives it as a key while the screen runs). The mouse: left press, release and drag,
// the right button, both buttons, with the buttons' state kept between records. It calls no
// console: what it turns is in the records alone.
#pragma once

#include <windows.h>

#include <vector>

#include "kit/backend.h"

// The key of one key record (a press, or the release of Alt that ends a character typed as
// Alt and keypad digits); kKeyNone for a record that is no key of the kit's (a release, a
// modifier alone, a key with modifiers that give it no meaning here).
KeyCode ConsoleKey(const KEY_EVENT_RECORD& key);

class ConsoleInput {
 public:
  // Appends the events of one record (a key pressed and held gives one a repeat).
  void Key(const KEY_EVENT_RECORD& key, std::vector<Event>& events);
  void Mouse(const MOUSE_EVENT_RECORD& mouse, std::vector<Event>& events);

  // The left button held since its press with no key since (as on a terminal, a key ends the
  // hold): the backend then reports the mouse again and again while nothing comes.
  bool LeftHeld() const { return leftHeld_; }
  // Where the mouse was last reported (screen row and column, from 1).
  int MouseRow() const { return mouseRow_; }
  int MouseCol() const { return mouseCol_; }

 private:
  bool leftDown_ = false;  // the buttons as the last mouse record gave them
  bool rightDown_ = false;
  bool leftHeld_ = false;
  int mouseRow_ = 1, mouseCol_ = 1;
};
