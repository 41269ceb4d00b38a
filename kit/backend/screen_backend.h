// ScreenBackend: the screen and input of the program on the user's terminal or console. One
// class with a side for each system, chosen by the build:
//
// - terminal_backend.cpp (Linux and other POSIX systems): a real terminal through ncursesw,
//   which it loads at its first Start (curses_library.h). Start switches the terminal to the
//   full-screen mode: a UTF-8 locale (C.UTF-8 when the environment names none), raw input
//   (Ctrl+C is a key, not an interrupt), a short escape delay so that Esc answers at once (Esc
//   followed quickly by a character still gives Alt+character), mouse reporting with drag while
//   the left button is held and the right button, colours when the terminal has them. The
//   terminal is restored by Stop, and also on exit (atexit), on SIGTERM and SIGHUP and on fatal
//   signals, after which the program ends by the signal (EndBySignal).
// - console_backend.cpp (Windows): the console's own cell and input calls, on a screen buffer
//   of the program's own, so that the user's console comes back as it was; the keys and the
//   mouse from its input records (console_input.h).
//
// On both the 80x25 screen stands at the top-left; a smaller terminal or console window shows
// how to enlarge it until it is large enough, and the way out: Esc or Ctrl+C, the only keys it
// takes then, end the program with exit status 1, the screen restored and a line on standard
// error (too_small_screen.h). Only cells that changed are sent.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "kit/backend.h"

class ScreenBackend : public Backend {
 public:
  ScreenBackend();
  ~ScreenBackend() override;  // stops it when running

  // False when the screen cannot be set up (no terminal or console, an unknown TERM, or the
  // terminal library cannot be loaded: StartProblem then says so).
  bool Start();
  void Stop();
  bool Running() const;
  // Empty unless the last Start failed for a reason of the program's own installation or of
  // the system's (not of where standard input and output lead).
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
  // The events read, in the queue they are taken from; while the screen does not fit, nothing
  // else counts and the keys that leave end the program.
  void QueueEvents(const std::vector<Event>& events, bool tooSmall);
  bool TakeQueued(Event& event);
  [[noreturn]] void LeaveTooSmall();
  // The running backend is stopped at exit, when the program ends without Stop.
  void StopAtExit();
  void ForgetAtExit();

  std::string problem_;  // why the last Start failed, when the terminal or console is not to blame
  bool running_ = false;
  bool colors_ = false;
  bool mouse_ = false;
  std::deque<Event> queue_;
  std::unique_ptr<State> state_;  // what each system's side keeps of its own
};
