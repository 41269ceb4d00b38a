#include "base/current_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/file_descriptor.h"

namespace {

// The folder the run was moved into, as it was named.
std::string& EnteredFolder() {
  static std::string entered;
  return entered;
}

}  // namespace

bool EnterFolder(const std::string& dir, std::string& error) {
  if (dir.empty()) {
    error = "a folder is needed";
    return false;
  }
  // Opened for reading first: a folder that cannot be listed cannot be searched for the
  // tables, whose names are matched in any letter case.
  UniqueFd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid() || ::fchdir(fd.get()) != 0) {
    error = dir + ": " + std::strerror(errno);
    return false;
  }
  EnteredFolder() = dir;
  return true;
}

std::string ShownFolder(const std::string& dir) {
  if (!dir.empty() && dir != ".") return dir;
  return EnteredFolder().empty() ? "." : EnteredFolder();
}
