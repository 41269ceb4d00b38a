// The time the engine reads and the pauses it takes, in one place: the wall clock that tells a
// table file changed a moment ago from one that has been still, and the pause before a file
// found changing while it was read is read again. The system's clock and sleep serve unless a
// test sets its own, so that it drives both and never waits.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

struct EngineClock {
  // The time in nanoseconds since 1970, as the file times count (base/file_status.h).
  std::function<std::int64_t()> now;
  std::function<void(std::chrono::milliseconds)> pause;  // waits that long
};

// The clock in use.
const EngineClock& TheEngineClock();
// Takes clock for the engine (both of its parts given); an EngineClock with an empty part
// brings the system's back.
void SetEngineClock(EngineClock clock);
