#include "output/dos_error.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "base/path_parts.h"

std::uint16_t DosErrorCode(int err) {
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
    case EDQUOT:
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
  if (err == ENOENT && path.find('/') != std::string_view::npos) {
    struct stat st;
    const std::string dir = FolderOfPath(path);
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kDosPathNotFound;
  }
  return DosErrorCode(err);
}

bool IsReadOnlyFile(const char* path) {
  struct stat st;
  return ::stat(path, &st) == 0 && IsReadOnlyStatus(st);
}

bool IsReadOnlyStatus(const struct stat& st) {
  return S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0;
}
