// TerminalBackend: the screen and input on a real terminal through ncursesw, which it loads
// at its first Start (curses_library.h).
//
// Start switches the terminal to the full-screen mode: a UTF-8 locale (C.UTF-8 when the
// environment names none), raw input (Ctrl+C is a key, not an interrupt), a short escape delay
// so that Esc answers at once (Esc followed quickly by a character still gives Alt+character),
// mouse reporting with drag while the left button is held and the right button, colours when the
// terminal has them. The 80x25 screen stands at the top-left; a smaller terminal shows "Please
// enlarge the terminal to at least 80x25" until it is large enough, and the way out: Esc or
// Ctrl+C, the only keys it takes then, end the program with exit status 1, the terminal
// restored and a line on standard error. Only cells that changed are sent. The terminal is
// restored by Stop, and also on exit (atexit), on SIGTERM and SIGHUP and on fatal signals,
// after which the program ends by the signal (EndBySignal).
#pragma once

#include <memory>
#include <string>

#include "kit/backend.h"

class TerminalBackend : public Backend {
 public:
  TerminalBackend();
  ~TerminalBackend() override;  // stops it when running

  // False when the terminal cannot be set up (no terminal, unknown TERM, or the terminal
  // library cannot be loaded: StartProblem then says so).
  bool Start();
  void Stop();
  bool Running() const;
  // Empty unless the last Start failed for a reason of the program's own installation.
  const std::string& StartProblem() const;

  void Present(const ScreenGrid& screen) override;
  bool NextEvent(Event& event) override;
  void Beep() override;
  bool HasColors() const override;
  bool HasMouse() const override;
  void DiscardMouseEvents() override;
  void ReleaseTerminal() override { Stop(); }

  struct State;

 private:
  [[noreturn]] void LeaveTooSmall();
  std::unique_ptr<State> state_;
};
