/*
 * Reads the time bound from the environment at each call; both functions judge it by BoundSeconds,
 * so a non-empty setting that falls back to the default is also one that gets a message.
 */
#include "output/print_command.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "base/rounding.h"

namespace {

constexpr std::chrono::milliseconds kDefaultBound{30000};

constexpr const char* kTimeoutSetting = "PRINT_COMMAND_TIMEOUT";
constexpr double kLeastBoundSeconds = 0.001;
constexpr double kMostBoundSeconds = 86400;

// The seconds of a usable setting, or a negative number.
double BoundSeconds(const char* value) {
  char* end = nullptr;
  errno = 0;
  const double seconds = std::strtod(value, &end);
  // Text after the number, as in "30s", is refused; NaN needs the isfinite test, since both range
  // comparisons are false for it.
  if (end == value || *end != '\0' || errno == ERANGE || !std::isfinite(seconds) ||
      seconds < kLeastBoundSeconds || seconds > kMostBoundSeconds)
    return -1;
  return seconds;
}

}  // namespace

std::chrono::milliseconds PrintCommandTimeout() {
  const char* value = std::getenv(kTimeoutSetting);
  if (value == nullptr || *value == '\0') return kDefaultBound;
  const double seconds = BoundSeconds(value);
  if (seconds < 0) return kDefaultBound;
  // 2.5 gives 2500 ms; the least setting, 0.001, gives 1 ms, so an accepted one never becomes 0.
  return std::chrono::milliseconds(static_cast<long long>(RoundNonNegative(seconds * 1000)));
}

std::string PrintCommandTimeoutProblem() {
  const char* value = std::getenv(kTimeoutSetting);
  if (value == nullptr || *value == '\0' || BoundSeconds(value) >= 0) return std::string();
  return std::string(kTimeoutSetting) + "=" + value +
         " is not a time for a print command: it takes seconds from 0.001 to 86400";
}
