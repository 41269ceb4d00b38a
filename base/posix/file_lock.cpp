/*
 * Locks a whole file for reading or writing, trying again every 10 ms while another holder is in
 * the way. The lock belongs to the open file description, not the process, so closing a separately
 * opened descriptor of the same file does not drop it.
 */
#include "base/file_lock.h"

#include <fcntl.h>
#include <time.h>

#include <cerrno>

namespace {

constexpr long kRetryNanoseconds = 10 * 1000 * 1000;

FileLock TryLock(int fd, bool forWriting) {
  struct flock lock = {};
  lock.l_type = forWriting ? F_WRLCK : F_RDLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;  // to the end of the file, however it grows
  for (;;) {
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) return FileLock::kTaken;
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EACCES ? FileLock::kHeld : FileLock::kUnsupported;
  }
}

}  // namespace

FileLock LockWholeFile(int fd, bool forWriting, std::chrono::milliseconds wait) {
  const auto until = std::chrono::steady_clock::now() + wait;
  for (;;) {
    const FileLock result = TryLock(fd, forWriting);
    // Checked after the attempt, so a wait of zero still tries once.
    if (result != FileLock::kHeld || std::chrono::steady_clock::now() >= until) return result;
    const struct timespec pause = {0, kRetryNanoseconds};
    ::nanosleep(&pause, nullptr);
  }
}
