#include "base/temp_files.h"

#include <atomic>
#include <cerrno>
#include <string_view>

#include "base/file_descriptor.h"
#include "base/file_lock.h"
#include "base/file_status.h"
#include "base/temp_files_system.h"
#include "base/temp_names.h"
#include "base/windows/windows_system.h"

// Removes the file when it is provably abandoned (the lock is taken here, so that no writer can
// take it meanwhile). The removal goes through the handle locked, so that it is that file that
// goes, whatever the name names meanwhile.
void RemoveIfAbandoned(int dirFd, std::string_view name) {
  const UniqueFd fd(OpenFileAt(dirFd, name, GENERIC_READ | DELETE, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT));
  if (!fd.valid()) return;
  FileStatus st;
  if (!StatusOfOpenFile(fd.get(), st) || !st.Regular()) return;
  if (LockWholeFile(fd.get(), false) != FileLock::kTaken) return;
  if (!UnchangedFor(st, kAbandonedAfter)) return;
  FILE_DISPOSITION_INFO remove = {};
  remove.DeleteFile = TRUE;
  ::SetFileInformationByHandle(HandleOf(fd.get()), FileDispositionInfo, &remove, sizeof remove);
}

std::string NameBeside(std::string_view name) {
  static std::atomic<unsigned> counter{0};
  return WriterFileName(name, ::GetCurrentProcessId(), counter++);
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
