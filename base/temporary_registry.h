// The files a run has made on the way to their places (temp_files.h) and has not yet moved
// there or removed, known to the program's exit and to its ending signals: a normal exit,
// std::exit, and SIGTERM, SIGINT and SIGHUP remove them, so that none outlives the run. Only a
// SIGKILL (or a crash) leaves one behind, for the next writer of that name to remove.
//
// The registry is a fixed table that a signal handler may read: a file is known by its
// folder's descriptor, which its writer keeps open while the file is registered, and its name
// in that folder. The handler removes the files of this process only (not those of a child
// between fork and exec, which inherits the table), then ends the program through the action
// the signal had before: the programs' own handlers (the terminal restored, a print command
// ended) still run, and the program still ends by the signal.
#pragma once

#include <string_view>

// Installs the handlers of SIGTERM, SIGINT and SIGHUP (those the program does not ignore) and
// the removal at exit, once; later calls do nothing. Programs call it first thing, so that the
// handlers they install later (the terminal's, a print command's) come back to it; the first
// registration calls it too.
void InstallTemporaryFileRemoval();

// Registers the file name (no folder) in the folder open at dirFd. Gives the slot to forget it
// by, or -1 with errno set (EMFILE: too many files at once; ENAMETOOLONG).
int RegisterTemporaryFile(int dirFd, std::string_view name);

// The file of slot is in place or removed: nothing to remove any more. Nothing for -1.
void ForgetTemporaryFile(int slot);

// Removes every registered file of this process now and forgets it (async-signal-safe).
void RemoveTemporaryFiles();

// Keeps SIGTERM, SIGINT and SIGHUP waiting for its lifetime, so that a file is made and
// registered, or moved or removed and forgotten, as one step for the registry's handler: a
// signal on the way is taken once the step is done.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  // The signal mask before (a sigset_t on POSIX), or what the system's side keeps instead.
  alignas(8) unsigned char saved_[128];
};
