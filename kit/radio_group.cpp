/*
 * Keeps a bound 1..n value and the cursor of a radio group in step. Load takes the cursor from the
 * value, and Pick, which every key handled here goes through, writes both, so moving the cursor
 * also selects.
 */
#include "kit/radio_group.h"

#include <algorithm>

RadioGroup::RadioGroup(const ClusterOptions& layout, const std::vector<std::string>& labels,
                       std::uint16_t& value)
    : Cluster(layout, labels), value_(value) {
  Load();
}

void RadioGroup::Load() {
  const int n = Count();
  // A value outside 1..n puts the cursor on 1 but stays unchanged, so no button is marked until
  // Pick runs.
  cursor_ = (value_ >= 1 && value_ <= n) ? value_ : 1;
}

void RadioGroup::Pick(int index) {
  const int n = Count();
  if (n == 0) return;
  cursor_ = std::clamp(index, 1, n);
  value_ = static_cast<std::uint16_t>(cursor_);
}

std::string RadioGroup::Marker(int index) const {
  return index == value_ ? "(\x07)" : "( )";
}

Reply RadioGroup::HandleKey(KeyCode key, CommandCode dialogCommand) {
  const int n = Count();
  if (n == 0) return Reply::Unused();
  switch (dialogCommand) {
    case kCmdUp:
      Pick(cursor_ - 1);
      return Reply::Used();
    case kCmdDown:
      Pick(cursor_ + 1);
      return Reply::Used();
    case kCmdHome:
      Pick(1);
      return Reply::Used();
    case kCmdEnd:
      Pick(n);
      return Reply::Used();
    case kCmdLeft:
      if (Columns() == 1) return Reply::Unused();
      // One column is height_ buttons: with height_ 4, cursor 6 goes to 2, while 3 has no
      // neighbour on the left and stays.
      Pick(cursor_ - height_ >= 1 ? cursor_ - height_ : cursor_);
      return Reply::Used();
    case kCmdRight:
      if (Columns() == 1) return Reply::Unused();
      Pick(cursor_ + height_ <= n ? cursor_ + height_ : cursor_);
      return Reply::Used();
    default:
      break;
  }
  if (key == CharKey(' ')) {
    Pick(cursor_);
    return Reply::Used();
  }
  return Reply::Unused();
}
