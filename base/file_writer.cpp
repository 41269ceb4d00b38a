/*
 * Writes a file through a temporary one beside it, so that the target name changes only when the
 * finished content is moved there. Begin creates and registers the temporary, and Commit flushes
 * it if asked, locks a file it replaces, runs the caller's check and makes the move. Abandon
 * removes a temporary that was not committed. Locks sit in one table for the process, and a
 * TargetLock is an index into it, so several on one file share a descriptor.
 */
#include "base/file_writer.h"

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "base/file_writer_system.h"
#include "base/temp_files.h"
#include "base/temporary_registry.h"
#include "base/temporary_registry_system.h"
#include "base/test_hold.h"

// What the systems' sides (posix/, windows/) share: the kinds of place, their messages, and
// the steps that call nothing of the system themselves.

bool StatusAt(const FileTarget& target, FileStatus& st) {
  // Links are not followed here, so a link still at the target name is seen as a link and KindOf
  // gives kOther.
  return target.folder.valid() && StatusOfName(target.folder.get(), target.name, st, false);
}

TargetKind KindOf(const FileTarget& target) {
  FileStatus st;
  if (!StatusAt(target, st)) return target.followed ? TargetKind::kNowhere : TargetKind::kNothing;
  if (st.Regular()) return TargetKind::kPlainFile;
  return st.Folder() ? TargetKind::kFolder : TargetKind::kOther;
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

namespace {

// The locks this process holds, each shared by the TargetLocks of one file.
struct HeldLock {
  UniqueFd fd;
  FileStatus status;
  long owner = 0;  // a child after fork shares the descriptor, not the lock's ownership
  int users = 0;
};

std::vector<HeldLock>& HeldLocks() {
  static std::vector<HeldLock> held;
  return held;
}

}  // namespace

// Counts one more user on success, which the caller owes back through Release; -1 means this
// process has no lock on that file yet.
int ShareHeldLock(const FileIdentity& id) {
  std::vector<HeldLock>& held = HeldLocks();
  for (std::size_t i = 0; i < held.size(); ++i) {
    if (held[i].users > 0 && held[i].owner == ThisProcess() && held[i].status.identity == id) {
      ++held[i].users;
      return static_cast<int>(i);
    }
  }
  return -1;
}

// Entries are reused but never erased, because each TargetLock keeps an index: with users 1, 0, 1
// the new lock takes index 1.
int KeepHeldLock(UniqueFd fd, const FileStatus& st) {
  std::vector<HeldLock>& held = HeldLocks();
  std::size_t i = 0;
  while (i < held.size() && held[i].users > 0) ++i;
  if (i == held.size()) held.emplace_back();
  held[i].fd = std::move(fd);
  held[i].status = st;
  held[i].owner = ThisProcess();
  held[i].users = 1;
  return static_cast<int>(i);
}

const FileStatus& TargetLock::Status() const {
  return HeldLocks()[static_cast<std::size_t>(held_)].status;
}

void TargetLock::Release() {
  if (held_ < 0) return;
  HeldLock& lock = HeldLocks()[static_cast<std::size_t>(held_)];
  held_ = -1;
  // The descriptor closes with its last user, and the lock goes with it.
  if (--lock.users == 0) lock.fd.reset();
}

TargetLock& TargetLock::operator=(TargetLock&& other) noexcept {
  if (this != &other) {
    Release();
    held_ = other.held_;
    other.held_ = -1;
  }
  return *this;
}

// A path that does not resolve returns before Abandon, so a file already begun stays as it is.
bool FileWriter::Begin(const std::string& path, TargetLinks links) {
  FileTarget target;
  if (!ResolveFileTarget(path, links, target)) return false;
  return Begin(std::move(target));
}

bool FileWriter::Begin(FileTarget target) {
  Abandon();
  target_ = std::move(target);
  const int dirFd = target_.folder.get();
  // Spans creation and registration, so that an ending signal does not fall between them and leave
  // an unregistered temporary.
  const EndingSignalsHeld held;
  file_ = CreateFileBeside(dirFd, target_.name, temp_);
  if (!file_.valid()) {
    temp_.clear();
    return false;
  }
  slot_ = RegisterTemporaryFile(dirFd, temp_);
  if (slot_ < 0) {
    // Saved because the removal and close in Abandon can overwrite errno.
    const int error = errno;
    Abandon();
    errno = error;
    return false;
  }
  HoldForTest("beside-made");
  return true;
}

void FileWriter::Abandon() {
  if (!temp_.empty()) {
    const EndingSignalsHeld held;
    RemoveNameAt(target_.folder.get(), temp_);
    ForgetTemporaryFile(slot_);
  }
  slot_ = -1;
  temp_.clear();
  file_.reset();
}

bool FileWriter::Commit(Placing placing, Durability durability, const MoveCheck& check,
                        FileStatus* written) {
  if (!file_.valid() || temp_.empty()) {
    errno = EBADF;
    return false;
  }
  const int dirFd = target_.folder.get();
  int error = 0;
  if (durability == Durability::kFlushed) error = FlushFileToDisk(file_.get());
  TargetLock lock;
  FileStatus old;
  // A link of that name is replaced as a name, once the file it leads to is locked: a change
  // read through it (TargetLock) is in place first.
  const bool replacing =
      placing == Placing::kReplace && StatusAt(target_, old) && ReplacedAsFile(old);
  // Permissions come from the locked file, or without a lock from the old status only if that is a
  // regular file, not a link.
  if (error == 0 && replacing) {
    if (!lock.Acquire(dirFd, target_.name)) error = errno;
    if (lock.Holds() || old.Regular())
      TakeOverPermissions(file_.get(), lock.Holds() ? lock.Status() : old);
  }
  HoldForTest("before-move");
  // Runs after locking and before the move, so an error it returns leaves the target untouched.
  if (error == 0 && check) error = check(target_);
  {
    const EndingSignalsHeld held;
    if (error == 0)
      error =
          MoveIntoPlace(dirFd, file_.get(), temp_, target_.name, placing, durability, replacing);
    if (error != 0) RemoveNameAt(dirFd, temp_);
    // The temporary name is gone after a move as after a removal; with temp_ cleared, a later
    // Abandon removes nothing.
    ForgetTemporaryFile(slot_);
    slot_ = -1;
    temp_.clear();
  }
  // Taken after the move, which can alter the change time; if it fails, the caller gets an empty
  // status and the commit still succeeds.
  if (error == 0 && written != nullptr && !StatusOfOpenFile(file_.get(), *written))
    *written = FileStatus();
  file_.reset();
  if (error != 0) {
    errno = error;
    return false;
  }
  if (durability == Durability::kFlushed) FlushFolder(dirFd);  // best effort: the move is done
  return true;
}
