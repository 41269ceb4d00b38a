#include "output/dos_error.h"

#include <cerrno>
#include <string>

#include "base/error_numbers.h"
#include "base/path_parts.h"

std::uint16_t DosErrorCode(int err) {
  if (err == QuotaExceededError()) return kDosDiskFull;
  switch (err) {
    case 0:
      return 0;
    case ENOENT:
      return kDosFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kDosPathNotFound;
    case EMFILE:
    case ENFILE:
      return kDosTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case EEXIST:
    case ENXIO:
    case ENODEV:
      return kDosAccessDenied;
    case EBADF:
      return kDosInvalidHandle;
    case ENOMEM:
      return kDosNoMemory;
    case ETXTBSY:
    case EBUSY:
      return kDosSharingViolation;
    case ENOSPC:
    case EFBIG:
      return kDosDiskFull;
    case EINVAL:
      return kDosInvalidFunction;
    default:
      return kDosGeneralFailure;
  }
}

std::uint16_t DosOpenErrorCode(std::string_view path, int err) {
  // A name in a folder that is missing, or is no folder, is a path not found. (The root is
  // always a folder, so a name right under it comes out a file not found.)
  if (err == ENOENT && path.find_first_of(kPathSeparators) != std::string_view::npos) {
    FileStatus st;
    if (!StatusOfPath(FolderOfPath(path), st) || !st.Folder()) return kDosPathNotFound;
  }
  return DosErrorCode(err);
}

bool IsReadOnlyFile(const char* path) {
  FileStatus st;
  return StatusOfPath(path, st) && IsReadOnlyStatus(st);
}

bool IsReadOnlyStatus(const FileStatus& st) {
  return st.Regular() && (st.permissions & 0222) == 0;
}
