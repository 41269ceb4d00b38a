/*
 * Builds a five-row box as wide as its longer text, centres it and runs it until the user closes
 * it. Failures end in a beep and a null pointer, which MessageBox takes as nothing to show.
 */
#include "core/message_box.h"

#include <memory>
#include <string>

#include "kit/dialog.h"
#include "kit/kit.h"
#include "kit/screen.h"

std::unique_ptr<Dialog> OpenMessageWindow(std::string_view title, std::string_view message) {
  std::string t(title), m(message);
  if (!t.empty()) t = " " + t + " ";
  if (!m.empty()) m = " " + m + " ";

  int w = 8;
  if (static_cast<int>(t.size()) > w) w = static_cast<int>(t.size());
  if (static_cast<int>(m.size()) > w) w = static_cast<int>(m.size());
  // The width includes the blanks added on both sides: on 80 columns the limit is 78, so a text of
  // 76 characters still fits.
  if (w > ScreenWidth() - 2) {
    TheKit().Beep();
    return nullptr;
  }
  // Positions count from 1: a box 20 wide on 80 columns starts at column 31 and ends at 50, with
  // 30 free on each side.
  const int x = (ScreenWidth() - w) / 2 + 1;
  const int y = (ScreenHeight() - 5) / 2 + 1;

  Created<Dialog> box = Dialog::Create(Rect::At(Pos{y, x}, Size{w, 5}), SharedColors, DialogColors);
  if (!box) {
    TheKit().Beep();
    return nullptr;
  }
  box->SetFrame(kDefaultFrame);
  box->AddShadow();
  if (!t.empty()) box->SetTitle(t, TitleEdge::kTop);
  if (!m.empty()) box->AddCenteredText(m, 2);
  if (box->ErrorStatus() != 0) {
    TheKit().Beep();
    return nullptr;
  }
  return box.Take();
}

void MessageBox(std::string_view title, std::string_view message) {
  const std::unique_ptr<Dialog> box = OpenMessageWindow(title, message);
  if (!box) return;
  // The minimum width of 8 leaves this 6-wide button one column on each side.
  box->AddPushButton({.label = "&OK",
                      .at = {4, (box->Width() - 6) / 2 + 1},
                      .width = 6,
                      .command = kCmdSelect,
                      .isDefault = true});
  box->Draw();
  // Enter, the button, Esc and the right button close it; Help leaves it open. Its end erases
  // it: the screen under it comes back.
  box->ProcessUntil({kCmdSelect, kCmdQuit});
}
