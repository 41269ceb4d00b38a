/*
 * Builds and runs a one-line message box centred on the screen. OpenMessageWindow measures the
 * texts, builds the dialog and stores it with its width; MessageBox then adds the button, draws,
 * waits for a closing command and destroys the window.
 */
#include "core/message_box.h"

#include <memory>
#include <string>

#include "kit/dialog.h"
#include "kit/kit.h"
#include "kit/screen.h"

namespace {

// The one message window; it exists only inside MessageBox.
std::unique_ptr<Dialog> g_messageWindow;
// Set together with g_messageWindow; MessageBox needs it to centre the button.
int g_messageWidth = 0;

}  // namespace

bool OpenMessageWindow(std::string_view title, std::string_view message) {
  g_messageWindow.reset();
  std::string t(title), m(message);
  if (!t.empty()) t = " " + t + " ";
  if (!m.empty()) m = " " + m + " ";

  // The width is the longest of 8, the padded title and the padded message.
  int w = 8;
  if (static_cast<int>(t.size()) > w) w = static_cast<int>(t.size());
  if (static_cast<int>(m.size()) > w) w = static_cast<int>(m.size());
  if (w > ScreenWidth() - 2) {
    TheKit().Beep();
    return false;
  }
  // On an 80 by 25 screen a box 20 wide gets x = 31 and y = 11, so it covers columns 31 to 50 and
  // rows 11 to 15.
  const int x = (ScreenWidth() - w) / 2 + 1;
  const int y = (ScreenHeight() - 5) / 2 + 1;

  Created<Dialog> box = Dialog::Create(Rect::At(x, y, Size{w, 5}), SharedColors, DialogColors);
  if (!box) {
    TheKit().Beep();
    return false;
  }
  box->SetFrame(kDefaultFrame);
  box->AddShadow();
  if (!t.empty()) box->SetTitle(t, TitleEdge::kTop);
  if (!m.empty()) box->AddCenteredText(m, 2);
  if (box->ErrorStatus() != 0) {
    TheKit().Beep();
    return false;
  }
  g_messageWindow = box.Take();
  g_messageWidth = w;
  return true;
}

void MessageBox(std::string_view title, std::string_view message) {
  if (!OpenMessageWindow(title, message)) return;
  g_messageWindow->AddPushButton({.label = "&OK",
                                  .at = {4, (g_messageWidth - 6) / 2 + 1},
                                  .width = 6,
                                  .command = kCmdSelect,
                                  .isDefault = true});
  g_messageWindow->Draw();
  // Enter, the button, Esc and the right button close it; Help leaves it open.
  g_messageWindow->ProcessUntil({kCmdSelect, kCmdQuit});
  g_messageWindow.reset();  // erases it: the screen under it comes back
}
