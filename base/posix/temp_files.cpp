#include "base/temp_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <string_view>

#include "base/file_descriptor.h"
#include "base/file_lock.h"
#include "base/file_status.h"
#include "base/temp_files_system.h"
#include "base/temp_names.h"

// Removes the file when it is provably abandoned (the lock is taken here, so that no writer can
// take it meanwhile), and still the file of that name.
void RemoveIfAbandoned(int dirFd, std::string_view name) {
  const std::string n(name);
  FileStatus named;
  // Nothing but a plain file is opened: not a device, whose opening may do something.
  if (!StatusOfName(dirFd, n, named, false) || !named.Regular()) return;
  const UniqueFd fd(
      ::openat(dirFd, n.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.valid()) return;
  FileStatus st;
  if (!StatusOfOpenFile(fd.get(), st) || !st.Regular()) return;
  if (LockWholeFile(fd.get(), false) != FileLock::kTaken) return;
  if (!UnchangedFor(st, kAbandonedAfter)) return;
  if (!StatusOfName(dirFd, n, named, false) || !SameFile(named, st)) return;
  ::unlinkat(dirFd, n.c_str(), 0);
}

std::string NameBeside(std::string_view name) {
  static std::atomic<unsigned> counter{0};
  return WriterFileName(name, static_cast<unsigned long>(::getpid()), counter++);
}

UniqueFd CreateNewFileAt(int dirFd, const std::string& name) {
  UniqueFd fd(::openat(dirFd, name.c_str(),
                       O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666));
  if (!fd.valid()) return fd;
  // What was made is a plain file of this name alone, or nothing to write in.
  FileStatus st;
  if (!StatusOfOpenFile(fd.get(), st) || !st.Regular() || st.links != 1) {
    ::unlinkat(dirFd, name.c_str(), 0);
    errno = EIO;
    return UniqueFd();
  }
  return fd;
}

void RemoveNewFile(int dirFd, const std::string& name, int /*fd*/) {
  ::unlinkat(dirFd, name.c_str(), 0);
}
