/*
 * Lays items out in columns filled from top to bottom, paints them, and turns clicks and hot keys
 * into calls of the derived class's Pick. Painting and hit testing share ItemRow and ItemCol, so
 * the cells drawn are the cells that react. Items count from 1; ItemAt returns 0 for none.
 */
#include "kit/cluster.h"

#include <algorithm>

#include "kit/dialog.h"

// The height is at least 1 because Columns and the item positions divide by it.
Cluster::Cluster(const ClusterOptions& layout, const std::vector<std::string>& labels)
    : height_(std::max(layout.column.height, 1)),
      prompt_(HotkeyLabel::Parse(layout.prompt)),
      promptRow_(layout.promptAt.row),
      promptCol_(layout.promptAt.col),
      row_(layout.at.row),
      col_(layout.at.col),
      width_(layout.column.width) {
  for (const std::string& l : labels) labels_.push_back(HotkeyLabel::Parse(l));
}

int Cluster::Columns() const {
  const int n = Count();
  // Rounds up: 7 items at height 3 give (7 + 2) / 3 = 3 columns.
  return n == 0 ? 1 : (n + height_ - 1) / height_;
}

void Cluster::Paint(Dialog& dialog, bool focused) {
  const DialogColorSet& dc = dialog.DialogColorsInUse();
  const std::uint8_t pa = Attr(dc.prompt);
  PaintLabel(dialog, promptRow_, promptCol_, prompt_, pa,
             static_cast<std::uint8_t>((pa & 0xF0) | (Attr(dc.promptSelectChar) & 0x0F)));
  for (int i = 1; i <= Count(); ++i) {
    const int r = ItemRow(i);
    const int c = ItemCol(i);
    const std::uint8_t attr = Attr(focused && i == cursor_ ? dc.clusterFocused : dc.cluster);
    // Keeps the item's background and takes only the letter's foreground: 0x1F with 0x3E gives
    // 0x1E.
    const std::uint8_t hot =
        static_cast<std::uint8_t>((attr & 0xF0) | (Attr(dc.clusterSelectChar) & 0x0F));
    dialog.FillInside(r, c, width_, ' ', attr);
    dialog.WriteText(r, c, Marker(i), attr, CellKind::kDrawing);
    HotkeyLabel label = labels_[static_cast<std::size_t>(i - 1)];
    // Three marker cells and a blank come first, so width 12 leaves 8 for the label. Only this
    // copy is cut; the hot key still works when its letter is not shown.
    const int room = width_ - 4;
    if (static_cast<int>(label.text.size()) > room) {
      label.text.resize(static_cast<std::size_t>(std::max(room, 0)));
      if (label.hotPos >= room) label.hotPos = -1;
    }
    PaintLabel(dialog, r, c + 4, label, attr, hot);
  }
}

int Cluster::ItemAt(const Dialog& dialog, int row, int col) const {
  for (int i = 1; i <= Count(); ++i) {
    const int r = ItemRow(i);
    const int c = ItemCol(i);
    if (HitRect(dialog, row, col, r, c, r, c + width_ - 1)) return i;
  }
  return 0;
}

Reply Cluster::HandleMouse(const Dialog& dialog, const Event& event) {
  if (event.type != EventType::kMouseLeftPress) return Reply::Unused();
  const int i = ItemAt(dialog, event.row, event.col);
  if (i > 0) Pick(i);
  // A press that hits no item, such as one on the prompt, still counts as used.
  return Reply::Used();
}

bool Cluster::Hit(const Dialog& dialog, int row, int col) const {
  if (ItemAt(dialog, row, col) > 0) return true;
  const int len = static_cast<int>(prompt_.text.size());
  return len > 0 &&
         HitRect(dialog, row, col, promptRow_, promptCol_, promptRow_, promptCol_ + len - 1);
}

Reply Cluster::HandleHotkey(unsigned char key) {
  if (key == 0) return Reply::Unused();
  // The prompt wins over an item with the same key, and among items the first match wins.
  if (key == prompt_.Hotkey()) return Reply::Used();
  for (int i = 1; i <= Count(); ++i) {
    if (labels_[static_cast<std::size_t>(i - 1)].Hotkey() == key) {
      Pick(i);
      return Reply::Used();
    }
  }
  return Reply::Unused();
}
