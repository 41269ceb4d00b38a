/*
 * Ends the process by a signal, or else by _exit, which runs no atexit handlers: status 143 for
 * SIGTERM (15).
 */
#include "base/signal_end.h"

#include <signal.h>
#include <unistd.h>

void EndBySignal(int sig) {
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(sig);
  ::_exit(128 + sig);
}
