// What the screen backend is on every system; the rest is each system's (terminal_backend.cpp,
// console_backend.cpp).
#include "kit/backend/screen_backend.h"

#include <cstdlib>

#include "kit/backend/too_small_screen.h"

namespace {

// The backend stopped at exit, not owned: StopAtExit sets it, and ForgetAtExit must clear it
// before the object goes away.
ScreenBackend* activeBackend = nullptr;

void StopActiveBackend() {
  if (activeBackend != nullptr) activeBackend->Stop();
}

}  // namespace

bool ScreenBackend::Running() const {
  return running_;
}

const std::string& ScreenBackend::StartProblem() const {
  return problem_;
}

bool ScreenBackend::HasColors() const {
  return colors_;
}

bool ScreenBackend::HasMouse() const {
  return mouse_;
}

void ScreenBackend::DiscardMouseEvents() {
  std::erase_if(queue_, [](const Event& e) { return e.IsMouse(); });
}

// Events keep their order. While the screen is too small, the first leaving key ends the program
// inside this loop, since LeaveTooSmall does not return; other events are dropped, not kept for
// later.
void ScreenBackend::QueueEvents(const std::vector<Event>& events, bool tooSmall) {
  for (const Event& e : events) {
    if (!tooSmall) {
      queue_.push_back(e);
    } else if (LeavesTooSmallScreen(e)) {
      LeaveTooSmall();
    }
  }
}

bool ScreenBackend::TakeQueued(Event& event) {
  if (queue_.empty()) return false;
  event = queue_.front();
  queue_.pop_front();
  return true;
}

void ScreenBackend::StopAtExit() {
  // The static initializer registers the handler once per process; later calls only change which
  // backend it stops.
  static const bool registered = std::atexit(StopActiveBackend) == 0;
  (void)registered;
  activeBackend = this;
}

void ScreenBackend::ForgetAtExit() {
  if (activeBackend == this) activeBackend = nullptr;
}
