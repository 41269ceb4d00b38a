// The last step of a handler of a signal that ends the program.
#pragma once

// Ends the program by the signal sig through the action now set for it (the handler sets it
// first): the signal is unblocked and raised again, so that the action runs at once. Where that
// leaves the program running (process 1 of a PID namespace takes no default action of a signal
// it sends itself; an action may return), the program still ends, with exit status 128 + sig,
// as a shell reports a run that a signal ended. Async-signal-safe.
[[noreturn]] void EndBySignal(int sig);
