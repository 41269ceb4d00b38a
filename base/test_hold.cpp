#include "base/test_hold.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr int kMostChecks = 1000;
constexpr long kCheckNanoseconds = 10 * 1000 * 1000;

}  // namespace

void HoldForTest(const char* step) {
  const char* setting = std::getenv("SR_TEST_HOLD");
  if (setting == nullptr) return;
  const std::size_t length = std::strlen(step);
  if (std::strncmp(setting, step, length) != 0 || setting[length] != ':') return;
  const char* file = setting + length + 1;
  const int fd = ::open(file, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  ::close(fd);
  for (int i = 0; i < kMostChecks && ::access(file, F_OK) == 0; ++i) {
    const struct timespec pause = {0, kCheckNanoseconds};
    ::nanosleep(&pause, nullptr);
  }
}
