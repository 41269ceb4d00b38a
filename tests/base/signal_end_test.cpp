// The end of a program by a signal from its handler of that signal.
#include "base/signal_end.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace {

void (*nextAction)(int) = SIG_DFL;

void EndFromHandler(int sig) {
  ::signal(sig, nextAction);
  EndBySignal(sig);
}

// From a handler (where the signal is blocked), the program ends at once by the signal through
// the action set for it; an action that leaves it running (as the default action does for
// process 1 of a PID namespace; here the signal ignored) still ends it, with 128 + the signal.
TEST(BaseSignalEnd, AHandlerEndsTheProgramByItsSignal) {
  const struct {
    int signal;
    void (*next)(int);
    bool bySignal;
  } cases[] = {
      {SIGTERM, SIG_DFL, true},  {SIGHUP, SIG_DFL, true},  {SIGINT, SIG_DFL, true},
      {SIGTERM, SIG_IGN, false}, {SIGHUP, SIG_IGN, false}, {SIGINT, SIG_IGN, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(strsignal(c.signal)) + (c.bySignal ? "" : ", ignored"));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      nextAction = c.next;
      ::signal(c.signal, EndFromHandler);
      ::raise(c.signal);
      _exit(0);  // the handler returned
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (c.bySignal) {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + c.signal) << status;
    }
  }
}

}  // namespace
