#include "base/temp_files.h"

#include <atomic>
#include <cerrno>
#include <string_view>

#include "base/file_descriptor.h"
#include "base/file_lock.h"
#include "base/temp_files_system.h"
#include "base/temp_names.h"
#include "base/windows/windows_system.h"

namespace {

bool UnchangedFor(const FILETIME& written, std::chrono::seconds age) {
  FILETIME now;
  ::GetSystemTimeAsFileTime(&now);
  const auto ticks = [](const FILETIME& t) {
    return (static_cast<long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
  };
  // File times count 100-nanosecond ticks.
  return std::chrono::nanoseconds((ticks(now) - ticks(written)) * 100) >= age;
}

// Removes the file name in the folder open at dirFd when it is provably abandoned: a plain
// file nobody holds locked (the lock is taken here, so that no writer can take it meanwhile)
// that has not changed for kAbandonedAfter. The removal goes through the handle locked, so
// that it is that file that goes, whatever the name names meanwhile.
void RemoveIfAbandoned(int dirFd, std::string_view name) {
  const UniqueFd fd(OpenFileAt(dirFd, name, GENERIC_READ | DELETE, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT));
  if (!fd.valid()) return;
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(HandleOf(fd.get()), &info) ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0)
    return;
  if (LockWholeFile(fd.get(), false) != FileLock::kTaken) return;
  if (!UnchangedFor(info.ftLastWriteTime, kAbandonedAfter)) return;
  FILE_DISPOSITION_INFO remove = {};
  remove.DeleteFile = TRUE;
  ::SetFileInformationByHandle(HandleOf(fd.get()), FileDispositionInfo, &remove, sizeof remove);
}

}  // namespace

std::string NameBeside(std::string_view name) {
  static std::atomic<unsigned> counter{0};
  return WriterFileName(name, ::GetCurrentProcessId(), counter++);
}

void RemoveAbandonedFilesBeside(int dirFd, std::string_view name) {
  if (name.empty()) return;
  const std::wstring pattern = PathAt(dirFd, "*");
  if (pattern.empty()) return;
  WIN32_FIND_DATAW found;
  const HANDLE search = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::string entry = Utf8FromWide(found.cFileName);
    if (IsWriterFileOf(entry, name)) RemoveIfAbandoned(dirFd, entry);
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
}

// CREATE_NEW never opens what is there, a link included.
UniqueFd CreateNewFileAt(int dirFd, const std::string& name) {
  return UniqueFd(OpenFileAt(dirFd, name, GENERIC_WRITE | GENERIC_READ | DELETE, CREATE_NEW));
}

// Through the handle: the file made goes, whatever the name names meanwhile.
void RemoveNewFile(int /*dirFd*/, const std::string& /*name*/, int fd) {
  FILE_DISPOSITION_INFO remove = {};
  remove.DeleteFile = TRUE;
  ::SetFileInformationByHandle(HandleOf(fd), FileDispositionInfo, &remove, sizeof remove);
}
