/*
 * Ties each box to a bool owned elsewhere through a stored pointer, so those bools must outlive
 * the control. Clicks and hot keys reach Pick through the base class, Space through HandleKey.
 * Marker reads the same pointers, so the next paint shows the new state.
 */
#include "kit/check_boxes.h"

#include "kit/dialog.h"

namespace {

std::vector<std::string> LabelsOf(const std::vector<CheckBoxItem>& boxes) {
  std::vector<std::string> labels;
  for (const CheckBoxItem& b : boxes) labels.push_back(b.label);
  return labels;
}

}  // namespace

CheckBoxes::CheckBoxes(const ClusterOptions& layout, const std::vector<CheckBoxItem>& boxes)
    : Cluster(layout, LabelsOf(boxes)) {
  for (const CheckBoxItem& b : boxes) values_.push_back(b.value);
}

void CheckBoxes::Pick(int index) {
  if (index < 1 || index > Count()) return;
  cursor_ = index;
  // A box with no bool still takes the cursor but stays "[ ]".
  bool* v = values_[static_cast<std::size_t>(index - 1)];
  if (v != nullptr) *v = !*v;
}

std::string CheckBoxes::Marker(int index) const {
  const bool* v = values_[static_cast<std::size_t>(index - 1)];
  return (v != nullptr && *v) ? "[X]" : "[ ]";
}

Reply CheckBoxes::HandleKey(KeyCode key, CommandCode dialogCommand) {
  const int n = Count();
  if (n == 0) return Reply::Unused();
  if (key == CharKey(' ')) {
    Pick(cursor_);
    return Reply::Used();
  }
  // At the first box Up stays unused, so the caller can act on it.
  if (dialogCommand == kCmdUp && cursor_ > 1) {
    --cursor_;
    return Reply::Used();
  }
  if (dialogCommand == kCmdDown && cursor_ < n) {
    ++cursor_;
    return Reply::Used();
  }
  return Reply::Unused();
}
