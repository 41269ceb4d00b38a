/*
 * Gives each new file a name that carries its writer's process id, and later reads that id back
 * from directory entries to find files whose writer is gone. NameBeside builds the name and
 * WriterOf takes it apart, so a change to the format must be made in both, or leftovers are no
 * longer recognised. CreateFileBeside leaves it to the file system to refuse a name already taken.
 */
#include "engine/temp_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string_view>

namespace {

constexpr std::string_view kSuffix = ".tmp";

bool AllDigits(std::string_view s) {
  // Nine digits at most keep the sum in WriterOf within a 32-bit pid_t: 999999999 fits, ten digits
  // might not.
  if (s.empty() || s.size() > 9) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// The writer's process id of a name ".<name>.<pid>.<n>.tmp", or 0 when it is not one.
pid_t WriterOf(std::string_view name) {
  if (name.size() < 2 || name[0] != '.' || name.size() <= kSuffix.size() ||
      name.substr(name.size() - kSuffix.size()) != kSuffix)
    return 0;
  name.remove_suffix(kSuffix.size());
  // Taken apart from the right, because the base name may hold dots itself: ".A.DB.123.0.tmp"
  // gives counter 0, then process id 123.
  const std::size_t counterDot = name.rfind('.');
  if (counterDot == std::string_view::npos || !AllDigits(name.substr(counterDot + 1))) return 0;
  name = name.substr(0, counterDot);
  const std::size_t pidDot = name.rfind('.');
  if (pidDot == std::string_view::npos || pidDot == 0) return 0;
  const std::string_view pid = name.substr(pidDot + 1);
  if (!AllDigits(pid)) return 0;
  pid_t value = 0;
  for (char c : pid) value = value * 10 + (c - '0');
  return value;
}

}  // namespace

std::string NameBeside(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  const auto slash = path.rfind('/');
  const std::string prefix = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  return prefix + "." + base + "." + std::to_string(::getpid()) + "." + std::to_string(counter++) +
         std::string(kSuffix);
}

int CreateFileBeside(const std::string& path, std::string& temp) {
  if (path.empty() || path.back() == '/') {
    errno = EINVAL;
    return -1;
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = NameBeside(path);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // Only a taken name is worth another try, with the next counter value; other errors go
    // straight to the caller in errno.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

void RemoveStaleFilesBeside(const std::string& dir) {
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return;
  const pid_t self = ::getpid();
  while (const dirent* entry = ::readdir(d)) {
    const pid_t writer = WriterOf(entry->d_name);
    // Besides marking foreign names, 0 must not reach kill, where it means the whole process
    // group. This process's own files may still be in use.
    if (writer <= 0 || writer == self) continue;
    if (::kill(writer, 0) == 0 || errno != ESRCH) continue;  // it runs (or is not ours to ask)
    const std::string path = dir == "." ? std::string(entry->d_name) : dir + "/" + entry->d_name;
    ::unlink(path.c_str());
  }
  ::closedir(d);
}
