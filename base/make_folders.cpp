#include "base/make_folders.h"

#include <cerrno>

#include "base/file_status.h"
#include "base/make_folders_system.h"
#include "base/path_parts.h"

bool MakeFolders(const std::string& path) {
  if (path.empty()) {
    errno = EINVAL;
    return false;
  }
  FileStatus st;
  if (StatusOfPath(path, st)) {
    if (st.Folder()) return true;
    errno = ENOTDIR;
    return false;
  }
  if (errno != ENOENT) return false;
  // The folder above first (from the last that is there), then this one.
  const std::string above = FolderOfPath(path);
  if (above != path && !MakeFolders(above)) return false;
  if (MakeFolder(path)) return true;
  // Made meanwhile by another program, or a trailing separator's name for the one made above.
  const int error = errno;
  if (error == EEXIST && StatusOfPath(path, st) && st.Folder()) return true;
  errno = error == EEXIST ? ENOTDIR : error;
  return false;
}
