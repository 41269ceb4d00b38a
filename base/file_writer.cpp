#include "base/file_writer.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "base/temp_files.h"
#include "base/temporary_registry.h"
#include "base/test_hold.h"

// What the systems' sides (posix/, windows/) share: the kinds of place, their messages, and
// the steps that call nothing of the system themselves.

TargetKind KindOf(const FileTarget& target) {
  struct stat st;
  if (!StatusAt(target, st)) return target.followed ? TargetKind::kNowhere : TargetKind::kNothing;
  if (S_ISREG(st.st_mode)) return TargetKind::kPlainFile;
  return S_ISDIR(st.st_mode) ? TargetKind::kFolder : TargetKind::kOther;
}

std::string CannotMakeFileAt(const std::string& path, TargetKind kind, std::string_view what) {
  switch (kind) {
    case TargetKind::kNothing:
    case TargetKind::kPlainFile:
      break;
    case TargetKind::kFolder:
      return "cannot write " + path + ": " + std::strerror(EISDIR);
    case TargetKind::kNowhere:
      return "cannot write " + path + ": " + std::strerror(ENOENT);
    case TargetKind::kOther:
      return "cannot write " + path + ": it is not a regular file; no " + std::string(what) +
             " was written";
  }
  return std::string();
}

TargetLock& TargetLock::operator=(TargetLock&& other) noexcept {
  if (this != &other) {
    Release();
    held_ = other.held_;
    other.held_ = -1;
  }
  return *this;
}

bool FileWriter::Begin(const std::string& path, TargetLinks links) {
  FileTarget target;
  if (!ResolveFileTarget(path, links, target)) return false;
  return Begin(std::move(target));
}

bool FileWriter::Begin(FileTarget target) {
  Abandon();
  target_ = std::move(target);
  const int dirFd = target_.folder.get();
  const EndingSignalsHeld held;
  file_ = CreateFileBeside(dirFd, target_.name, temp_);
  if (!file_.valid()) {
    temp_.clear();
    return false;
  }
  slot_ = RegisterTemporaryFile(dirFd, temp_);
  if (slot_ < 0) {
    const int error = errno;
    Abandon();
    errno = error;
    return false;
  }
  HoldForTest("beside-made");
  return true;
}
