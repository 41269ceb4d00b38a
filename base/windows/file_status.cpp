#include "base/file_status.h"

#include <io.h>

#include <cerrno>
#include <string>

#include "base/windows/windows_system.h"

namespace {

// From 100-nanosecond ticks since 1601 to nanoseconds since 1970.
std::int64_t Nanoseconds(LONGLONG ticks) {
  return (ticks - 116444736000000000LL) * 100;
}

bool Describe(HANDLE h, FileStatus& st) {
  BY_HANDLE_FILE_INFORMATION info;
  const DWORD type = ::GetFileType(h);
  if (type != FILE_TYPE_DISK) {
    // A console, a printer port, the null device, a pipe: no file information to be had.
    st = FileStatus();
    st.kind = type == FILE_TYPE_PIPE ? FileKind::kOther : FileKind::kDevice;
    st.permissions = 0666;
    return true;
  }
  if (!::GetFileInformationByHandle(h, &info)) return FailWithLastError();
  FILE_BASIC_INFO basic;
  const bool haveBasic = ::GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic);
  st = FileStatus();
  st.identity = {info.dwVolumeSerialNumber,
                 (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
  const bool readOnly = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    st.kind = FileKind::kLink;
  } else if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    st.kind = FileKind::kFolder;
  } else {
    st.kind = FileKind::kRegular;
  }
  st.permissions = st.kind == FileKind::kFolder ? 0777 : readOnly ? 0444 : 0666;
  st.links = info.nNumberOfLinks;
  st.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  ULARGE_INTEGER written;
  written.LowPart = info.ftLastWriteTime.dwLowDateTime;
  written.HighPart = info.ftLastWriteTime.dwHighDateTime;
  st.modified = Nanoseconds(static_cast<LONGLONG>(written.QuadPart));
  // The change time (a rename, a new size, new attributes) where the file system keeps it.
  st.changed = haveBasic && basic.ChangeTime.QuadPart != 0 ? Nanoseconds(basic.ChangeTime.QuadPart)
                                                           : st.modified;
  return true;
}

}  // namespace

bool StatusOfOpenFile(int fd, FileStatus& st) {
  const HANDLE h = HandleOf(fd);
  if (h == INVALID_HANDLE_VALUE) {
    errno = EBADF;
    return false;
  }
  return Describe(h, st);
}

bool StatusOfName(int dirFd, std::string_view name, FileStatus& st, bool followLinks) {
  const UniqueFd fd(
      OpenFileAt(dirFd, name, FILE_READ_ATTRIBUTES, OPEN_EXISTING,
                 FILE_FLAG_BACKUP_SEMANTICS | (followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT)));
  return fd.valid() && StatusOfOpenFile(fd.get(), st);
}

int OpenForReading(int dirFd, std::string_view name, bool followLinks) {
  if (!followLinks) {
    FileStatus named;
    if (StatusOfName(dirFd, name, named, false) && named.Link()) {
      errno = ELOOP;
      return -1;
    }
  }
  // Folders open too (as on POSIX), to be told apart by their status.
  return OpenFileAt(dirFd, name, GENERIC_READ, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS);
}

bool ListFolder(int dirFd, const std::function<bool(std::string_view name)>& each) {
  std::wstring pattern = PathAt(dirFd, ".");
  if (pattern.empty()) return false;
  pattern += L"\\*";
  WIN32_FIND_DATAW found;
  const HANDLE search = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) {
    if (::GetLastError() == ERROR_FILE_NOT_FOUND) return true;  // nothing in it
    return FailWithLastError();
  }
  bool ok = true;
  for (;;) {
    const std::wstring_view wide(found.cFileName);
    if (wide != L"." && wide != L"..") {
      const std::string name = Utf8FromWide(wide);
      if (!name.empty() && !each(name)) break;
    }
    if (!::FindNextFileW(search, &found)) {
      ok = ::GetLastError() == ERROR_NO_MORE_FILES;
      if (!ok) FailWithLastError();
      break;
    }
  }
  const int e = errno;
  ::FindClose(search);
  errno = e;
  return ok;
}
