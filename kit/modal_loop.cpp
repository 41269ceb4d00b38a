#include "kit/modal_loop.h"

#include "kit/window.h"

CommandCode RunModal(Window& window, ModalHandler& handler) {
  window.SetLastCommand(kCmdError);
  if (!handler.BeginRun()) return kCmdError;
  Event e;
  for (;;) {
    handler.BeforeWait();
    if (!window.NextEvent(e)) break;
    const CommandCode command = window.Commands().Translate(e, window.PendingPrefix());
    if (command == kCmdPending) continue;
    Reply reply = handler.HandleEvent(e, command);
    if (reply.IsUnused()) {
      if (command == kCmdQuit || command == kCmdHelp) {
        reply = Reply::End(command);
      } else if (command == kCmdMouseLeft && window.InDragRegion(e.row, e.col)) {
        window.HandleDrag();
      } else if (command >= kFirstProgramCommand) {
        reply = Reply::End(command);
      }
    }
    if (reply.Ends()) {
      window.SetLastCommand(reply.Command());
      handler.EndRun(true);
      return reply.Command();
    }
  }
  handler.EndRun(false);
  return window.LastCommand();
}
