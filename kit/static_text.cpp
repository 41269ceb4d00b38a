/*
 * Paints fixed text and boxes into the dialog's inside cells, in coordinates that count from 1
 * there and with the dialog's current colours.
 */
#include "kit/static_text.h"

#include "kit/dialog.h"
#include "kit/window.h"

void StaticText::Paint(Dialog& dialog, bool focused) {
  (void)focused;
  dialog.WriteText(row_, col_, text_, Attr(dialog.DialogColorsInUse().prompt));
}

void LineBox::Paint(Dialog& dialog, bool focused) {
  (void)focused;
  const FrameChars& f = kSingleLineFrame;
  const std::uint8_t a = Attr(dialog.DialogColorsInUse().box);
  constexpr CellKind d = CellKind::kDrawing;
  // The edges leave out the corner cells, which are written last. Drawing cells keep the lines as
  // lines in every text code page.
  for (int c = col1_ + 1; c < col2_; ++c) {
    dialog.FillInside(row1_, c, 1, f.top, a, d);
    dialog.FillInside(row2_, c, 1, f.bottom, a, d);
  }
  for (int r = row1_ + 1; r < row2_; ++r) {
    dialog.FillInside(r, col1_, 1, f.left, a, d);
    dialog.FillInside(r, col2_, 1, f.right, a, d);
  }
  dialog.FillInside(row1_, col1_, 1, f.topLeft, a, d);
  dialog.FillInside(row1_, col2_, 1, f.topRight, a, d);
  dialog.FillInside(row2_, col1_, 1, f.bottomLeft, a, d);
  dialog.FillInside(row2_, col2_, 1, f.bottomRight, a, d);
}
