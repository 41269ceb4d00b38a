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
#include "base/path_parts.h"

namespace {

constexpr std::string_view kSuffix = ".tmp";
// How long a writer waits for the lock of the file it has just made: only a clean-up that
// looks at the file at that moment can hold it, and only for an instant.
constexpr std::chrono::milliseconds kNewFileLockWait{1000};

bool AllDigits(std::string_view s) {
  if (s.empty() || s.size() > 10) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Whether rest is "<pid>.<n>.tmp", what follows ".<name>." in a file of the form above.
bool IsWriterTail(std::string_view rest) {
  if (rest.size() <= kSuffix.size() || rest.substr(rest.size() - kSuffix.size()) != kSuffix)
    return false;
  rest.remove_suffix(kSuffix.size());
  const std::size_t dot = rest.find('.');
  return dot != std::string_view::npos && AllDigits(rest.substr(0, dot)) &&
         AllDigits(rest.substr(dot + 1));
}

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

std::string NameBeside(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  const auto slash = path.rfind('/');
  const std::string prefix = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  return prefix + "." + base + "." + std::to_string(::getpid()) + "." + std::to_string(counter++) +
         std::string(kSuffix);
}

UniqueFd CreateFileBeside(const std::string& path, std::string& temp) {
  if (path.empty() || path.back() == '/') {
    errno = EINVAL;
    return UniqueFd();
  }
  RemoveAbandonedFilesBeside(path);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = NameBeside(path);
    UniqueFd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!fd.valid()) {
      if (errno == EEXIST) continue;  // a name another machine's writer has taken
      return UniqueFd();
    }
    // Where the file system takes no locks, nobody can take one to remove the file either.
    if (LockWholeFile(fd.get(), true, kNewFileLockWait) != FileLock::kHeld) return fd;
    ::unlink(temp.c_str());  // held by another all the while: not a file to write in
    errno = EBUSY;
    return UniqueFd();
  }
  errno = EEXIST;
  return UniqueFd();
}

void RemoveAbandonedFilesBeside(const std::string& path) {
  const std::string_view base = LastPathPart(path);
  if (base.empty()) return;
  DIR* d = ::opendir(FolderOfPath(path).c_str());
  if (d == nullptr) return;
  const std::string prefix = "." + std::string(base) + ".";
  while (const dirent* entry = ::readdir(d)) {
    const std::string_view name = entry->d_name;
    if (name.size() > prefix.size() && name.substr(0, prefix.size()) == prefix &&
        IsWriterTail(name.substr(prefix.size())))
      RemoveIfAbandoned(::dirfd(d), entry->d_name);
  }
  ::closedir(d);
}
