// HeadlessBackend: the backend of the tests. Events come from a script queued beforehand;
// when the script is exhausted NextEvent gives false, so every run returns with Error (5) and no
// test can hang. It records the beeps and keeps what each Present showed.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/backend.h"
#include "kit/screen.h"

class HeadlessBackend : public Backend {
 public:
  explicit HeadlessBackend(bool hasColors = true, bool hasMouse = true)
      : hasColors_(hasColors), hasMouse_(hasMouse) {}

  // --- the script ---
  void Push(const Event& event);
  void PushKey(KeyCode key) { Push(Event::Key(key)); }
  // Each byte of text as a character key.
  void PushText(std::string_view text);
  void PushMouse(EventType type, int row, int col) { Push(Event::Mouse(type, row, col)); }
  // Runs `check` when the script reaches this point (after the screen was presented), before
  // the next event is handed out; a test asserts there on what is on the screen mid-run.
  void PushCheck(std::function<void()> check);
  std::size_t Pending() const { return script_.size(); }

  // --- what happened ---
  int BeepCount() const { return beeps_; }
  int PresentCount() const { return presents_; }
  // The screen as last presented.
  const ScreenGrid& Shown() const { return shown_; }
  Cell ShownAt(int row, int col) const { return shown_.At(row, col); }
  std::string ShownRow(int row) const { return shown_.RowText(row); }

  // --- Backend ---
  void Present(const ScreenGrid& screen) override;
  bool NextEvent(Event& event) override;
  void Beep() override { ++beeps_; }
  bool HasColors() const override { return hasColors_; }
  bool HasMouse() const override { return hasMouse_; }
  void DiscardMouseEvents() override;

 private:
  struct Step {
    Event event;
    std::function<void()> check;
  };
  std::deque<Step> script_;
  bool hasColors_;
  bool hasMouse_;
  int beeps_ = 0;
  int presents_ = 0;
  ScreenGrid shown_;
};
