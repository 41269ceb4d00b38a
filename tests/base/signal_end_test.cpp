// The end of a program by a signal from its handler of that signal.
#include "base/signal_end.h"

#include <gtest/gtest.h>
#include <signal.h>

#if !defined(_WIN32)
#include <sys/wait.h>
#endif

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void (*nextAction)(int) = SIG_DFL;

void EndFromHandler(int sig) {
  ::signal(sig, nextAction);
  EndBySignal(sig);
}

// An action of the program's own that the handler hands the signal on to.
constexpr int kOwnActionStatus = 40;
void OwnAction(int) {
  std::_Exit(kOwnActionStatus);
}

#if defined(_WIN32)
// The C run time's default action of an ending signal ends the program with status 3.
bool EndedBySignal(int status, int) {
  return ::testing::ExitedWithCode(3)(status);
}
#else
bool EndedBySignal(int status, int sig) {
  return WIFSIGNALED(status) && WTERMSIG(status) == sig;
}
#endif

// From a handler (where the signal is blocked), the program ends at once by the signal through
// the action set for it: the default one, or the program's own; an action that leaves it
// running (as the default action does for process 1 of a PID namespace; here the signal
// ignored) still ends it, with 128 + the signal.
TEST(BaseSignalEnd, AHandlerEndsTheProgramByItsSignal) {
  enum class End { kBySignal, kByOwnAction, kWith128Plus };
  const struct {
    int signal;
    void (*next)(int);
    End end;
  } cases[] = {
    {SIGTERM, SIG_DFL, End::kBySignal},
    {SIGINT, SIG_DFL, End::kBySignal},
    {SIGTERM, SIG_IGN, End::kWith128Plus},
    {SIGINT, SIG_IGN, End::kWith128Plus},
    {SIGTERM, OwnAction, End::kByOwnAction},
    {SIGINT, OwnAction, End::kByOwnAction},
#if !defined(_WIN32)
    {SIGHUP, SIG_DFL, End::kBySignal},
    {SIGHUP, SIG_IGN, End::kWith128Plus},
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.signal) + (c.next == SIG_IGN ? ", ignored" : ""));
    const auto ended = [&c](int status) {
      switch (c.end) {
        case End::kBySignal:
          return EndedBySignal(status, c.signal);
        case End::kByOwnAction:
          return ::testing::ExitedWithCode(kOwnActionStatus)(status);
        case End::kWith128Plus:
          break;
      }
      return ::testing::ExitedWithCode(128 + c.signal)(status);
    };
    EXPECT_EXIT(
        {
          nextAction = c.next;
          ::signal(c.signal, EndFromHandler);
          ::raise(c.signal);
          std::_Exit(0);  // the handler returned
        },
        ended, "");
  }
}

}  // namespace
