/*
 * Turns a folder descriptor and a UTF-8 name into a wide path, opens it and wraps the handle in a
 * C run time descriptor. OpenFolderAt works through OpenFileAt, which gets its path from PathAt;
 * that puts the folder's path, asked of the system anew on each call, before a relative name.
 * Failures on this way come back as an empty string or -1, with errno holding the reason.
 */
#include "base/windows/windows_system.h"

#include <fcntl.h>
#include <io.h>

#include <cerrno>

#include "base/file_descriptor.h"

std::wstring WideFromUtf8(std::string_view text, bool* ok) {
  if (ok != nullptr) *ok = true;
  if (text.empty()) return std::wstring();
  // The first call only measures. The length is passed, so n counts no terminator and the string
  // is exactly n long.
  const int n = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                      static_cast<int>(text.size()), nullptr, 0);
  if (n <= 0) {
    if (ok != nullptr) *ok = false;
    errno = EILSEQ;
    return std::wstring();
  }
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                        wide.data(), n);
  return wide;
}

// Unpaired surrogates don't fail here: with no flags set they become U+FFFD. A failed conversion
// gives an empty string and leaves errno alone.
std::string Utf8FromWide(std::wstring_view text) {
  if (text.empty()) return std::string();
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                      nullptr, 0, nullptr, nullptr);
  if (n <= 0) return std::string();
  std::string utf8(static_cast<std::size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), n,
                        nullptr, nullptr);
  return utf8;
}

int ErrnoFromWindowsError(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_PATHNAME:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_BUSY:
      return EBUSY;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_INVALID_HANDLE:
      return EBADF;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_DIR_NOT_EMPTY:
      return ENOTEMPTY;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_FUNCTION:
      return ENOSYS;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      return EPIPE;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    default:
      return EIO;
  }
}

// Call it straight after the failed call, as another system call may replace the last error.
bool FailWithLastError() {
  errno = ErrnoFromWindowsError(::GetLastError());
  return false;
}

HANDLE HandleOf(int fd) {
  if (fd < 0) return INVALID_HANDLE_VALUE;
  // The descriptor still owns this handle, so callers must not close it themselves.
  return reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
}

std::wstring FinalPathOf(HANDLE h) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD got =
        ::GetFinalPathNameByHandleW(h, path.data(), static_cast<DWORD>(path.size()), 0);
    if (got == 0) {
      FailWithLastError();
      return std::wstring();
    }
    // On success the count leaves out the terminator; when the buffer is too small it is the size
    // needed, terminator included. A path of 300 characters first gives 301 against 260, the
    // buffer grows to 302, and the second call gives 300.
    if (got < path.size()) {
      path.resize(got);
      return path;
    }
    path.resize(got + 1);
  }
}

namespace {

constexpr DWORD kEveryShare = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The folder's own path, in the long form, with no separator at its end.
std::wstring FolderPath(int dirFd) {
  if (dirFd == kCurrentFolder) {
    const DWORD n = ::GetCurrentDirectoryW(0, nullptr);
    std::wstring path(n, L'\0');
    const DWORD got = ::GetCurrentDirectoryW(n, path.data());
    // A count of n or more means the current folder changed to one with a longer path between the
    // two calls.
    if (got == 0 || got >= n) {
      FailWithLastError();
      return std::wstring();
    }
    path.resize(got);
    while (!path.empty() && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
    return path;
  }
  const HANDLE h = HandleOf(dirFd);
  if (h == INVALID_HANDLE_VALUE) {
    errno = EBADF;
    return std::wstring();
  }
  std::wstring path = FinalPathOf(h);
  while (!path.empty() && path.back() == L'\\') path.pop_back();
  return path;
}

// A colon in second place is enough, so "C:a.txt" counts as absolute as well as "C:\a.txt".
bool IsAbsolute(std::string_view path) {
  return (!path.empty() && (path[0] == '/' || path[0] == '\\')) ||
         (path.size() >= 2 && path[1] == ':');
}

}  // namespace

std::wstring PathAt(int dirFd, std::string_view name) {
  bool ok = true;
  const std::wstring wide = WideFromUtf8(name, &ok);
  if (!ok) return std::wstring();
  if (IsAbsolute(name)) return wide;
  std::wstring path = FolderPath(dirFd);
  if (path.empty()) return path;
  if (name.empty() || name == ".") return path;
  path += L'\\';
  // Windows doesn't normalise paths in the "\\?\" form, so slashes are turned here and "." is
  // handled above: "a/b" in "\\?\C:\x" gives "\\?\C:\x\a\b".
  for (const wchar_t c : wide) path += c == L'/' ? L'\\' : c;
  return path;
}

int OpenFileAt(int dirFd, std::string_view name, DWORD access, DWORD disposition, DWORD flags) {
  const std::wstring path = PathAt(dirFd, name);
  if (path.empty()) return -1;
  const HANDLE h =
      ::CreateFileW(path.c_str(), access, kEveryShare, nullptr, disposition, flags, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    FailWithLastError();
    return -1;
  }
  // Access with neither generic right, such as FILE_LIST_DIRECTORY, falls through to read-only.
  const int mode = (access & GENERIC_WRITE) != 0 && (access & GENERIC_READ) == 0 ? _O_WRONLY
                   : (access & GENERIC_WRITE) != 0                               ? _O_RDWR
                                                                                 : _O_RDONLY;
  // On success the descriptor owns the handle and _close ends both; on failure the handle is still
  // ours to close.
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), mode | _O_BINARY);
  if (fd < 0) {
    ::CloseHandle(h);
    errno = EMFILE;
  }
  return fd;
}

int OpenFolderAt(int at, std::string_view path) {
  // A folder is opened with the backup semantics flag; it lists, it is not read.
  const int fd = OpenFileAt(at, path.empty() ? std::string_view(".") : path, FILE_LIST_DIRECTORY,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
  if (fd < 0) return -1;
  BY_HANDLE_FILE_INFORMATION info;
  // The backup semantics flag lets ordinary files open too, so the attribute decides. errno is set
  // after _close, which could otherwise overwrite it.
  if (!::GetFileInformationByHandle(HandleOf(fd), &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    ::_close(fd);
    errno = ENOTDIR;
    return -1;
  }
  return fd;
}
