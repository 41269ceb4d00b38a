// A command that prints: a command run by the system's command interpreter (base/child_process.h:
// /bin/sh on POSIX, cmd.exe on Windows), taking the printer's bytes on its standard input, with
// what it started ended with it. The first line it writes on its standard error is kept for the
// message of a failed print. A print succeeds only when the command took every byte and ended by
// itself with exit status 0, each within the bound.
#pragma once

#include <chrono>
#include <string>

#include "base/child_process.h"

// The bound: the environment setting PRINT_COMMAND_TIMEOUT in seconds (a decimal number
// from 0.001 to 86400) when it is one, else 30 seconds.
std::chrono::milliseconds PrintCommandTimeout();
// Why the setting PRINT_COMMAND_TIMEOUT, when set and not empty, is no such number (it would
// round to no time at all, or is no number): a one-line message naming it. Empty when it is
// usable or not set.
std::string PrintCommandTimeoutProblem();

using PrintCommand = ChildProcess;
