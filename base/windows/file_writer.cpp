#include "base/file_writer.h"

#include <cerrno>
#include <cstring>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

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

// What a name is, found without following it: a link (a reparse point) as itself.
struct Entry {
  struct stat st = {};
  DWORD volume = 0;
  ULONGLONG index = 0;
  bool link = false;
};

void Describe(HANDLE h, const BY_HANDLE_FILE_INFORMATION& info, Entry& entry) {
  entry = Entry();
  entry.volume = info.dwVolumeSerialNumber;
  entry.index = (static_cast<ULONGLONG>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  entry.link = (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  const bool readOnly = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    entry.st.st_mode = S_IFDIR | 0777;
  else if (::GetFileType(h) != FILE_TYPE_DISK)
    entry.st.st_mode = S_IFCHR | 0666;
  else
    entry.st.st_mode = S_IFREG | (readOnly ? 0444 : 0666);
  entry.st.st_nlink = static_cast<short>(info.nNumberOfLinks);
  entry.st.st_size = static_cast<decltype(entry.st.st_size)>(
      (static_cast<ULONGLONG>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
  ULARGE_INTEGER written;
  written.LowPart = info.ftLastWriteTime.dwLowDateTime;
  written.HighPart = info.ftLastWriteTime.dwHighDateTime;
  // From 100-nanosecond ticks since 1601 to seconds since 1970.
  entry.st.st_mtime = static_cast<time_t>((written.QuadPart - 116444736000000000ULL) / 10000000);
}

bool DescribeHandle(HANDLE h, Entry& entry) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(h, &info)) return FailWithLastError();
  Describe(h, info, entry);
  return true;
}

// What name in the folder open at dirFd names (a link as itself). False, errno set, when
// nothing is there.
bool EntryAt(int dirFd, std::string_view name, Entry& entry) {
  const UniqueFd fd(OpenFileAt(dirFd, name, FILE_READ_ATTRIBUTES, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT));
  return fd.valid() && DescribeHandle(HandleOf(fd.get()), entry);
}

bool SameFile(const Entry& a, const Entry& b) {
  return a.volume == b.volume && a.index == b.index;
}

DWORD TakeTargetLock(int fd) {
  OVERLAPPED at = {};
  at.OffsetHigh = kTargetLockOffsetHigh;
  if (::LockFileEx(HandleOf(fd), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at))
    return ERROR_SUCCESS;
  return ::GetLastError();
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
  Entry entry;
  if (links != TargetLinks::kReplace && EntryAt(folder.get(), name, entry) && entry.link) {
    if (links == TargetLinks::kRefuse) {
      errno = ELOOP;
      return false;
    }
    // The system follows the link to the file it leads to; that file's own path then names
    // its folder and its name.
    const UniqueFd reached(OpenFileAt(folder.get(), name, FILE_READ_ATTRIBUTES, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS));
    if (!reached.valid()) return false;
    std::wstring final(MAX_PATH, L'\0');
    for (;;) {
      const DWORD got = ::GetFinalPathNameByHandleW(HandleOf(reached.get()), final.data(),
                                                    static_cast<DWORD>(final.size()), 0);
      if (got == 0) return FailWithLastError();
      if (got < final.size()) {
        final.resize(got);
        break;
      }
      final.resize(got + 1);
    }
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

bool StatusAt(const FileTarget& target, struct stat& st) {
  Entry entry;
  if (!target.folder.valid() || !EntryAt(target.folder.get(), target.name, entry)) return false;
  st = entry.st;
  return true;
}

bool TargetLock::Acquire(int dirFd, const std::string& name, std::chrono::milliseconds wait) {
  Release();
  const auto until = std::chrono::steady_clock::now() + wait;
  for (;;) {
    // Only a plain file is locked (a link: the file it leads to, opened through it), and
    // nothing else is opened. One that cannot be opened for reading is left unlocked: it
    // cannot be read for a change either.
    Entry named;
    if (!EntryAt(dirFd, name, named)) return errno == ENOENT || errno == EACCES;
    UniqueFd fd(OpenFileAt(dirFd, name, GENERIC_READ, OPEN_EXISTING));
    if (!fd.valid()) return errno == ENOENT || errno == EACCES;
    Entry st;
    if (!DescribeHandle(HandleOf(fd.get()), st)) return false;
    if (!S_ISREG(st.st.st_mode)) return true;
    const FileIdentity id{st.volume, st.index};
    held_ = ShareHeldLock(id);
    if (held_ >= 0) return true;
    const DWORD error = TakeTargetLock(fd.get());
    if (error == ERROR_SUCCESS) {
      // Still the file of that name: else a writer has moved a new one there meanwhile,
      // which is the one to lock.
      Entry now;
      if (EntryAt(dirFd, name, now) && SameFile(now, named)) {
        held_ = KeepHeldLock(std::move(fd), st.st, id);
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

bool ReplacedAsFile(const struct stat& st) {
  return S_ISREG(st.st_mode);
}

// The new file keeps the permissions it was made with: the folder's, as Windows gives them.
void TakeOverPermissions(int /*fd*/, const struct stat& /*replaced*/) {}

int MoveIntoPlace(int dirFd, const std::string& temp, const std::string& name,
                  FileWriter::Placing placing, FileWriter::Durability durability,
                  bool /*replacing*/) {
  const std::wstring from = PathAt(dirFd, temp);
  const std::wstring to = PathAt(dirFd, name);
  if (from.empty() || to.empty()) return errno;
  // The move within one folder of NTFS replaces the file there in one step.
  const DWORD flags = (placing == FileWriter::Placing::kReplace ? MOVEFILE_REPLACE_EXISTING : 0) |
                      (durability == FileWriter::Durability::kFlushed ? MOVEFILE_WRITE_THROUGH : 0);
  return ::MoveFileExW(from.c_str(), to.c_str(), flags) ? 0
                                                        : ErrnoFromWindowsError(::GetLastError());
}

void RemoveNameAt(int dirFd, const std::string& name) {
  RemoveAt(dirFd, name);
}

bool StatusOfOpenFile(int fd, struct stat& st) {
  Entry entry;
  if (!DescribeHandle(HandleOf(fd), entry)) return false;
  st = entry.st;
  return true;
}

// The move was written through (MOVEFILE_WRITE_THROUGH): nothing more to flush.
void FlushFolder(int /*dirFd*/) {}
