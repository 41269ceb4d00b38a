#include "base/temp_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string_view>

#include "base/file_descriptor.h"
#include "base/file_lock.h"
#include "base/temp_files_system.h"
#include "base/temp_names.h"

namespace {

bool UnchangedFor(const struct stat& st, std::chrono::seconds age) {
  struct timespec now;
  if (::clock_gettime(CLOCK_REALTIME, &now) != 0) return false;
  const struct timespec last = st.st_mtim;
  const auto since = std::chrono::seconds(now.tv_sec - last.tv_sec) +
                     std::chrono::nanoseconds(now.tv_nsec - last.tv_nsec);
  return since >= age;
}

// Removes the file name in the directory open at dirFd when it is provably abandoned: a plain
// file nobody holds locked (the lock is taken here, so that no writer can take it meanwhile)
// that has not changed for kAbandonedAfter, and still the file of that name.
void RemoveIfAbandoned(int dirFd, const char* name) {
  struct stat named;
  // Nothing but a plain file is opened: not a device, whose opening may do something.
  if (::fstatat(dirFd, name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode)) return;
  const UniqueFd fd(
      ::openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.valid()) return;
  struct stat st;
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  if (LockWholeFile(fd.get(), false) != FileLock::kTaken) return;
  if (!UnchangedFor(st, kAbandonedAfter)) return;
  if (::fstatat(dirFd, name, &named, AT_SYMLINK_NOFOLLOW) != 0 || named.st_dev != st.st_dev ||
      named.st_ino != st.st_ino)
    return;
  ::unlinkat(dirFd, name, 0);
}

}  // namespace

std::string NameBeside(std::string_view name) {
  static std::atomic<unsigned> counter{0};
  return WriterFileName(name, static_cast<unsigned long>(::getpid()), counter++);
}

void RemoveAbandonedFilesBeside(int dirFd, std::string_view name) {
  if (name.empty()) return;
  // A descriptor of its own for the listing (the one given may be a path descriptor).
  const int listed = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listed < 0) return;
  DIR* d = ::fdopendir(listed);
  if (d == nullptr) {
    ::close(listed);
    return;
  }
  while (const dirent* entry = ::readdir(d)) {
    if (IsWriterFileOf(entry->d_name, name)) RemoveIfAbandoned(dirFd, entry->d_name);
  }
  ::closedir(d);
}

UniqueFd CreateNewFileAt(int dirFd, const std::string& name) {
  UniqueFd fd(::openat(dirFd, name.c_str(),
                       O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666));
  if (!fd.valid()) return fd;
  // What was made is a plain file of this name alone, or nothing to write in.
  struct stat st;
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
    ::unlinkat(dirFd, name.c_str(), 0);
    errno = EIO;
    return UniqueFd();
  }
  return fd;
}

void RemoveNewFile(int dirFd, const std::string& name, int /*fd*/) {
  ::unlinkat(dirFd, name.c_str(), 0);
}
