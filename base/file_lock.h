// Advisory whole-file locks that belong to an open file (not to the process): a lock lasts
// while the descriptor that took it, or a copy of it, stays open, and two descriptors opened
// separately conflict even within one process. Writers lock the files they are writing, so
// that another program (on this machine or, through a network file system, on another) can
// tell a file being written from one left behind.
#pragma once

#include <chrono>

enum class FileLock : unsigned char {
  kTaken,        // the lock is held through the descriptor
  kHeld,         // another open file holds a conflicting lock
  kUnsupported,  // the file system (or the descriptor's mode) takes no such lock
};

// Locks the whole file open at fd, for writing (exclusive: fd open for writing) or for reading
// (shared: fd open for reading). Tries again until wait has passed while another holds a
// conflicting lock; never waits longer.
FileLock LockWholeFile(int fd, bool forWriting,
                       std::chrono::milliseconds wait = std::chrono::milliseconds(0));
