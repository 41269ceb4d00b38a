#include "base/temp_files.h"

#include <cerrno>
#include <chrono>
#include <string_view>

#include "base/file_lock.h"
#include "base/file_status.h"
#include "base/path_parts.h"
#include "base/temp_files_system.h"
#include "base/temp_names.h"

namespace {

// How long a writer waits for the lock of the file it has just made: only a clean-up that
// looks at the file at that moment can hold it, and only for an instant.
constexpr std::chrono::milliseconds kNewFileLockWait{1000};

}  // namespace

bool UnchangedFor(const FileStatus& st, std::chrono::seconds age) {
  return std::chrono::nanoseconds(NowAsFileTime() - st.modified) >= age;
}

void RemoveAbandonedFilesBeside(int dirFd, std::string_view name) {
  if (name.empty()) return;
  ListFolder(dirFd, [&](std::string_view entry) {
    if (IsWriterFileOf(entry, name)) RemoveIfAbandoned(dirFd, entry);
    return true;
  });
}

UniqueFd CreateFileBeside(int dirFd, std::string_view name, std::string& temp) {
  if (name.empty() || LastPathPart(name) != name) {
    errno = EINVAL;
    return UniqueFd();
  }
  RemoveAbandonedFilesBeside(dirFd, name);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = NameBeside(name);
    UniqueFd fd = CreateNewFileAt(dirFd, temp);
    if (!fd.valid()) {
      if (errno == EEXIST) continue;  // a name another machine's writer has taken
      return UniqueFd();
    }
    // Where the file system takes no locks, nobody can take one to remove the file either.
    if (LockWholeFile(fd.get(), true, kNewFileLockWait) != FileLock::kHeld) return fd;
    RemoveNewFile(dirFd, temp, fd.get());  // held by another all the while: not to write in
    errno = EBUSY;
    return UniqueFd();
  }
  errno = EEXIST;
  return UniqueFd();
}
