// Ageing a file for tests of what counts as left behind by a writer long gone.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <string>

// Sets the file's last change of content (and access) a minute back; a link itself, not what
// it names. False when that cannot be done.
inline bool MakeFileOld(const std::string& path) {
  struct timespec times[2];
  if (::clock_gettime(CLOCK_REALTIME, &times[0]) != 0) return false;
  times[0].tv_sec -= 60;
  times[1] = times[0];
  return ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}
