/*
 * Splits a marked label into its text and hot key position, paints the two in their own colours,
 * and tests screen cells against a rectangle given inside a dialog.
 */
#include "kit/control.h"

#include "kit/backend.h"
#include "kit/dialog.h"

HotkeyLabel HotkeyLabel::Parse(std::string_view label) {
  HotkeyLabel out;
  for (std::size_t i = 0; i < label.size(); ++i) {
    // "Save &As" gives the text "Save As" with hotPos 5. Only the first marked character becomes
    // the hot key, and a '&' at the very end is kept as text.
    if (label[i] == '&' && i + 1 < label.size()) {
      ++i;
      if (label[i] != '&' && out.hotPos < 0) out.hotPos = static_cast<int>(out.text.size());
    }
    out.text.push_back(label[i]);
  }
  return out;
}

unsigned char HotkeyLabel::Hotkey() const {
  if (hotPos < 0) return 0;
  return UpperAscii(static_cast<unsigned char>(text[static_cast<std::size_t>(hotPos)]));
}

void PaintLabel(Dialog& dialog, int row, int col, const HotkeyLabel& label, std::uint8_t attr,
                std::uint8_t hotAttr) {
  dialog.WriteText(row, col, label.text, attr);
  if (label.hotPos >= 0) {
    dialog.WriteText(row, col + label.hotPos,
                     std::string_view(label.text).substr(static_cast<std::size_t>(label.hotPos), 1),
                     hotAttr);
  }
}

bool HitRect(const Dialog& dialog, int row, int col, int row1, int col1, int row2, int col2) {
  // Screen positions become positions inside the dialog, from 1: with Y1 at 5, screen row 7 is row
  // 3.
  const int r = row - dialog.Y1() + 1;
  const int c = col - dialog.X1() + 1;
  return r >= row1 && r <= row2 && c >= col1 && c <= col2;
}
