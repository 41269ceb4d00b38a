#include "kit/backend/headless_backend.h"

void HeadlessBackend::Push(const Event& event) {
  script_.push_back(Step{event, nullptr});
}

void HeadlessBackend::PushText(std::string_view text) {
  for (char c : text) PushKey(CharKey(static_cast<unsigned char>(c)));
}

void HeadlessBackend::PushCheck(std::function<void()> check) {
  script_.push_back(Step{Event{}, std::move(check)});
}

void HeadlessBackend::Present(const ScreenGrid& screen) {
  shown_ = screen;
  ++presents_;
}

bool HeadlessBackend::NextEvent(Event& event) {
  while (!script_.empty()) {
    Step step = std::move(script_.front());
    script_.pop_front();
    if (step.check) {
      step.check();
      continue;
    }
    event = step.event;
    return true;
  }
  return false;
}

// Scripted events stand for what the user does later, not for events already queued, so
// nothing is dropped here.
void HeadlessBackend::DiscardMouseEvents() {}
