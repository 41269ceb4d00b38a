#include "base/signal_end.h"

#include <signal.h>
#include <stdlib.h>

// The C run time's signals on Windows are its own: raise calls the action set in this process
// (the handler sets it first), whose default for an ending signal ends the program with exit
// status 3. Where the action returns, the program ends with 128 + sig, as on POSIX.
void EndBySignal(int sig) {
  ::raise(sig);
  ::_exit(128 + sig);
}
