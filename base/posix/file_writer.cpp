#include "base/file_writer.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "base/file_status.h"
#include "base/file_writer_system.h"
#include "base/path_parts.h"
#include "base/temp_files.h"
#include "base/temporary_registry.h"
#include "base/test_hold.h"

static_assert(kCurrentFolder == AT_FDCWD);

namespace {

// How far symbolic links are followed, as the system itself follows them.
constexpr int kMaxLinkHops = 40;
constexpr long kRetryNanoseconds = 10 * 1000 * 1000;

bool IsFileName(std::string_view name) {
  return !name.empty() && name != "." && name != "..";
}

// The folder, open for listing when it may be listed, else only as a place to work in.
UniqueFd OpenFolder(int at, const std::string& folder) {
  UniqueFd fd(::openat(at, folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid() && errno == EACCES)
    fd.reset(::openat(at, folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  return fd;
}

void Pause() {
  const struct timespec pause = {0, kRetryNanoseconds};
  ::nanosleep(&pause, nullptr);
}

int TakeFlock(int fd) {
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
    if (errno != EINTR) return errno;
  }
}

// Puts temp at name in the folder dirFd without replacing anything there. 0 or the errno.
int MoveNoReplace(int dirFd, const char* temp, const char* name) {
#ifdef RENAME_NOREPLACE
  if (::renameat2(dirFd, temp, dirFd, name, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
#endif
  if (::linkat(dirFd, temp, dirFd, name, 0) == 0) {
    ::unlinkat(dirFd, temp, 0);
    return 0;
  }
  if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP) return errno;
  // A file system without hard links: check, then rename.
  FileStatus st;
  if (StatusOfName(dirFd, name, st, false)) return EEXIST;
  return ::renameat(dirFd, temp, dirFd, name) == 0 ? 0 : errno;
}

// Puts temp in the place of the plain file name by exchanging the two names, then removes the
// old file: renamed over an existing file, a new file's data is written out to the disk first
// on some file systems (ext4 does, to survive a crash), which the writer would wait for. False,
// with both names as they were, when the file system cannot exchange names or name has become
// a folder.
bool ExchangeWithOldFile(int dirFd, const char* temp, const char* name) {
  if (::renameat2(dirFd, temp, dirFd, name, RENAME_EXCHANGE) != 0) return false;
  FileStatus old;
  if (StatusOfName(dirFd, temp, old, false) && old.Folder()) {
    ::renameat2(dirFd, temp, dirFd, name, RENAME_EXCHANGE);
    return false;
  }
  ::unlinkat(dirFd, temp, 0);
  return true;
}

}  // namespace

bool ResolveFileTarget(const std::string& path, TargetLinks links, FileTarget& target, int at) {
  target = FileTarget();
  target.path = path;
  std::string name(LastPathPart(path));
  if (!IsFileName(name)) {
    errno = path.empty() ? ENOENT : EISDIR;
    return false;
  }
  UniqueFd folder = OpenFolder(at, FolderOfPath(path));
  if (!folder.valid()) return false;
  for (int hop = 0; links != TargetLinks::kReplace; ++hop) {
    char to[PATH_MAX];
    const ssize_t n = ::readlinkat(folder.get(), name.c_str(), to, sizeof to);
    if (n < 0) {
      if (errno == EINVAL || errno == ENOENT) break;  // not a link, or nothing there yet
      return false;
    }
    if (links == TargetLinks::kRefuse || hop >= kMaxLinkHops) {
      errno = ELOOP;
      return false;
    }
    if (static_cast<std::size_t>(n) >= sizeof to) {
      errno = ENAMETOOLONG;
      return false;
    }
    const std::string_view link(to, static_cast<std::size_t>(n));
    const std::string_view next = LastPathPart(link);
    if (!IsFileName(next)) {
      errno = EISDIR;
      return false;
    }
    // Relative to the link's folder; an absolute one from the root (openat ignores folder).
    UniqueFd nextFolder = OpenFolder(folder.get(), FolderOfPath(link));
    if (!nextFolder.valid()) return false;
    folder = std::move(nextFolder);
    name = std::string(next);
    target.followed = true;
  }
  target.folder = std::move(folder);
  target.name = std::move(name);
  return true;
}

bool TargetLock::Acquire(int dirFd, const std::string& name, std::chrono::milliseconds wait) {
  Release();
  const auto until = std::chrono::steady_clock::now() + wait;
  for (;;) {
    // Only a plain file is locked, and nothing else is opened (a device, whose opening may do
    // something); opened without waiting all the same (a FIFO swapped in). A name that is a
    // symbolic link locks the file it leads to, which every writer reading through that name
    // reads. One that cannot be opened for reading is left unlocked: it cannot be read for a
    // change either.
    FileStatus link, reached;
    if (!StatusOfName(dirFd, name, link, false)) return errno == ENOENT || errno == EACCES;
    const bool isLink = link.Link();
    if (isLink && !StatusOfName(dirFd, name, reached))
      return errno == ENOENT || errno == ELOOP || errno == EACCES;  // a link to nothing
    if (!(isLink ? reached : link).Regular()) return true;
    UniqueFd fd(::openat(dirFd, name.c_str(),
                         O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (isLink ? 0 : O_NOFOLLOW)));
    if (!fd.valid()) return errno == ENOENT || errno == ELOOP || errno == EACCES;
    FileStatus st;
    if (!StatusOfOpenFile(fd.get(), st)) return false;
    if (!st.Regular()) return true;
    held_ = ShareHeldLock(st.identity);
    if (held_ >= 0) return true;
    const int error = TakeFlock(fd.get());
    if (error == 0) {
      // Still the file of that name (or the same link, still to that file): else a writer has
      // moved a new one there meanwhile, which is the one to lock.
      FileStatus named;
      const bool same = StatusOfName(dirFd, name, named, false) &&
                        (isLink ? SameFile(named, link) && StatusOfName(dirFd, name, reached) &&
                                      SameFile(reached, st)
                                : SameFile(named, st));
      if (same) {
        held_ = KeepHeldLock(std::move(fd), st);
        return true;
      }
    } else if (error != EWOULDBLOCK) {
      return true;  // a file system without such locks: nobody else can lock it either
    }
    if (std::chrono::steady_clock::now() >= until) {
      errno = EBUSY;
      return false;
    }
    if (error != 0) Pause();
  }
}

int FlushFileToDisk(int fd) {
  return ::fsync(fd) == 0 ? 0 : errno;
}

bool ReplacedAsFile(const FileStatus& st) {
  return st.Regular() || st.Link();
}

// The replaced file's permissions are kept, not its set-user-ID, set-group-ID and sticky bits:
// the new file may belong to another user (root writing an office's folder).
void TakeOverPermissions(int fd, const FileStatus& replaced) {
  ::fchmod(fd, static_cast<mode_t>(replaced.permissions & 0777));
}

int MoveIntoPlace(int dirFd, int /*fd*/, const std::string& temp, const std::string& name,
                  FileWriter::Placing placing, FileWriter::Durability durability, bool replacing) {
  if (placing == FileWriter::Placing::kNew) return MoveNoReplace(dirFd, temp.c_str(), name.c_str());
  if (durability == FileWriter::Durability::kReplaceable && replacing &&
      ExchangeWithOldFile(dirFd, temp.c_str(), name.c_str()))
    return 0;
  return ::renameat(dirFd, temp.c_str(), dirFd, name.c_str()) == 0 ? 0 : errno;
}

void RemoveNameAt(int dirFd, const std::string& name) {
  ::unlinkat(dirFd, name.c_str(), 0);
}

void FlushFolder(int dirFd) {
  ::fsync(dirFd);
}
