// The modal loop: the one run every component goes through (window, menu bar, dialog, pick
// list, memo viewer). It waits for an event, translates it through the component's command
// set, and hands it to the component's handler; what the handler leaves unused gets the
// treatment every component shares:
//   Quit (Esc, right button) and Help (F1, both buttons) end the run with that command;
//   the left button pressed on the drag region (kCmdMouseLeft, or kCmdMouseDown in a set that
//   names the press so) moves the window while held;
//   a program's own command (kFirstProgramCommand and up) ends the run with that command.
// The first key of a two-key sequence (kCmdPending) only waits for the second. When input is
// gone (a finished headless script, a terminal that is gone) the run ends with Error.
//
// A caller that waits for particular commands names them: a run that ends with another one
// (Help in a message box, Esc in the printer dialog) is started again at once, as a new run,
// so that no caller needs a loop of its own around the run.
//
// A new component derives from Window, paints its inside and answers HandleEvent; it needs no
// loop of its own.
#pragma once

#include <initializer_list>

#include "kit/backend.h"
#include "kit/commands.h"
#include "kit/reply.h"

class Window;

// The part of a component the loop talks to.
class ModalHandler {
 public:
  virtual ~ModalHandler() = default;

  // Before the first wait: draws or repaints the component and sets it up for the run. False
  // ends the run at once with Error (a component with nothing to run).
  virtual bool BeginRun() = 0;
  // Before every wait for an event (a component shows its text cursor here).
  virtual void BeforeWait() {}
  // One event with its command in the running set (never kCmdPending).
  virtual Reply HandleEvent(const Event& event, CommandCode command) = 0;
  // After the run: byCommand is false when it ended because input ran out.
  virtual void EndRun(bool byCommand) { (void)byCommand; }
};

// Runs window through handler (the window itself for every kit component) until a run ends
// with one of the commands in `until` (with any command when `until` is empty) or with Error;
// a run that ends with another command is followed by a new one. Returns the last command,
// which the window also keeps (LastCommand).
CommandCode RunModal(Window& window, ModalHandler& handler,
                     std::initializer_list<CommandCode> until = {});
