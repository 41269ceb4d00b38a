#include "base/file_lock.h"

#include <thread>

#include "base/windows/windows_system.h"

namespace {

constexpr std::chrono::milliseconds kRetry{10};

// Byte-range locks on Windows are mandatory: a lock over the file's data would stop every
// other reader of it. The lock is on one range far past the end of any file the programs
// write, which every writer and reader of the suite locks, so it tells them apart as the
// advisory lock does on POSIX and nobody's reads or writes are stopped.
constexpr DWORD kLockOffsetHigh = 0x7FFFFFF0u;
constexpr DWORD kLockLength = 1;

FileLock TryLock(HANDLE h, bool forWriting) {
  OVERLAPPED at = {};
  at.OffsetHigh = kLockOffsetHigh;
  const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (forWriting ? LOCKFILE_EXCLUSIVE_LOCK : 0);
  if (::LockFileEx(h, flags, 0, kLockLength, 0, &at)) return FileLock::kTaken;
  const DWORD error = ::GetLastError();
  return error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? FileLock::kHeld
                                                                    : FileLock::kUnsupported;
}

}  // namespace

FileLock LockWholeFile(int fd, bool forWriting, std::chrono::milliseconds wait) {
  const HANDLE h = HandleOf(fd);
  if (h == INVALID_HANDLE_VALUE) return FileLock::kUnsupported;
  const auto until = std::chrono::steady_clock::now() + wait;
  for (;;) {
    const FileLock result = TryLock(h, forWriting);
    if (result != FileLock::kHeld || std::chrono::steady_clock::now() >= until) return result;
    std::this_thread::sleep_for(kRetry);
  }
}
