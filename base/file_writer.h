// The one way to write a file: its place looked up once, the new content written beside it,
// locked and registered while it is written, and moved into place in one step.
//
// The path is resolved once (ResolveFileTarget): its folder is opened, and everything after
// that (the checks of the name, the creation of the new file, the move) is done relative to
// that folder's descriptor, so that a symbolic link or a folder swapped after the check changes
// nothing. The new file (temp_files.h) is made with O_CREAT|O_EXCL|O_NOFOLLOW, checked to be a
// plain file of one name, locked while it is written and registered (temporary_registry.h) so
// that no way out of the program leaves it behind. The move replaces the file there, or puts
// the new one only where there is none.
//
// A write that replaces a file, and a read-modify-write from its read to its move, hold the
// lock of the file replaced (TargetLock): a second writer waits for the first (kTargetWait at
// most), and never puts back what the first replaced.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "base/file_descriptor.h"
#include "base/file_status.h"

// How long a writer waits for another that holds the file it replaces.
inline constexpr std::chrono::milliseconds kTargetWait{5000};

// What a symbolic link at the path's last part means.
enum class TargetLinks : unsigned char {
  kReplace,  // the link is a name like another: the file takes its place (the tables)
  kFollow,   // followed to the file it leads to, which is replaced (a PDF, a port's file)
  kRefuse,   // not written at all (QJ.OUT): ELOOP
};

// A file's place, resolved once.
struct FileTarget {
  UniqueFd folder;        // the folder, opened once (for listing when it may be listed)
  std::string name;       // the name in that folder
  std::string path;       // as given, for messages
  bool followed = false;  // a link was followed to get here
};

// Resolves path (a relative one from the folder open at at): opens its folder and, with
// kFollow, follows the links of its last part (40 at most, each from the folder of the link).
// The file named need not exist. False with errno set when a folder cannot be opened, the name
// is empty, "." or "..", or a link is refused.
bool ResolveFileTarget(const std::string& path, TargetLinks links, FileTarget& target,
                       int at = kCurrentFolder);

// What the target's name names now, for a writer that makes a plain file there.
enum class TargetKind : unsigned char {
  kNothing,    // nothing yet
  kPlainFile,  // a plain file, to be replaced
  kFolder,
  kOther,    // a FIFO, a device, a socket: nothing to write a file's content into
  kNowhere,  // a link was followed to a name that is not there: no file is made through it
};
TargetKind KindOf(const FileTarget& target);
// Why no file of what kind ("PDF") is made at path, whose place holds kind: "cannot write
// <path>: ..."; empty for nothing or a plain file, which a writer replaces.
std::string CannotMakeFileAt(const std::string& path, TargetKind kind, std::string_view what);

// The status of what name in the target's folder names now (a link as itself). False when
// there is nothing of that name.
bool StatusAt(const FileTarget& target, FileStatus& st);

// The lock of the file a name names, held from before its read (or its replacement) until after
// the move of its next content. The lock is on the file itself (flock, which any reader can
// take), and after taking it the name is checked to still name that file: a writer that
// replaced it meanwhile moved a new file there, so the lock is let go and the new file locked
// instead. A lock file of a fixed name beside it would be the other way; it is not used, since
// one left by a killed writer would either stay in the folder or have to be removed by the next
// writer, with the same check. A name that is a symbolic link is locked by the file it leads to
// (which a change through that name reads), checked the same way to be still that link to that
// file. The lock ends with the process however it ends; within one process, locks of the same
// file share one lock.
class TargetLock {
 public:
  TargetLock() = default;
  TargetLock(TargetLock&& other) noexcept : held_(other.held_) { other.held_ = -1; }
  TargetLock& operator=(TargetLock&& other) noexcept;
  TargetLock(const TargetLock&) = delete;
  TargetLock& operator=(const TargetLock&) = delete;
  ~TargetLock() { Release(); }

  // Locks the plain file name names in the folder open at dirFd, waiting up to wait for another
  // program that holds it. True when it is held, or when there is no plain file of that name to
  // lock (nothing is held then); false with EBUSY when the wait ran out, or errno of a failure.
  bool Acquire(int dirFd, const std::string& name, std::chrono::milliseconds wait = kTargetWait);
  bool Holds() const { return held_ >= 0; }
  // The status of the file locked (Holds() only).
  const FileStatus& Status() const;
  void Release();

 private:
  int held_ = -1;  // the entry of this process's table of held locks
};

class FileWriter {
 public:
  enum class Placing : unsigned char {
    kReplace,  // the file there (if any) is replaced
    kNew,      // only where there is none: EEXIST otherwise
  };
  enum class Durability : unsigned char {
    kFlushed,      // flushed to disk before the move, the folder after it
    kReplaceable,  // a file written again at the next run (QJ.OUT): not waited for
  };

  FileWriter() = default;
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;
  ~FileWriter() { Abandon(); }

  // Makes the new file beside target's name (after removing the abandoned ones of that name).
  // False with errno set when none can be made.
  bool Begin(FileTarget target);
  // Resolves path (ResolveFileTarget), then Begin.
  bool Begin(const std::string& path, TargetLinks links);

  int fd() const { return file_.get(); }
  const FileTarget& Target() const { return target_; }
  // The new file's name in the target's folder (empty when there is none).
  const std::string& TemporaryName() const { return temp_; }

  // Runs before the move, once the file replaced is locked: an errno to stop the move with
  // (the new file is then removed), or 0.
  using MoveCheck = std::function<int(const FileTarget&)>;

  // Puts the new file at the target's name: an existing plain file's permissions carried over
  // (not the set-ID and sticky bits), its lock taken (a link's: that of the file it leads to)
  // unless this process holds it already, the check run, then the move. The
  // new file is closed either way, and removed when it does not get there. written (when given)
  // receives its status once in place. False with errno set: EEXIST (kNew and a file is there),
  // EBUSY (another program held the file past kTargetWait), the check's errno, or the failure's.
  bool Commit(Placing placing, Durability durability = Durability::kFlushed,
              const MoveCheck& check = nullptr, FileStatus* written = nullptr);

  // Removes the new file (nothing when there is none).
  void Abandon();

 private:
  FileTarget target_;
  UniqueFd file_;
  std::string temp_;
  int slot_ = -1;
};
