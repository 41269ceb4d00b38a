#include "core/message_box.h"

#include <memory>
#include <string>

#include "kit/dialog.h"
#include "kit/kit.h"
#include "kit/screen.h"

namespace {

// The one message window; it exists only inside MessageBox.
std::unique_ptr<Dialog> g_messageWindow;
int g_messageWidth = 0;
bool MessageDone = true;

}  // namespace

bool OpenMessageWindow(std::string_view title, std::string_view message) {
  MessageDone = true;
  g_messageWindow.reset();
  std::string t(title), m(message);
  if (!t.empty()) t = " " + t + " ";
  if (!m.empty()) m = " " + m + " ";

  int w = 8;
  if (static_cast<int>(t.size()) > w) w = static_cast<int>(t.size());
  if (static_cast<int>(m.size()) > w) w = static_cast<int>(m.size());
  if (w > ScreenWidth() - 2) {
    KitBeep();
    return false;
  }
  const int x = (ScreenWidth() - w) / 2 + 1;
  const int y = (ScreenHeight() - 5) / 2 + 1;

  auto box = Dialog::Create(x, y, x + w - 1, y + 4, SharedColors, DialogColors);
  if (!box) {
    KitBeep();
    return false;
  }
  box->SetFrame(kDefaultFrame);
  box->AddShadow();
  if (!t.empty()) box->SetTitle(t, TitleEdge::kTop);
  if (!m.empty()) box->AddCenteredText(m, 2);
  if (box->ErrorStatus() != 0) {
    KitBeep();
    return false;
  }
  g_messageWindow = std::move(box);
  g_messageWidth = w;
  MessageDone = false;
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
  do {
    const CommandCode c = g_messageWindow->Process();
    if (c == kCmdSelect || c == kCmdQuit || c == kCmdError) MessageDone = true;
  } while (!MessageDone);
  g_messageWindow.reset();  // erases it: the screen under it comes back
}
