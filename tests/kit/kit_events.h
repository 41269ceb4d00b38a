// Events as the input tests write and compare them: the mouse events by kind, and a list of
// events as text, so that a failing case says what came.
#pragma once

#include <string>
#include <vector>

#include "kit/backend.h"

inline Event Press(int row, int col) {
  return Event::Mouse(EventType::kMouseLeftPress, row, col);
}
inline Event Release(int row, int col) {
  return Event::Mouse(EventType::kMouseLeftRelease, row, col);
}
inline Event Drag(int row, int col) {
  return Event::Mouse(EventType::kMouseLeftDrag, row, col);
}
inline Event Right(int row, int col) {
  return Event::Mouse(EventType::kMouseRightPress, row, col);
}
inline Event Both(int row, int col) {
  return Event::Mouse(EventType::kMouseBothPress, row, col);
}
inline Event K(KeyCode key) {
  return Event::Key(key);
}

inline std::string Describe(const std::vector<Event>& events) {
  std::string text;
  for (const Event& e : events) {
    if (!text.empty()) text += ", ";
    if (e.type == EventType::kKey) {
      text += "key " + std::to_string(e.key);
    } else {
      text += "mouse " + std::to_string(static_cast<int>(e.type)) + " at " + std::to_string(e.row) +
              "," + std::to_string(e.col);
    }
  }
  return text.empty() ? "nothing" : text;
}
