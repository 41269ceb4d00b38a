/*
 * Opens, duplicates, empties, links and removes files, mostly by name within a folder descriptor.
 * Opening does not wait for a FIFO's other end, and new descriptors close on exec. They are
 * returned as plain numbers, so the caller must close them.
 */
#include "base/file_open.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

int OpenForWriting(int dirFd, std::string_view name, const WriteOpening& how) {
  // Opened without waiting (a FIFO without a reader would block), then switched to blocking
  // writes.
  int flags = (how.alsoReading ? O_RDWR : O_WRONLY) | O_NOCTTY | O_CLOEXEC | O_NONBLOCK;
  if (!how.followLinks) flags |= O_NOFOLLOW;
  if (how.creating != Creating::kNever) flags |= O_CREAT;
  // With O_EXCL an existing name fails with EEXIST, even when it is a symbolic link.
  if (how.creating == Creating::kOnlyNew) flags |= O_EXCL;
  const std::string named(name);
  const int fd = ::openat(dirFd, named.c_str(), flags, 0666);
  if (fd < 0) return -1;
  const int now = ::fcntl(fd, F_GETFL);
  if (now >= 0) ::fcntl(fd, F_SETFL, now & ~O_NONBLOCK);
  return fd;
}

int OpenToLookAt(int dirFd, std::string_view name) {
  const std::string named(name);
  return ::openat(dirFd, named.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

bool EmptyOpenFile(int fd) {
  // The file position stays where it was: a next write at 500 would leave 500 zero bytes before
  // it.
  return ::ftruncate(fd, 0) == 0;
}

int DuplicateDescriptor(int fd) {
  // The copy gets number 3 or higher, so it cannot take the place of a closed standard stream.
  return ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
}

int ReadingDescriptor(int fd, const FileStatus& st) {
  const int mode = ::fcntl(fd, F_GETFL);
  // A duplicate shares its file position with fd, so reading through one moves the other.
  if (mode >= 0 && (mode & O_ACCMODE) != O_WRONLY) return DuplicateDescriptor(fd);
  // A duplicate of a write-only descriptor could not read either. Opening the /proc entry gives a
  // new description with its own access mode and position.
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  UniqueFd reader(::open(self.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  FileStatus again;
  // Anything but the file st describes is refused, and reader closes it on return.
  if (!reader.valid() || !StatusOfOpenFile(reader.get(), again) || !SameFile(again, st)) return -1;
  return reader.release();
}

bool AddNameAt(int dirFd, const std::string& existing, const std::string& name) {
  return ::linkat(dirFd, existing.c_str(), dirFd, name.c_str(), 0) == 0;
}

void RemoveName(int dirFd, const std::string& name) {
  ::unlinkat(dirFd, name.c_str(), 0);
}
