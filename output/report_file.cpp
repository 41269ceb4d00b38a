#include "output/report_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "base/file_lock.h"
#include "base/temp_files.h"
#include "output/dos_error.h"

namespace {

int OpenInPlace(const std::string& name, std::chrono::milliseconds wait) {
  // Without waiting, so that a FIFO of that name without a reader is refused instead of
  // hanging the program; then switched back to ordinary blocking writes.
  const int fd = ::open(name.c_str(),
                        O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW, 0666);
  if (fd < 0) {
    if (errno == ELOOP) errno = EACCES;  // a link planted since the check
    return -1;
  }
  // A plain file with another name too (a hard link to a table, say) is not emptied: written
  // in place, the report would overwrite that other file.
  struct stat st;
  int err = 0;
  if (::fstat(fd, &st) != 0) {
    err = errno;
  } else if (S_ISREG(st.st_mode) && st.st_nlink > 1) {
    err = EACCES;
  } else if (S_ISREG(st.st_mode) && LockWholeFile(fd, true, wait) == FileLock::kHeld) {
    err = EBUSY;  // another run is writing it: emptied now, the two reports would mix
  } else if (S_ISREG(st.st_mode) && ::ftruncate(fd, 0) != 0) {
    err = errno;
  }
  if (err != 0) {
    ::close(fd);
    errno = err;
    return -1;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

// Puts temp in the place of an existing plain file name by exchanging the two names, then
// removes the old file: renamed over an existing file, a new file's data is written out to the
// disk first on some file systems (ext4 does, to survive a crash), which the report would wait
// for; a report file can be written again. False, with both names as they were, when there is
// no file name, it is a directory, or the file system cannot exchange names.
bool ExchangeWithOldFile(const std::string& temp, const std::string& name) {
  if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, name.c_str(), RENAME_EXCHANGE) != 0)
    return false;
  struct stat old;
  if (::lstat(temp.c_str(), &old) == 0 && S_ISDIR(old.st_mode)) {
    // Made a directory since the run began: left for the rename to refuse, as it was.
    ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, name.c_str(), RENAME_EXCHANGE);
    return false;
  }
  ::unlink(temp.c_str());
  return true;
}

}  // namespace

int OpenReportFileForRun(const std::string& name, std::string& temp,
                         std::chrono::milliseconds wait) {
  temp.clear();
  struct stat st;
  const bool exists = ::lstat(name.c_str(), &st) == 0;
  // A link, or a file nobody may write (the DOS read-only attribute), stays as it is whoever
  // runs the program.
  if (exists && (S_ISLNK(st.st_mode) || IsReadOnlyStatus(st))) {
    errno = EACCES;
    return -1;
  }
  if (exists && !S_ISREG(st.st_mode)) return OpenInPlace(name, wait);
  UniqueFd fd = CreateFileBeside(name, temp);
  if (!fd.valid()) {
    temp.clear();
    return OpenInPlace(name, wait);
  }
  if (exists) ::fchmod(fd.get(), st.st_mode & 07777);
  return fd.release();
}

bool PlaceReportFile(const std::string& name, const std::string& temp, bool forViewer,
                     std::string& shown) {
  shown = name;
  if (temp.empty()) return true;
  for (int attempt = 0; forViewer && attempt < 100; ++attempt) {
    const std::string link = NameBeside(name);
    if (::link(temp.c_str(), link.c_str()) == 0) {
      shown = link;
      break;
    }
    if (errno != EEXIST) break;
  }
  if (ExchangeWithOldFile(temp, name)) return true;
  if (::rename(temp.c_str(), name.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    ForgetShownReportFile(name, shown);
    errno = err;
    return false;
  }
  return true;
}

void ForgetShownReportFile(const std::string& name, std::string& shown) {
  if (!shown.empty() && shown != name) ::unlink(shown.c_str());
  shown = name;
}
