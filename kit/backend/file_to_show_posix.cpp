/*
 * Opens a path read-only through POSIX open.
 */
#include <fcntl.h>

#include "kit/backend/file_to_show.h"

int OpenFileToShow(const std::string& path) {
  // O_NONBLOCK stays set for later reads too.
  return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}
