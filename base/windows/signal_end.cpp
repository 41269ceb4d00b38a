#include "base/signal_end.h"

#include <signal.h>
#include <stdlib.h>

// The C run time's signals on Windows are its own (raise calls the action set in this
// process); the default action of an ending signal ends the program with exit status 3.
// The program ends with 128 + sig here all the same, as on POSIX where the raise returns.
void EndBySignal(int sig) {
  ::signal(sig, SIG_DFL);
  ::raise(sig);
  ::_exit(128 + sig);
}
