// A manual check of the screen backend (a terminal, or the Windows console): a menu bar with a
// pull-down, a dialog with every kind of control, a pick list and a viewer over this program's
// own source. Run it in a terminal or a console window (or tmux).
#include <cstdio>
#include <string>
#include <vector>

#include "kit/backend/screen_backend.h"
#include "kit/dialog.h"
#include "kit/kit.h"
#include "kit/memo_viewer.h"
#include "kit/menu_bar.h"
#include "kit/pick_list.h"
#include "kit/string_list.h"

namespace {

void RunDialog() {
  // The controls are bound to these variables, so they are declared before the dialog and outlive
  // it.
  std::uint16_t type = 1, port = 1;
  bool use = false;
  Text<2> codes[3];
  auto d = Dialog::Create({{4, 2}, {22, 52}}, SharedColors, DialogColors);
  d->SetFrame();
  d->AddShadow();
  d->AddDragRegion();
  d->SetTitle(" Dialog ");
  d->AddRadioGroup({.prompt = "&Printer:", .promptAt = {1, 3}, .at = {2, 2}, .column = {29, 3}},
                   {"Generic &Epsons", "&Laser", "&Daisy"}, type);
  d->AddRadioGroup({.prompt = "P&ort:", .promptAt = {3, 38}, .at = {4, 37}, .column = {10, 3}},
                   {"LPT&1", "LPT&2", "LPT&3"}, port);
  d->AddCheckBoxes({.prompt = "&Use?", .promptAt = {11, 35}, .at = {11, 41}, .column = {9, 1}},
                   {{"&Yes", &use}});
  d->AddBox({10, 33}, {16, 50});
  d->AddText("Printer Controls", {10, 34});
  // The three fields start at columns 35, 38 and 41, each two cells wide with one free cell
  // between them.
  for (int i = 0; i < 3; ++i)
    d->AddEntryField({.at = {14, 35 + 3 * i},
                      .width = 2,
                      .maxLength = 2,
                      .filter = CharFilter::OneOf(" 0123456789ABCDEFabcdef")},
                     codes[i]);
  d->AddPushButton(
      {.label = "&Done", .at = {18, 38}, .width = 8, .command = kCmdSelect, .isDefault = true});
  // Only kCmdSelect is listed here, the command of the Done button.
  d->ProcessUntil({kCmdSelect});
}

void RunPick() {
  auto ids = StringList::Create(50);
  // Adds fourteen names, CLASS101 to CLASS114.
  for (int i = 1; i <= 14; ++i) ids->Add("CLASS" + std::to_string(100 + i));
  // The list's rectangle is given in screen positions and lies within the dialog's. The pick list
  // is built on ids and the dialog on the pick list, so the order of declaration makes each
  // outlive what uses it.
  auto pick = PickList::Create({{3, 6}, {12, 21}}, SharedColors, *ids);
  auto d = Dialog::Create({{3, 3}, {15, 25}}, SharedColors, DialogColors);
  d->SetFrame();
  d->AddShadow();
  d->AddDragRegion();
  d->SetTitle(" Select Classes ");
  d->SetTitle(" SPACE = Toggle ", TitleEdge::kBottom);
  d->AddWindowField(*pick);
  d->AddPushButton(
      {.label = "OK", .at = {12, 2}, .width = 8, .command = kCmdSelect, .isDefault = true});
  d->AddPushButton(
      {.label = "Cancel", .at = {12, 14}, .width = 8, .command = kCmdQuit, .isDefault = false});
  d->Process();
}

void RunViewer(const char* path) {
  auto v = MemoViewer::Create({{1, 1}, {25, 80}}, SharedColors, 65535);
  // A file that cannot be loaded just leads back to the menu, without a message.
  if (v->Load(path) != 0) return;
  v->SetStatusLineProc(MemoViewer::NoStatusLine);
  v->SetReadOnly(true);
  v->ProcessUntil({kCmdQuit});
}

}  // namespace

int main(int argc, char** argv) {
  ScreenBackend terminal;
  if (!terminal.Start()) {
    std::fprintf(stderr, "kit_demo: no usable terminal\n");
    return 1;
  }
  // The kit draws through the backend, so the backend has to be started first; at the end the kit
  // is closed before the backend stops.
  TheKit().Open(terminal);
  TheKit().SetScrollBarArrows({0x11, 0x10, 0x1E, 0x1F});
  auto help = Window::Create({{25, 1}, {25, 80}}, SharedColors);
  auto menu = MenuBar::Create({{2, 2}, {2, 79}}, SharedColors);
  menu->SetFrame();
  menu->SetTitle(" Kit Demo Menu ");
  menu->AddItem(" Options ", 2, 2, 0, "The pull-down.");
  // Items added from here until CloseSubMenu belong to the pull-down; Quit, added after that, is
  // on the bar again. The last number before the help text is the id that the switch below tests.
  menu->OpenSubMenu({{4, 4}, {7, 26}}, FrameChars{0xD1, 0xD4, 0xD1, 0xBE, 0xCD, 0xCD, 0xB3, 0xB3});
  menu->AddItem("Dialog", 1, 1, 1, "A dialog with every control.");
  menu->AddItem("Pick list", 2, 1, 2, "The class pick list.");
  menu->AddItem("View file", 3, 1, 3, "This program's source in the viewer.");
  menu->AddItem("Beep", 4, 1, 4, "The bell.");
  menu->CloseSubMenu();
  menu->AddItem(" Quit ", 67, 2, 9, "Leave the demo.");
  menu->EndItems();
  // The procedure holds help by reference, so the menu must not outlive that window. The item can
  // be null, in which case the line is blanked.
  menu->SetItemChangeProc([&](const MenuItem* item, MenuBar&) {
    std::string text = item ? item->help : "";
    // Filling up to the window's 80 columns overwrites what is left of a longer text shown before.
    text.resize(80, ' ');
    help->WriteText(1, 1, text, Attr(SharedColors.helpLine));
  });
  help->Draw();
  menu->Draw();
  bool done = false;
  while (!done) {
    // Without this exit, a failing input would make the loop spin for ever. Any other command
    // except kCmdSelect just runs the menu again.
    if (menu->Process() == kCmdError) break;
    if (menu->LastCommand() != kCmdSelect) continue;
    switch (menu->CurrentItemId()) {
      case 1:
        RunDialog();
        break;
      case 2:
        RunPick();
        break;
      case 3:
        // Without an argument the path is the one the compiler was given, so a relative one is
        // found only from the matching directory.
        RunViewer(argc > 1 ? argv[1] : __FILE__);
        break;
      case 4:
        TheKit().Beep();
        break;
      case 9:
        done = true;
        break;
    }
  }
  // The windows are released by hand because, as locals of main, they would otherwise live until
  // after the kit is closed and the terminal stopped.
  menu.Reset();
  help.Reset();
  TheKit().Close();
  terminal.Stop();
  return 0;
}
