/*
 * Holds the one clock in a static built on first use; setting it assigns in place, so references
 * already handed out read the new one.
 */
#include "engine/engine_clock.h"

#include <thread>
#include <utility>

#include "base/file_status.h"

namespace {

EngineClock SystemClock() {
  return EngineClock{NowAsFileTime,
                     [](std::chrono::milliseconds ms) { std::this_thread::sleep_for(ms); }};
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
  Current() = clock.now && clock.pause ? std::move(clock) : SystemClock();
}
