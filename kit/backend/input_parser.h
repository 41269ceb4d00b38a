// InputParser: the characters a terminal sends, as the terminal library decodes them from
// UTF-8, turned into the kit's events. It knows the escape sequences of the xterm family and
// its relatives (CSI and SS3 keys with their modifiers, the Linux console's F1 to F5, the
// keyboard protocols that tell Ctrl+Enter from Enter) and the xterm mouse protocol in both its
// encodings (X10 bytes and SGR), with the left button's state kept between reports.
//
// A sequence may arrive in pieces: what is not yet complete waits in the parser until more
// comes. When the terminal sends nothing more within the short escape wait, Flush ends what
// is pending: a lone Esc is the Esc key, Esc and a character Alt+character.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kit/backend.h"

class InputParser {
 public:
  // Takes one character; appends to events what it completes (none, one or two events).
  void Feed(char32_t ch, std::vector<Event>& events);
  // Nothing more came within the escape wait: ends the pending sequence.
  void Flush(std::vector<Event>& events);
  // True while a sequence waits for more characters.
  bool Pending() const { return state_ != State::kGround; }

  // The left button, as the mouse reports left it; a key ends it too, since its release may
  // never be reported (released outside the window).
  bool LeftDown() const { return leftDown_; }
  // Where the mouse was last reported (screen row and column, from 1).
  int MouseRow() const { return mouseRow_; }
  int MouseCol() const { return mouseCol_; }

 private:
  enum class State { kGround, kEscape, kCsi, kSs3, kLinuxFunction, kX10Mouse };

  void Ground(char32_t ch, std::vector<Event>& events);
  void EndCsi(char32_t final, std::vector<Event>& events);
  void EndSs3(char32_t final, std::vector<Event>& events);
  void Key(KeyCode key, std::vector<Event>& events);
  void Mouse(int button, int row, int col, bool release, std::vector<Event>& events);

  State state_ = State::kGround;
  std::string params_;    // a CSI or SS3 sequence's parameter and intermediate characters
  bool tooLong_ = false;  // more of them than any sequence taken has: the sequence is dropped
  int x10_[3] = {};       // the X10 mouse report's button, column and row characters
  int x10Count_ = 0;
  bool leftDown_ = false;
  int mouseRow_ = 1, mouseCol_ = 1;
};

// The key of a character typed on its own, as a terminal or console gives it: the control
// characters of Enter (CR), Ctrl+Enter (LF), Tab, Backspace (BS and DEL), Esc and Ctrl+A to
// Ctrl+Z, ASCII as itself, and every other character through the text code page
// (kKeyNoSuchChar where the code page lacks it). kKeyNone for a character that is none of these.
KeyCode TypedCharacterKey(char32_t ch);
// Alt with a typed character: Alt+character for ASCII and for the characters of the text code
// page, kKeyNone for the rest.
KeyCode AltCharacterKey(char32_t ch);

// The events of input fed all at once and then flushed (for tests and tools).
std::vector<Event> ParseTerminalInput(std::u32string_view input);
