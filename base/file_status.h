// The status of a file as the programs look at it, the same on every system: what file it is
// (its volume and its number there), its kind, size, times and permissions; and the calls that
// take it, open a file for reading and list a folder.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/file_descriptor.h"

enum class FileKind : unsigned char {
  kRegular,
  kFolder,
  kLink,    // a symbolic link, looked at as itself
  kDevice,  // a character device (a printer port, a terminal, the null device)
  kOther,   // a FIFO, a socket, a block device
};

// What tells one file from another on its system (device and inode; volume and file index).
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t file = 0;
  bool operator==(const FileIdentity&) const = default;
};

struct FileStatus {
  FileIdentity identity;
  FileKind kind = FileKind::kOther;
  std::uint64_t size = 0;
  std::int64_t modified = 0;      // the content's last change, in nanoseconds since 1970
  std::int64_t changed = 0;       // the status's last change (the content's included)
  std::uint32_t permissions = 0;  // the POSIX permission bits with set-ID and sticky (07777)
  std::uint32_t links = 1;        // the number of names the file has

  bool Regular() const { return kind == FileKind::kRegular; }
  bool Folder() const { return kind == FileKind::kFolder; }
  bool Link() const { return kind == FileKind::kLink; }
  bool Device() const { return kind == FileKind::kDevice; }
};

// The system's time now as the file times count it, in nanoseconds since 1970.
inline std::int64_t NowAsFileTime() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Whether two statuses are of one file.
inline bool SameFile(const FileStatus& a, const FileStatus& b) {
  return a.identity == b.identity;
}
// Whether two statuses show the same file unchanged: the same file, size, and modification and
// change times to the nanosecond.
inline bool SameFileVersion(const FileStatus& a, const FileStatus& b) {
  return SameFile(a, b) && a.size == b.size && a.modified == b.modified && a.changed == b.changed;
}

// The status of the open file at fd; false (errno set) when it cannot be had.
bool StatusOfOpenFile(int fd, FileStatus& st);
// The status of what name (a relative one from the folder open at dirFd; kCurrentFolder: the
// current folder) names: with followLinks the file a symbolic link leads to, else the link as
// itself. False with errno set (ENOENT: nothing of that name).
bool StatusOfName(int dirFd, std::string_view name, FileStatus& st, bool followLinks = true);
inline bool StatusOfPath(std::string_view path, FileStatus& st, bool followLinks = true) {
  return StatusOfName(kCurrentFolder, path, st, followLinks);
}

// Opens name (relative ones from the folder open at dirFd) for reading, not inherited by the
// programs this one starts; with !followLinks a symbolic link there is refused (ELOOP). -1 with
// errno set.
int OpenForReading(int dirFd, std::string_view name, bool followLinks = true);
inline int OpenForReading(std::string_view path) {
  return OpenForReading(kCurrentFolder, path);
}

// Calls each with the name of every entry of the folder open at dirFd (kCurrentFolder: the
// current folder) but "." and "..", in the system's order, until each gives false. False with
// errno set when the folder cannot be listed (each may have been called for some names).
bool ListFolder(int dirFd, const std::function<bool(std::string_view name)>& each);
