#include "output/report_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "base/file_lock.h"
#include "base/path_parts.h"
#include "base/temp_files.h"
#include "base/temporary_registry.h"
#include "base/test_hold.h"
#include "output/dos_error.h"

namespace {

int OpenInPlace(const FileTarget& target, std::chrono::milliseconds wait) {
  // Without waiting, so that a FIFO of that name without a reader is refused instead of
  // hanging the program; then switched back to ordinary blocking writes.
  const int fd =
      ::openat(target.folder.get(), target.name.c_str(),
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

}  // namespace

int OpenReportFileForRun(const std::string& name, FileWriter& writer,
                         std::chrono::milliseconds wait) {
  writer.Abandon();
  // The place is looked up once: the checks, the new file and the move are all done in the
  // folder opened here.
  FileTarget target;
  if (!ResolveFileTarget(name, TargetLinks::kRefuse, target)) {
    if (errno == ELOOP) errno = EACCES;  // a link stays as it is whoever runs the program
    return -1;
  }
  struct stat st;
  const bool exists =
      ::fstatat(target.folder.get(), target.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
  // A file nobody may write (the DOS read-only attribute) stays as it is whoever runs the
  // program.
  if (exists && IsReadOnlyStatus(st)) {
    errno = EACCES;
    return -1;
  }
  if (exists && !S_ISREG(st.st_mode)) return OpenInPlace(target, wait);
  FileTarget inPlace;
  inPlace.folder.reset(::fcntl(target.folder.get(), F_DUPFD_CLOEXEC, 0));
  inPlace.name = target.name;
  if (!writer.Begin(std::move(target))) return OpenInPlace(inPlace, wait);
  const int fd = ::fcntl(writer.fd(), F_DUPFD_CLOEXEC, 0);
  if (fd < 0) writer.Abandon();
  return fd;
}

bool ShownReportFile::Link(const FileWriter& writer) {
  Forget();
  const int dirFd = writer.Target().folder.get();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string link = NameBeside(writer.Target().name);
    // Linked and registered as one step: a signal in between would leave the link behind.
    const EndingSignalsHeld held;
    if (::linkat(dirFd, writer.TemporaryName().c_str(), dirFd, link.c_str(), 0) == 0) {
      HoldForTest("shown-link");
      folder_.reset(::fcntl(dirFd, F_DUPFD_CLOEXEC, 0));
      slot_ = folder_.valid() ? RegisterTemporaryFile(folder_.get(), link) : -1;
      if (slot_ >= 0) {
        link_ = link;
        return true;
      }
      ::unlinkat(dirFd, link.c_str(), 0);
      folder_.reset();
      return false;
    }
    if (errno != EEXIST) break;
  }
  return false;
}

std::string ShownReportFile::PathFor(const std::string& name) const {
  if (link_.empty()) return name;
  // The link stands beside the file: the name's folder part, up to and with its last slash.
  return name.substr(0, name.size() - LastPathPart(name).size()) + link_;
}

void ShownReportFile::Forget() {
  if (!link_.empty()) {
    const EndingSignalsHeld held;
    if (folder_.valid()) ::unlinkat(folder_.get(), link_.c_str(), 0);
    ForgetTemporaryFile(slot_);
  }
  slot_ = -1;
  link_.clear();
  folder_.reset();
}

bool PlaceReportFile(FileWriter& writer, bool forViewer, ShownReportFile& shown) {
  shown.Forget();
  if (writer.TemporaryName().empty()) return true;
  if (forViewer) shown.Link(writer);
  // Renamed over an existing file, a new file's data is written out to the disk first on some
  // file systems, which the report would wait for: a report file can be written again.
  if (writer.Commit(FileWriter::Placing::kReplace, FileWriter::Durability::kReplaceable))
    return true;
  const int err = errno;
  shown.Forget();
  errno = err;
  return false;
}
