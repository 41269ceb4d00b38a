#include "output/report_file.h"

#include <cerrno>
#include <cstdio>

#include "base/file_lock.h"
#include "base/file_open.h"
#include "base/file_status.h"
#include "base/path_parts.h"
#include "base/temp_files.h"
#include "base/temporary_registry.h"
#include "base/test_hold.h"
#include "output/dos_error.h"

namespace {

int OpenInPlace(const FileTarget& target, std::chrono::milliseconds wait) {
  // Without waiting, so that a FIFO of that name without a reader is refused instead of
  // hanging the program.
  UniqueFd fd(
      OpenForWriting(target.folder.get(), target.name, {.creating = Creating::kWhenMissing}));
  if (!fd.valid()) {
    if (errno == ELOOP) errno = EACCES;  // a link planted since the check
    return -1;
  }
  // A plain file with another name too (a hard link to a table, say) is not emptied: written
  // in place, the report would overwrite that other file.
  FileStatus st;
  int err = 0;
  if (!StatusOfOpenFile(fd.get(), st)) {
    err = errno;
  } else if (st.Regular() && st.links > 1) {
    err = EACCES;
  } else if (st.Regular() && LockWholeFile(fd.get(), true, wait) == FileLock::kHeld) {
    err = EBUSY;  // another run is writing it: emptied now, the two reports would mix
  } else if (st.Regular() && !EmptyOpenFile(fd.get())) {
    err = errno;
  }
  if (err != 0) {
    errno = err;
    return -1;
  }
  return fd.release();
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
  FileStatus st;
  const bool exists = StatusAt(target, st);
  // A file nobody may write (the DOS read-only attribute) stays as it is whoever runs the
  // program.
  if (exists && IsReadOnlyStatus(st)) {
    errno = EACCES;
    return -1;
  }
  if (exists && !st.Regular()) return OpenInPlace(target, wait);
  FileTarget inPlace;
  inPlace.folder.reset(DuplicateDescriptor(target.folder.get()));
  inPlace.name = target.name;
  if (!writer.Begin(std::move(target))) return OpenInPlace(inPlace, wait);
  const int fd = DuplicateDescriptor(writer.fd());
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
    if (AddNameAt(dirFd, writer.TemporaryName(), link)) {
      HoldForTest("shown-link");
      folder_.reset(DuplicateDescriptor(dirFd));
      slot_ = folder_.valid() ? RegisterTemporaryFile(folder_.get(), link) : -1;
      if (slot_ >= 0) {
        link_ = link;
        return true;
      }
      RemoveName(dirFd, link);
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

int ShownReportFile::LockedDescriptor() const {
  if (link_.empty() || !folder_.valid()) return -1;
  UniqueFd fd(OpenForWriting(folder_.get(), link_, {}));
  if (!fd.valid() || LockWholeFile(fd.get(), true) != FileLock::kTaken) return -1;
  return fd.release();
}

void ShownReportFile::Forget() {
  if (!link_.empty()) {
    const EndingSignalsHeld held;
    if (folder_.valid()) RemoveName(folder_.get(), link_);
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
