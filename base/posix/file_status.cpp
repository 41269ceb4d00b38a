/*
 * Reads a file's identity, kind, size, times and permissions, from a descriptor or from a name in
 * a folder, opens files for reading and lists folders. Both status calls fill FileStatus through
 * one conversion, so a file looked at either way compares equal. A failed status call returns
 * false with errno set and leaves st untouched.
 */
#include "base/file_status.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

std::int64_t Nanoseconds(const struct timespec& t) {
  // 2 s and 5 ns give 2,000,000,005; a signed 64-bit count lasts until the year 2262.
  return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

FileKind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::kRegular;
  if (S_ISDIR(mode)) return FileKind::kFolder;
  if (S_ISLNK(mode)) return FileKind::kLink;
  if (S_ISCHR(mode)) return FileKind::kDevice;
  return FileKind::kOther;
}

void Take(const struct stat& from, FileStatus& st) {
  st.identity = {static_cast<std::uint64_t>(from.st_dev), static_cast<std::uint64_t>(from.st_ino)};
  st.kind = KindOf(from.st_mode);
  // A negative size becomes 0 instead of wrapping to a huge unsigned one.
  st.size = from.st_size > 0 ? static_cast<std::uint64_t>(from.st_size) : 0;
  st.modified = Nanoseconds(from.st_mtim);
  st.changed = Nanoseconds(from.st_ctim);
  // Drops the file type and keeps the set-ID and sticky bits with the nine permission bits:
  // 0100644 becomes 0644.
  st.permissions = static_cast<std::uint32_t>(from.st_mode & 07777);
  st.links = static_cast<std::uint32_t>(from.st_nlink);
}

}  // namespace

// dirFd goes to the system's calls unchanged, so the constant for the current folder must be the
// system's own.
static_assert(kCurrentFolder == AT_FDCWD);

bool StatusOfOpenFile(int fd, FileStatus& st) {
  struct stat s;
  if (::fstat(fd, &s) != 0) return false;
  Take(s, st);
  return true;
}

bool StatusOfName(int dirFd, std::string_view name, FileStatus& st, bool followLinks) {
  const std::string n(name);
  struct stat s;
  if (::fstatat(dirFd, n.c_str(), &s, followLinks ? 0 : AT_SYMLINK_NOFOLLOW) != 0) return false;
  Take(s, st);
  return true;
}

int OpenForReading(int dirFd, std::string_view name, bool followLinks) {
  const std::string n(name);
  int fd;
  do {
    fd = ::openat(dirFd, n.c_str(), O_RDONLY | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW));
  } while (fd < 0 && errno == EINTR);
  return fd;
}

bool ListFolder(int dirFd, const std::function<bool(std::string_view name)>& each) {
  // Opened anew because closedir closes the stream's descriptor and reading moves its position;
  // dirFd stays open and unmoved.
  const int listed = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listed < 0) return false;
  DIR* dir = ::fdopendir(listed);
  if (dir == nullptr) {
    const int e = errno;
    ::close(listed);
    errno = e;
    return false;
  }
  bool ok = true;
  for (;;) {
    // readdir returns null both at the end and on an error. Only errno tells them apart, so it is
    // cleared before each call, as the callback may have set it.
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) {
      ok = errno == 0;
      break;
    }
    const std::string_view name(entry->d_name);
    if (name == "." || name == "..") continue;
    // A callback that stops the listing is no failure: ok stays true.
    if (!each(name)) break;
  }
  const int e = errno;
  ::closedir(dir);
  errno = e;
  return ok;
}
