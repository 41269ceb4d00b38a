#include "kit/check_boxes.h"

#include <algorithm>

CheckBoxes::CheckBoxes(std::string_view prompt, int promptRow, int promptCol,
                       const std::vector<CheckBoxItem>& boxes, int row, int col, int width,
                       int height)
    : prompt_(HotkeyLabel::Parse(prompt)),
      promptRow_(promptRow),
      promptCol_(promptCol),
      row_(row),
      col_(col),
      width_(width),
      height_(std::max(height, 1)) {
  for (const CheckBoxItem& b : boxes) boxes_.push_back(Box{HotkeyLabel::Parse(b.label), b.value});
}

void CheckBoxes::Toggle(int index) {
  if (index < 1 || index > static_cast<int>(boxes_.size())) return;
  cursor_ = index;
  bool* v = boxes_[static_cast<std::size_t>(index - 1)].value;
  if (v != nullptr) *v = !*v;
}

void CheckBoxes::Paint(Dialog& dialog, bool focused) {
  const DialogColorSet& dc = dialog.DialogColorsInUse();
  const std::uint8_t pa = Attr(dc.prompt);
  PaintLabel(dialog, promptRow_, promptCol_, prompt_, pa,
             static_cast<std::uint8_t>((pa & 0xF0) | (Attr(dc.promptSelectChar) & 0x0F)));
  for (int i = 1; i <= static_cast<int>(boxes_.size()); ++i) {
    const Box& b = boxes_[static_cast<std::size_t>(i - 1)];
    const int r = row_ + (i - 1) % height_;
    const int c = col_ + ((i - 1) / height_) * width_;
    const std::uint8_t attr = Attr(focused && i == cursor_ ? dc.clusterFocused : dc.cluster);
    const std::uint8_t hot =
        static_cast<std::uint8_t>((attr & 0xF0) | (Attr(dc.clusterSelectChar) & 0x0F));
    dialog.FillInside(r, c, width_, ' ', attr);
    dialog.WriteText(r, c, (b.value != nullptr && *b.value) ? "[X]" : "[ ]", attr);
    HotkeyLabel label = b.label;
    const int room = width_ - 4;
    if (static_cast<int>(label.text.size()) > room) {
      label.text.resize(static_cast<std::size_t>(std::max(room, 0)));
      if (label.hotPos >= room) label.hotPos = -1;
    }
    PaintLabel(dialog, r, c + 4, label, attr, hot);
  }
}

Control::Result CheckBoxes::HandleKey(KeyCode key, CommandCode dialogCommand, CommandCode& out) {
  (void)out;
  const int n = static_cast<int>(boxes_.size());
  if (n == 0) return Result::kUnused;
  if (key == CharKey(' ')) {
    Toggle(cursor_);
    return Result::kUsed;
  }
  if (dialogCommand == kCmdUp && cursor_ > 1) {
    --cursor_;
    return Result::kUsed;
  }
  if (dialogCommand == kCmdDown && cursor_ < n) {
    ++cursor_;
    return Result::kUsed;
  }
  return Result::kUnused;
}

int CheckBoxes::ItemAt(const Dialog& dialog, int row, int col) const {
  for (int i = 1; i <= static_cast<int>(boxes_.size()); ++i) {
    const int r = row_ + (i - 1) % height_;
    const int c = col_ + ((i - 1) / height_) * width_;
    if (HitRect(dialog, row, col, r, c, r, c + width_ - 1)) return i;
  }
  return 0;
}

Control::Result CheckBoxes::HandleMouse(const Dialog& dialog, const Event& event,
                                        CommandCode& out) {
  (void)out;
  if (event.type != EventType::kMouseLeftPress) return Result::kUnused;
  const int i = ItemAt(dialog, event.row, event.col);
  if (i > 0) Toggle(i);
  return Result::kUsed;
}

bool CheckBoxes::Hit(const Dialog& dialog, int row, int col) const {
  if (ItemAt(dialog, row, col) > 0) return true;
  const int len = static_cast<int>(prompt_.text.size());
  return len > 0 &&
         HitRect(dialog, row, col, promptRow_, promptCol_, promptRow_, promptCol_ + len - 1);
}

Control::Result CheckBoxes::HandleHotkey(unsigned char key, CommandCode& out) {
  (void)out;
  if (key == 0) return Result::kUnused;
  if (key == prompt_.Hotkey()) return Result::kUsed;
  for (int i = 1; i <= static_cast<int>(boxes_.size()); ++i) {
    if (boxes_[static_cast<std::size_t>(i - 1)].label.Hotkey() == key) {
      Toggle(i);
      return Result::kUsed;
    }
  }
  return Result::kUnused;
}
