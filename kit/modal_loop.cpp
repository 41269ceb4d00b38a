/*
 * Runs a window in two nested loops: the outer one starts a run, the inner one feeds it events
 * until a reply ends it or input stops. The handler sees each complete command first, and only
 * what it leaves unused gets the shared treatment. The ending command is stored in the window and
 * then compared with the awaited ones.
 */
#include "kit/modal_loop.h"

#include <algorithm>

#include "kit/window.h"

namespace {

// Error always counts as awaited, or a caller waiting for Select would restart without end once
// input is gone.
bool Awaited(std::initializer_list<CommandCode> until, CommandCode command) {
  return until.size() == 0 || command == kCmdError ||
         std::find(until.begin(), until.end(), command) != until.end();
}

}  // namespace

CommandCode RunModal(Window& window, ModalHandler& handler,
                     std::initializer_list<CommandCode> until) {
  for (;;) {  // one run of the component each time round
    // Set before the run, so that one stopped by missing input returns Error and not the previous
    // run's command.
    window.SetLastCommand(kCmdError);
    if (!handler.BeginRun()) return kCmdError;
    bool ended = false;
    Event e;
    while (!ended) {
      handler.BeforeWait();
      if (!window.NextEvent(e)) break;
      const CommandCode command = window.Commands().Translate(e, window.PendingPrefix());
      if (command == kCmdPending) continue;
      Reply reply = handler.HandleEvent(e, command);
      if (reply.IsUnused()) {
        if (command == kCmdQuit || command == kCmdHelp) {
          reply = Reply::End(command);
        } else if (IsLeftPressCommand(command) && window.InDragRegion(e.row, e.col)) {
          window.HandleDrag();
        } else if (command >= kFirstProgramCommand) {
          reply = Reply::End(command);
        }
      }
      if (reply.Ends()) {
        window.SetLastCommand(reply.Command());
        handler.EndRun(true);
        ended = true;
      }
    }
    if (!ended) {
      handler.EndRun(false);
      return window.LastCommand();
    }
    if (Awaited(until, window.LastCommand())) return window.LastCommand();
  }
}
