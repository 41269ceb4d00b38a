/*
 * Makes a file and waits until something else removes it, checking every 10 ms. It gives up after
 * 1000 checks, about ten seconds, and returns at once when the file cannot be made.
 */
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include "base/test_hold_system.h"

namespace {

constexpr int kMostChecks = 1000;
constexpr long kCheckNanoseconds = 10 * 1000 * 1000;

}  // namespace

void MakeFileAndAwaitItsRemoval(const char* file) {
  const int fd = ::open(file, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  ::close(fd);
  for (int i = 0; i < kMostChecks && ::access(file, F_OK) == 0; ++i) {
    const struct timespec pause = {0, kCheckNanoseconds};
    ::nanosleep(&pause, nullptr);
  }
}
