#include "base/file_descriptor.h"

#include <io.h>

#include <cerrno>
#include <cstdint>

#include "base/windows/windows_system.h"

void UniqueFd::reset(int fd) {
  if (fd_ >= 0 && fd_ != fd) ::_close(fd_);
  fd_ = fd;
}

bool UniqueFd::Close() {
  const int fd = release();
  return fd < 0 || ::_close(fd) == 0;
}

namespace {

// One system call moves at most this many bytes.
constexpr std::size_t kMostAtOnce = 1u << 30;

DWORD Chunk(std::size_t n) {
  return static_cast<DWORD>(n < kMostAtOnce ? n : kMostAtOnce);
}

OVERLAPPED At(std::uint64_t offset) {
  OVERLAPPED at = {};
  at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return at;
}

// A read or write at an offset through an OVERLAPPED moves the file position of a handle
// opened for synchronous use: it is put back after, as a POSIX pread leaves it.
class KeptPosition {
 public:
  explicit KeptPosition(HANDLE h) : h_(h) {
    kept_ = ::SetFilePointerEx(h_, LARGE_INTEGER{}, &position_, FILE_CURRENT) != 0;
  }
  ~KeptPosition() {
    if (kept_) ::SetFilePointerEx(h_, position_, nullptr, FILE_BEGIN);
  }
  KeptPosition(const KeptPosition&) = delete;
  KeptPosition& operator=(const KeptPosition&) = delete;

 private:
  HANDLE h_;
  LARGE_INTEGER position_ = {};
  bool kept_ = false;
};

// The handle of fd for a read or write at an offset: a file on a disk. A pipe or a device has
// no offsets (the system would read or write it in turn, the offset unlooked at): ESPIPE, as
// POSIX gives; EBADF for no handle. INVALID_HANDLE_VALUE for either.
HANDLE FileHandleOf(int fd) {
  const HANDLE h = HandleOf(fd);
  if (h == INVALID_HANDLE_VALUE) {
    errno = EBADF;
  } else if (::GetFileType(h) != FILE_TYPE_DISK) {
    errno = ESPIPE;
    return INVALID_HANDLE_VALUE;
  }
  return h;
}

bool IsFolder(HANDLE h) {
  BY_HANDLE_FILE_INFORMATION info;
  return ::GetFileInformationByHandle(h, &info) &&
         (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

bool WriteAll(int fd, const void* data, std::size_t size, std::size_t* written) {
  const HANDLE h = HandleOf(fd);
  const auto* p = static_cast<const std::uint8_t*>(data);
  std::size_t done = 0;
  bool ok = true;
  if (size > 0 && h == INVALID_HANDLE_VALUE) {
    errno = EBADF;
    ok = false;
  }
  while (ok && done < size) {
    DWORD n = 0;
    if (!::WriteFile(h, p + done, Chunk(size - done), &n, nullptr)) {
      ok = FailWithLastError();
    } else if (n == 0) {
      errno = 0;
      ok = false;
    }
    done += n;
  }
  if (written != nullptr) *written = done;
  return ok;
}

bool PwriteAll(int fd, const void* data, std::size_t size, std::uint64_t offset) {
  const HANDLE h = FileHandleOf(fd);
  if (h == INVALID_HANDLE_VALUE) return false;
  const KeptPosition kept(h);
  const auto* p = static_cast<const std::uint8_t*>(data);
  std::size_t done = 0;
  while (done < size) {
    OVERLAPPED at = At(offset + done);
    DWORD n = 0;
    if (!::WriteFile(h, p + done, Chunk(size - done), &n, &at)) return FailWithLastError();
    if (n == 0) {
      errno = 0;
      return false;
    }
    done += n;
  }
  return true;
}

bool ReadAll(int fd, void* data, std::size_t size, std::size_t& got) {
  got = 0;
  const HANDLE h = HandleOf(fd);
  if (h == INVALID_HANDLE_VALUE) {
    errno = EBADF;
    return false;
  }
  auto* p = static_cast<std::uint8_t*>(data);
  while (got < size) {
    DWORD n = 0;
    if (!::ReadFile(h, p + got, Chunk(size - got), &n, nullptr)) {
      // The other end of a pipe closed: the end of what it gives.
      if (::GetLastError() == ERROR_BROKEN_PIPE) break;
      // A folder opens (as on POSIX) but is not read: EISDIR, as POSIX gives.
      if (IsFolder(h)) {
        errno = EISDIR;
        return false;
      }
      return FailWithLastError();
    }
    if (n == 0) break;
    got += n;
  }
  return true;
}

bool PreadAll(int fd, void* data, std::size_t size, std::uint64_t offset, std::size_t& got) {
  got = 0;
  const HANDLE h = FileHandleOf(fd);
  if (h == INVALID_HANDLE_VALUE) return false;
  const KeptPosition kept(h);
  auto* p = static_cast<std::uint8_t*>(data);
  while (got < size) {
    OVERLAPPED at = At(offset + got);
    DWORD n = 0;
    if (!::ReadFile(h, p + got, Chunk(size - got), &n, &at)) {
      if (::GetLastError() == ERROR_HANDLE_EOF) break;
      return FailWithLastError();
    }
    if (n == 0) break;
    got += n;
  }
  return true;
}
