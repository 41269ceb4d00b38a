/*
 * Changes the working folder through a descriptor opened on it; a failure leaves the path and the
 * system's message in error.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/current_folder_system.h"
#include "base/file_descriptor.h"

bool MakeCurrentFolder(const std::string& dir, std::string& error) {
  UniqueFd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid() || ::fchdir(fd.get()) != 0) {
    error = dir + ": " + std::strerror(errno);
    return false;
  }
  return true;
}
