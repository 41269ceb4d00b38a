#include "base/open_folder.h"

#include <fcntl.h>

#include <cerrno>
#include <string>

UniqueFd OpenFolder(int at, std::string_view path) {
  const std::string folder = path.empty() ? std::string(".") : std::string(path);
  UniqueFd fd(::openat(at, folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // A folder that may not be listed can still be worked in.
  if (!fd.valid() && errno == EACCES)
    fd.reset(::openat(at, folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  return fd;
}
