/*
 * Supplies the time and pauses through one replaceable pair of functions, the system's by default.
 */
#include "engine/engine_clock.h"

#include <cerrno>

namespace {

EngineClock SystemClock() {
  return EngineClock{[] {
                       timespec now{};
                       ::clock_gettime(CLOCK_REALTIME, &now);
                       return now;
                     },
                     [](std::chrono::milliseconds ms) {
                       // 1500 ms becomes 1 s and 500,000,000 ns.
                       timespec pause{static_cast<time_t>(ms.count() / 1000),
                                      static_cast<long>((ms.count() % 1000) * 1'000'000L)};
                       // A signal leaves the unslept time in pause, so the retry sleeps only the
                       // rest.
                       while (::nanosleep(&pause, &pause) != 0 && errno == EINTR) {
                       }
                     }};
}

EngineClock& Current() {
  static EngineClock clock = SystemClock();
  return clock;
}

}  // namespace

const EngineClock& TheEngineClock() {
  return Current();
}

void SetEngineClock(EngineClock clock) {
  // A clock lacking either function brings back the system clock.
  Current() = clock.now && clock.pause ? std::move(clock) : SystemClock();
}
