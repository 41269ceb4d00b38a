#include "base/temporary_registry.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "base/signal_end.h"
#include "base/temporary_registry_system.h"

namespace {

constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int kEndingSignalCount = sizeof kEndingSignals / sizeof kEndingSignals[0];

struct sigaction previousActions[kEndingSignalCount];
volatile sig_atomic_t handlerInstalled[kEndingSignalCount];
std::atomic<bool> installed{false};

// Async-signal-safe only: the handler removes, then ends the program through the action the
// signal had before the handler came (the signal stays blocked while the handler runs, so the
// raised one is taken as soon as it returns).
// Where that action is the default one, the program ends here, also where raising the signal
// again has no effect (process 1 of a PID namespace).
void OnEndingSignal(int sig) {
  const int savedErrno = errno;
  RemoveTemporaryFiles();
  bool toDefault = true;
  for (int i = 0; i < kEndingSignalCount; ++i) {
    if (kEndingSignals[i] != sig || !handlerInstalled[i]) continue;
    handlerInstalled[i] = 0;
    ::sigaction(sig, &previousActions[i], nullptr);
    toDefault =
        (previousActions[i].sa_flags & SA_SIGINFO) == 0 && previousActions[i].sa_handler == SIG_DFL;
  }
  if (toDefault) EndBySignal(sig);
  ::raise(sig);
  errno = savedErrno;
}

void RemoveAtExit() {
  RemoveTemporaryFiles();
}

}  // namespace

void InstallTemporaryFileRemoval() {
  if (installed.exchange(true)) return;
  std::atexit(RemoveAtExit);
  struct sigaction action {};
  action.sa_handler = OnEndingSignal;
  sigemptyset(&action.sa_mask);
  for (const int sig : kEndingSignals) sigaddset(&action.sa_mask, sig);
  for (int i = 0; i < kEndingSignalCount; ++i) {
    struct sigaction current {};
    // A signal the program ignores (nohup's SIGHUP, the screen's SIGINT) stays ignored.
    if (::sigaction(kEndingSignals[i], nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
      continue;
    handlerInstalled[i] = ::sigaction(kEndingSignals[i], &action, &previousActions[i]) == 0;
  }
}

EndingSignalsHeld::EndingSignalsHeld() {
  static_assert(sizeof(sigset_t) <= sizeof saved_ && alignof(sigset_t) <= 8);
  sigset_t set;
  sigemptyset(&set);
  for (const int sig : kEndingSignals) sigaddset(&set, sig);
  ::pthread_sigmask(SIG_BLOCK, &set, reinterpret_cast<sigset_t*>(saved_));
}

EndingSignalsHeld::~EndingSignalsHeld() {
  ::pthread_sigmask(SIG_SETMASK, reinterpret_cast<const sigset_t*>(saved_), nullptr);
}

const std::size_t kMostTemporaryNameBytes = NAME_MAX;

long ThisProcess() {
  return static_cast<long>(::getpid());
}

void RemoveRegisteredName(int dirFd, const char* name) {
  ::unlinkat(dirFd, name, 0);
}
