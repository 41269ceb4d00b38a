#include "base/file_writer.h"

#include <cerrno>
#include <cstring>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "base/file_status.h"
#include "base/file_writer_system.h"
#include "base/path_parts.h"
#include "base/temp_files.h"
#include "base/temporary_registry.h"
#include "base/test_hold.h"
#include "base/windows/windows_system.h"

namespace {

constexpr std::chrono::milliseconds kRetry{10};
// The lock of a file replaced, on a range of its own past the end of the data (byte-range
// locks are mandatory on Windows, see file_lock.cpp), apart from the whole-file locks of
// LockWholeFile as flock is apart from them on POSIX.
constexpr DWORD kTargetLockOffsetHigh = 0x7FFFFFE0u;

bool IsFileName(std::string_view name) {
  return !name.empty() && name != "." && name != "..";
}

DWORD TakeTargetLock(int fd) {
  OVERLAPPED at = {};
  at.OffsetHigh = kTargetLockOffsetHigh;
  if (::LockFileEx(HandleOf(fd), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at))
    return ERROR_SUCCESS;
  return ::GetLastError();
}

// The extended rename and removal by handle of Windows 10, which the headers offer only to
// programs that require it: their classes and flags.
constexpr auto kFileDispositionInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);
constexpr auto kFileRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
constexpr DWORD kRenameReplace = 0x1;  // FILE_RENAME_FLAG_REPLACE_IF_EXISTS
constexpr DWORD kRenamePosix = 0x2;    // FILE_RENAME_FLAG_POSIX_SEMANTICS
constexpr DWORD kDeletePosix = 0x3;    // FILE_DISPOSITION_FLAG_DELETE | ..._POSIX_SEMANTICS

// Renames the open file h to the path to. Flags beyond kRenameReplace go by the extended call,
// which a system without it refuses (ERROR_INVALID_PARAMETER). The rename through the handle
// keeps what the handle knows of its file right on every system (under Wine, one renamed by
// its path no longer knows its volume).
bool RenameByHandle(HANDLE h, const std::wstring& to, DWORD flags) {
  std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + to.size() * sizeof(wchar_t));
  auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  const bool extended = (flags & ~kRenameReplace) != 0;
  if (extended)
    rename->Flags = flags;
  else
    rename->ReplaceIfExists = (flags & kRenameReplace) != 0;
  rename->RootDirectory = nullptr;
  rename->FileNameLength = static_cast<DWORD>(to.size() * sizeof(wchar_t));
  std::memcpy(rename->FileName, to.data(), to.size() * sizeof(wchar_t));
  return ::SetFileInformationByHandle(h, extended ? kFileRenameInfoEx : FileRenameInfo, rename,
                                      static_cast<DWORD>(buffer.size()));
}

// Removes the open file h (opened with DELETE access): at once where the system can, else
// when the last handle of it is closed.
void RemoveByHandle(HANDLE h) {
  DWORD posix = kDeletePosix;  // FILE_DISPOSITION_INFO_EX
  if (::SetFileInformationByHandle(h, kFileDispositionInfoEx, &posix, sizeof posix)) return;
  FILE_DISPOSITION_INFO remove = {};
  remove.DeleteFile = TRUE;
  ::SetFileInformationByHandle(h, FileDispositionInfo, &remove, sizeof remove);
}

// Where the file system cannot replace a file somebody holds open (Wine; Windows before 10;
// FAT), the file at name is renamed aside (to a name of the form of temp_files.h, so that one
// left by a writer killed on the way goes with the abandoned files), the new file h takes its
// name, and the old file is removed: its readers go on reading it until they close it. For a
// moment between the two renames nothing is at name. 0, or errno with the old file put back.
int ReplaceOpenFile(int dirFd, HANDLE h, const std::string& name, const std::wstring& to) {
  const UniqueFd old(OpenFileAt(dirFd, name, DELETE | FILE_READ_ATTRIBUTES, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT));
  if (!old.valid()) return errno;
  const std::wstring aside = PathAt(dirFd, NameBeside(name));
  if (aside.empty()) return errno;
  if (!RenameByHandle(HandleOf(old.get()), aside, 0))
    return ErrnoFromWindowsError(::GetLastError());
  if (!RenameByHandle(h, to, 0)) {
    const int error = ErrnoFromWindowsError(::GetLastError());
    RenameByHandle(HandleOf(old.get()), to, 0);
    return error;
  }
  RemoveByHandle(HandleOf(old.get()));
  return 0;
}

void RemoveAt(int dirFd, std::string_view name) {
  const std::wstring path = PathAt(dirFd, name);
  if (!path.empty()) ::DeleteFileW(path.c_str());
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
  UniqueFd folder(OpenFolderAt(at, FolderOfPath(path)));
  if (!folder.valid()) return false;
  FileStatus entry;
  if (links != TargetLinks::kReplace && StatusOfName(folder.get(), name, entry, false) &&
      entry.Link()) {
    if (links == TargetLinks::kRefuse) {
      errno = ELOOP;
      return false;
    }
    // The system follows the link to the file it leads to; that file's own path then names
    // its folder and its name.
    const UniqueFd reached(OpenFileAt(folder.get(), name, FILE_READ_ATTRIBUTES, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS));
    if (!reached.valid()) return false;
    const std::wstring final = FinalPathOf(HandleOf(reached.get()));
    if (final.empty()) return false;
    const std::size_t slash = final.rfind(L'\\');
    if (slash == std::wstring::npos) {
      errno = ENOENT;
      return false;
    }
    UniqueFd nextFolder(OpenFolderAt(kCurrentFolder, Utf8FromWide(final.substr(0, slash))));
    if (!nextFolder.valid()) return false;
    folder = std::move(nextFolder);
    name = Utf8FromWide(final.substr(slash + 1));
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
    // Only a plain file is locked (a link: the file it leads to, opened through it), and
    // nothing else is opened. One that cannot be opened for reading is left unlocked: it
    // cannot be read for a change either.
    FileStatus named;
    if (!StatusOfName(dirFd, name, named, false)) return errno == ENOENT || errno == EACCES;
    UniqueFd fd(OpenFileAt(dirFd, name, GENERIC_READ, OPEN_EXISTING));
    if (!fd.valid()) return errno == ENOENT || errno == EACCES;
    FileStatus st;
    if (!StatusOfOpenFile(fd.get(), st)) return false;
    if (!st.Regular()) return true;
    held_ = ShareHeldLock(st.identity);
    if (held_ >= 0) return true;
    const DWORD error = TakeTargetLock(fd.get());
    if (error == ERROR_SUCCESS) {
      // Still the file of that name: else a writer has moved a new one there meanwhile,
      // which is the one to lock.
      FileStatus now;
      if (StatusOfName(dirFd, name, now, false) && SameFile(now, named)) {
        held_ = KeepHeldLock(std::move(fd), st);
        return true;
      }
    } else if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING) {
      return true;  // a file system without such locks: nobody else can lock it either
    }
    if (std::chrono::steady_clock::now() >= until) {
      errno = EBUSY;
      return false;
    }
    if (error != ERROR_SUCCESS) std::this_thread::sleep_for(kRetry);
  }
}

int FlushFileToDisk(int fd) {
  return ::FlushFileBuffers(HandleOf(fd)) ? 0 : ErrnoFromWindowsError(::GetLastError());
}

// A symbolic link is replaced as a name, as on POSIX: the move puts the file in the link's place.
bool ReplacedAsFile(const FileStatus& st) {
  return st.Regular() || st.Link();
}

// The new file keeps the permissions it was made with: the folder's, as Windows gives them.
void TakeOverPermissions(int /*fd*/, const FileStatus& /*replaced*/) {}

int MoveIntoPlace(int dirFd, int fd, const std::string& /*temp*/, const std::string& name,
                  FileWriter::Placing placing, FileWriter::Durability /*durability*/,
                  bool replacing) {
  // Within one folder the move is a rename, with nothing to copy or write through; the file's
  // data was flushed before it (FlushFileToDisk).
  const std::wstring to = PathAt(dirFd, name);
  if (to.empty()) return errno;
  const HANDLE file = HandleOf(fd);
  if (placing == FileWriter::Placing::kNew)
    return RenameByHandle(file, to, 0) ? 0 : ErrnoFromWindowsError(::GetLastError());
  // In one step where the file system can replace a file that is open (NTFS on Windows 10
  // and later, with POSIX semantics), or where nobody has it open.
  if (RenameByHandle(file, to, kRenameReplace | kRenamePosix) ||
      RenameByHandle(file, to, kRenameReplace))
    return 0;
  const DWORD error = ::GetLastError();
  if (!replacing || (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION))
    return ErrnoFromWindowsError(error);
  return ReplaceOpenFile(dirFd, file, name, to);
}

void RemoveNameAt(int dirFd, const std::string& name) {
  RemoveAt(dirFd, name);
}

// A rename reaches the disk with the file system's own log of its changes: nothing to flush.
void FlushFolder(int /*dirFd*/) {}
