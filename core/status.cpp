#include "core/status.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "kit/dialog.h"
#include "kit/kit.h"
#include "kit/screen.h"

CommandSet* PickCommandSet = nullptr;

const char* const ComponentErrorNames[13] = {
    "",       "Dialog", "String", "Find",    "Pick",    "Prompt", "Entry",
    "Scroll", "Menu",   "Help",   "Display", "Printer", "Memo",
};

namespace {

std::unique_ptr<CommandSet> g_pickCommandSet;

// The one message window; it exists only inside MessageBox.
std::unique_ptr<Dialog> g_messageWindow;
int g_messageWidth = 0;
bool MessageDone = true;

std::string g_lastStatusMessage;

// A switch is "/" and a letter, of which at most the first three characters count.
void ReadDisplaySwitches(int argc, char** argv) {
  DisplayMode = kDisplayAutomatic;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = std::string(argv[i]).substr(0, 3);
    if (arg.size() < 2 || arg[0] != '/') continue;
    const char c = static_cast<char>(UpperAscii(static_cast<unsigned char>(arg[1])));
    if (c == 'C') DisplayMode = kDisplayColor;
    if (c == 'M') DisplayMode = kDisplayMonochrome;
  }
}

}  // namespace

void StartUp(int argc, char** argv) {
  ReadDisplaySwitches(argc, argv);
  SetScrollBarArrows(0x11, 0x10, 0x1E, 0x1F);  // ◄ ► ▲ ▼

  g_pickCommandSet = CommandSet::Create(DialogCommandSet());
  PickCommandSet = g_pickCommandSet.get();
  if (PickCommandSet && KitMousePresent()) {
    PickCommandSet->AddMouse(MouseAction::kLeftPress, kCmdMouseDown);
    PickCommandSet->AddMouse(MouseAction::kLeftDrag, kCmdMouseMoved);
    PickCommandSet->SetMouseSupport(true);
  }
  if (KitMousePresent()) {
    SetMousePointer(0xFFFF, 0x7700);
    ShowMousePointer();
    for (CommandSet* set : {&DialogCommandSet(), &MenuCommandSet(), &PickListCommandSet(),
                            &EntryCommandSet(), &ViewerCommandSet()}) {
      set->SetMouseSupport(true);
    }
  }
  EngineCheck(EngineStart("", 1, "QJUser"));
}

void ShutDown() {
  PickCommandSet = nullptr;
  g_pickCommandSet.reset();
  EngineCheck(EngineStop());
}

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
  if (!m.empty()) {
    const int len = static_cast<int>(m.size());
    box->AddText(m, 2, len < w ? (w - len) / 2 + 1 : 1);
  }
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
  g_messageWindow->AddPushButton("&OK", 4, (g_messageWidth - 6) / 2 + 1, 6, kCmdSelect, true);
  g_messageWindow->Draw();
  do {
    const CommandCode c = g_messageWindow->Process();
    if (c == kCmdSelect || c == kCmdQuit || c == kCmdError) MessageDone = true;
  } while (!MessageDone);
  g_messageWindow.reset();  // erases it: the screen under it comes back
}

void StatusMessage(std::string_view message) {
  g_lastStatusMessage.assign(message);
  KitBeep();
  MessageBox("ERROR", message);
}

std::string_view LastStatusMessage() { return g_lastStatusMessage; }
void ClearLastStatusMessage() { g_lastStatusMessage.clear(); }

void ComponentError(std::uint8_t component, std::int32_t status) {
  std::string text = (component >= 1 && component <= 12) ? ComponentErrorNames[component] : "";
  text += " error.";
  if (status != 0) text += "  Status = " + std::to_string(status);
  StatusMessage(text);
}

void EngineCheck(std::uint16_t result) {
  if (result == 0) return;
  StatusMessage(EngineErrorText(result));
  std::exit(0);
}

void KitErrorHandler(std::uint8_t /*component*/, std::uint16_t code, std::string_view message) {
  StatusMessage(std::to_string(code) + ":  " + std::string(message));
}
