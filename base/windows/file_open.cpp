#include "base/file_open.h"

#include <fcntl.h>
#include <io.h>

#include <cerrno>

#include "base/windows/windows_system.h"

namespace {

constexpr DWORD kEveryShare = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A descriptor of the C run time over the handle h (closed when there is none).
int DescriptorOf(HANDLE h, int mode) {
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), mode | _O_BINARY);
  if (fd < 0) {
    ::CloseHandle(h);
    errno = EMFILE;
  }
  return fd;
}

}  // namespace

int OpenForWriting(int dirFd, std::string_view name, const WriteOpening& how) {
  if (!how.followLinks) {
    FileStatus named;
    if (StatusOfName(dirFd, name, named, false) && named.Link()) {
      errno = ELOOP;
      return -1;
    }
  }
  const DWORD disposition = how.creating == Creating::kNever         ? OPEN_EXISTING
                            : how.creating == Creating::kWhenMissing ? OPEN_ALWAYS
                                                                     : CREATE_NEW;
  const DWORD access = GENERIC_WRITE | (how.alsoReading ? GENERIC_READ : 0);
  return OpenFileAt(dirFd, name, access, disposition,
                    FILE_ATTRIBUTE_NORMAL | (how.followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT));
}

int OpenToLookAt(int dirFd, std::string_view name) {
  return OpenForReading(dirFd, name, false);
}

bool EmptyOpenFile(int fd) {
  const errno_t error = ::_chsize_s(fd, 0);
  if (error != 0) errno = error;
  return error == 0;
}

int DuplicateDescriptor(int fd) {
  const HANDLE h = HandleOf(fd);
  HANDLE copy = nullptr;
  if (h == INVALID_HANDLE_VALUE) {
    errno = EBADF;
    return -1;
  }
  if (!::DuplicateHandle(::GetCurrentProcess(), h, ::GetCurrentProcess(), &copy, 0, FALSE,
                         DUPLICATE_SAME_ACCESS)) {
    FailWithLastError();
    return -1;
  }
  return DescriptorOf(copy, 0);
}

int ReadingDescriptor(int fd, const FileStatus& st) {
  const HANDLE h = HandleOf(fd);
  if (h == INVALID_HANDLE_VALUE) return -1;
  const HANDLE reader = ::ReOpenFile(h, GENERIC_READ, kEveryShare, 0);
  if (reader == INVALID_HANDLE_VALUE) return -1;
  UniqueFd readerFd(DescriptorOf(reader, _O_RDONLY));
  FileStatus again;
  if (!readerFd.valid() || !StatusOfOpenFile(readerFd.get(), again) || !SameFile(again, st))
    return -1;
  return readerFd.release();
}

bool AddNameAt(int dirFd, const std::string& existing, const std::string& name) {
  const std::wstring from = PathAt(dirFd, existing);
  const std::wstring to = PathAt(dirFd, name);
  if (from.empty() || to.empty()) return false;
  return ::CreateHardLinkW(to.c_str(), from.c_str(), nullptr) != 0 || FailWithLastError();
}

void RemoveName(int dirFd, const std::string& name) {
  const std::wstring path = PathAt(dirFd, name);
  if (!path.empty()) ::DeleteFileW(path.c_str());
}
