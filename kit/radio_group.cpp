#include "kit/radio_group.h"

#include <algorithm>

RadioGroup::RadioGroup(std::string_view prompt, int promptRow, int promptCol,
                       const std::vector<std::string>& labels, int row, int col, int width,
                       int height, std::uint16_t& value)
    : Cluster(prompt, promptRow, promptCol, labels, row, col, width, height), value_(value) {
  Load();
}

void RadioGroup::Load() {
  const int n = Count();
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

Control::Result RadioGroup::HandleKey(KeyCode key, CommandCode dialogCommand, CommandCode& out) {
  (void)out;
  const int n = Count();
  if (n == 0) return Result::kUnused;
  switch (dialogCommand) {
    case kCmdUp:
      Pick(cursor_ - 1);
      return Result::kUsed;
    case kCmdDown:
      Pick(cursor_ + 1);
      return Result::kUsed;
    case kCmdHome:
      Pick(1);
      return Result::kUsed;
    case kCmdEnd:
      Pick(n);
      return Result::kUsed;
    case kCmdLeft:
      if (Columns() == 1) return Result::kUnused;
      Pick(cursor_ - height_ >= 1 ? cursor_ - height_ : cursor_);
      return Result::kUsed;
    case kCmdRight:
      if (Columns() == 1) return Result::kUnused;
      Pick(cursor_ + height_ <= n ? cursor_ + height_ : cursor_);
      return Result::kUsed;
    default:
      break;
  }
  if (key == CharKey(' ')) {
    Pick(cursor_);
    return Result::kUsed;
  }
  return Result::kUnused;
}
