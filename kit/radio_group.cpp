#include "kit/radio_group.h"

#include <algorithm>

#include "kit/dialog.h"

RadioGroup::RadioGroup(std::string_view prompt, int promptRow, int promptCol,
                       const std::vector<std::string>& labels, int row, int col, int width,
                       int height, std::uint16_t& value)
    : prompt_(HotkeyLabel::Parse(prompt)),
      promptRow_(promptRow),
      promptCol_(promptCol),
      row_(row),
      col_(col),
      width_(width),
      height_(std::max(height, 1)),
      value_(value) {
  for (const std::string& l : labels) items_.push_back(HotkeyLabel::Parse(l));
  Load();
}

int RadioGroup::Columns() const {
  const int n = static_cast<int>(items_.size());
  return n == 0 ? 1 : (n + height_ - 1) / height_;
}

void RadioGroup::Load() {
  const int n = static_cast<int>(items_.size());
  cursor_ = (value_ >= 1 && value_ <= n) ? value_ : 1;
}

void RadioGroup::Select(int index) {
  const int n = static_cast<int>(items_.size());
  if (n == 0) return;
  cursor_ = std::clamp(index, 1, n);
  value_ = static_cast<std::uint16_t>(cursor_);
}

void RadioGroup::Paint(Dialog& dialog, bool focused) {
  const DialogColorSet& dc = dialog.DialogColorsInUse();
  const std::uint8_t pa = Attr(dc.prompt);
  PaintLabel(dialog, promptRow_, promptCol_, prompt_, pa,
             static_cast<std::uint8_t>((pa & 0xF0) | (Attr(dc.promptSelectChar) & 0x0F)));
  for (int i = 1; i <= static_cast<int>(items_.size()); ++i) {
    const int r = row_ + (i - 1) % height_;
    const int c = col_ + ((i - 1) / height_) * width_;
    const std::uint8_t attr = Attr(focused && i == cursor_ ? dc.clusterFocused : dc.cluster);
    const std::uint8_t hot =
        static_cast<std::uint8_t>((attr & 0xF0) | (Attr(dc.clusterSelectChar) & 0x0F));
    dialog.FillInside(r, c, width_, ' ', attr);
    std::string mark = i == value_ ? "(\x07)" : "( )";
    dialog.WriteText(r, c, mark, attr);
    HotkeyLabel label = items_[static_cast<std::size_t>(i - 1)];
    const int room = width_ - 4;
    if (static_cast<int>(label.text.size()) > room) {
      label.text.resize(static_cast<std::size_t>(std::max(room, 0)));
      if (label.hotPos >= room) label.hotPos = -1;
    }
    PaintLabel(dialog, r, c + 4, label, attr, hot);
  }
}

Control::Result RadioGroup::HandleKey(KeyCode key, CommandCode dialogCommand, CommandCode& out) {
  (void)out;
  const int n = static_cast<int>(items_.size());
  if (n == 0) return Result::kUnused;
  switch (dialogCommand) {
    case kCmdUp:
      Select(cursor_ - 1);
      return Result::kUsed;
    case kCmdDown:
      Select(cursor_ + 1);
      return Result::kUsed;
    case kCmdHome:
      Select(1);
      return Result::kUsed;
    case kCmdEnd:
      Select(n);
      return Result::kUsed;
    case kCmdLeft:
      if (Columns() == 1) return Result::kUnused;
      Select(cursor_ - height_ >= 1 ? cursor_ - height_ : cursor_);
      return Result::kUsed;
    case kCmdRight:
      if (Columns() == 1) return Result::kUnused;
      Select(cursor_ + height_ <= n ? cursor_ + height_ : cursor_);
      return Result::kUsed;
    default:
      break;
  }
  if (key == CharKey(' ')) {
    Select(cursor_);
    return Result::kUsed;
  }
  return Result::kUnused;
}

int RadioGroup::ItemAt(const Dialog& dialog, int row, int col) const {
  for (int i = 1; i <= static_cast<int>(items_.size()); ++i) {
    const int r = row_ + (i - 1) % height_;
    const int c = col_ + ((i - 1) / height_) * width_;
    if (HitRect(dialog, row, col, r, c, r, c + width_ - 1)) return i;
  }
  return 0;
}

Control::Result RadioGroup::HandleMouse(const Dialog& dialog, const Event& event,
                                        CommandCode& out) {
  (void)out;
  if (event.type != EventType::kMouseLeftPress) return Result::kUnused;
  const int i = ItemAt(dialog, event.row, event.col);
  if (i > 0) Select(i);
  return Result::kUsed;
}

bool RadioGroup::Hit(const Dialog& dialog, int row, int col) const {
  if (ItemAt(dialog, row, col) > 0) return true;
  const int len = static_cast<int>(prompt_.text.size());
  return len > 0 &&
         HitRect(dialog, row, col, promptRow_, promptCol_, promptRow_, promptCol_ + len - 1);
}

Control::Result RadioGroup::HandleHotkey(unsigned char key, CommandCode& out) {
  (void)out;
  if (key == 0) return Result::kUnused;
  if (key == prompt_.Hotkey()) return Result::kUsed;
  for (int i = 1; i <= static_cast<int>(items_.size()); ++i) {
    if (items_[static_cast<std::size_t>(i - 1)].Hotkey() == key) {
      Select(i);
      return Result::kUsed;
    }
  }
  return Result::kUnused;
}
