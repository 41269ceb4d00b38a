/*
 * Builds one sample menu, a framed bar with a pull-down under its first item, and checks its
 * cells, its commands and its clean-up. Scripts are queued on the backend before Process, which
 * takes them until a command ends the run or the input runs out, giving kCmdError. Checks queued
 * between keys see the pull-down while it is open. The expected positions and ids in the tests all
 * come from the sample menu, so a change to its items or coordinates means changing them too.
 */
#include <vector>

#include "kit/menu_bar.h"
#include "kit_fixture.h"

namespace {

// Corners come first, each side's top before its bottom. Both top corners are 0xD1 because the
// pull-down's top edge lies on the bar's bottom edge and has to join it.
inline constexpr FrameChars kPullFrame{0xD1, 0xD4, 0xD1, 0xBE, 0xCD, 0xCD, 0xB3, 0xB3};

// The menu of the database reports program.
std::unique_ptr<MenuBar> BuildSampleMenu() {
  auto m = MenuBar::Create({{2, 2}, {2, 79}}, SharedColors).Take();
  m->SetFrame(kDefaultFrame);
  m->SetTitle(" Database Reports Menu ");
  // The numbers are the position inside the window, the hotkey's place in the text counted from 1,
  // and the id. Here the text starts at inside column 2, the hotkey is the O after the leading
  // space, and the id is 0. In the pull-down the position is a row instead.
  m->AddItem(" Options ", 2, 2, 0, "Select your printer and report destination.");
  // Belongs to the bar item added just before, so it must follow " Options ". The inside is rows 4
  // to 7 and columns 4 to 26; the frame lies one cell outside, on rows 3 to 8 and columns 3 to 27.
  m->OpenSubMenu({{4, 4}, {7, 26}}, kPullFrame);
  m->AddItem("Display report output", 1, 1, 1, "Direct report output to your screen.");
  m->AddItem("Print report output", 2, 1, 2, "Direct report output to your printer.");
  m->AddItem("File report output", 3, 1, 3, "Direct report output to a file.");
  m->AddItem("Select your printer", 4, 1, 4, "Select your printer and its options.");
  // Later items go on the bar again; without this they would be added to the pull-down.
  m->CloseSubMenu();
  m->AddItem(" Roster ", 12, 2, 5, "Roster of students.");
  m->AddItem(" Students ", 21, 2, 6, "List of student information.");
  m->AddItem(" Classes ", 32, 2, 7, "List information for all classes.");
  m->AddItem(" Teachers ", 42, 2, 8, "List information for all teachers.");
  m->AddItem(" Main Menu ", 67, 2, 9, "Exit.");
  m->EndItems();
  return m;
}

}  // namespace

using KitMenu = KitTest;

TEST_F(KitMenu, BarAndPullDownCells) {
  auto m = BuildSampleMenu();
  ASSERT_EQ(m->ErrorStatus(), 0);
  m->Draw();
  EXPECT_EQ(Ch(1, 1), 0xD5);
  EXPECT_EQ(Ch(1, 80), 0xB8);
  EXPECT_EQ(Ch(3, 1), 0xD4);
  EXPECT_EQ(Ch(3, 80), 0xBE);
  EXPECT_EQ(Ch(2, 1), 0xB3);
  EXPECT_EQ(Text(1, 29, 23), " Database Reports Menu ");  // 2 + (78 - 23) div 2
  EXPECT_EQ(Text(1, 28, 1), "═");
  EXPECT_EQ(Text(2, 3, 9), " Options ");  // inside column 2 is screen column 3
  EXPECT_EQ(Text(2, 13, 8), " Roster ");
  EXPECT_EQ(Text(2, 22, 10), " Students ");
  EXPECT_EQ(Text(2, 68, 11), " Main Menu ");
  // The first item is highlighted; hotkeys in the select-character colours.
  EXPECT_EQ(At(2, 3).attr, SharedColors.menuHighlight.color);
  EXPECT_EQ(At(2, 4).attr, SharedColors.menuHighlightChar.color);
  EXPECT_EQ(At(2, 14).attr, SharedColors.menuSelectChar.color);  // R of Roster
  EXPECT_EQ(At(2, 13).attr, SharedColors.menu.color);

  // Open the pull-down, look at it mid-run, then close it with Esc.
  const Cell underPull = At(5, 10);
  backend.PushKey(kKeyDown);
  backend.PushCheck([&] {
    EXPECT_EQ(Ch(3, 3), 0xD1);  // ╤ joins the bar's bottom edge
    EXPECT_EQ(Ch(3, 27), 0xD1);
    EXPECT_EQ(Ch(3, 4), 0xCD);
    EXPECT_EQ(Ch(8, 3), 0xD4);
    EXPECT_EQ(Ch(8, 27), 0xBE);
    EXPECT_EQ(Ch(5, 3), 0xB3);
    EXPECT_EQ(Text(4, 5, 21), "Display report output");
    EXPECT_EQ(Text(7, 5, 19), "Select your printer");
    EXPECT_EQ(At(4, 4).attr, SharedColors.menuHighlight.color);      // the whole row is lit
    EXPECT_EQ(At(4, 5).attr, SharedColors.menuHighlightChar.color);  // D
    EXPECT_EQ(At(5, 5).attr, SharedColors.menuSelectChar.color);     // P
  });
  backend.PushKey(kKeyEsc);
  backend.PushCheck([&] {
    EXPECT_EQ(Ch(3, 3), 0xCD);  // the bar's edge is back
    EXPECT_EQ(At(5, 10), underPull);
  });
  EXPECT_EQ(m->Process(), kCmdError);  // Esc only closed the pull-down; then input ran out
  EXPECT_FALSE(m->SubMenuOpen());
}

TEST_F(KitMenu, KeysAndMouseChooseItems) {
  const struct {
    const char* name;
    std::vector<Event> script;
    CommandCode command;
    MenuItemId id;
  } cases[] = {
      {"letter at the bar", {Event::Key(CharKey('s'))}, kCmdSelect, 6},
      {"upper-case letter", {Event::Key(CharKey('T'))}, kCmdSelect, 8},
      {"Alt+letter", {Event::Key(AltKey('c'))}, kCmdSelect, 7},
      // Esc typed quickly before a letter comes as Alt+letter: Esc closes the pull-down and
      // the letter is taken at the bar.
      {"Esc and a letter at once in the pull-down",
       {Event::Key(CharKey('o')), Event::Key(AltKey('s'))},
       kCmdSelect,
       6},
      {"letter in the pull-down",
       {Event::Key(CharKey('o')), Event::Key(CharKey('s'))},
       kCmdSelect,
       4},
      {"Enter opens, Enter chooses", {Event::Key(kKeyEnter), Event::Key(kKeyEnter)}, kCmdSelect, 1},
      {"Down in the pull-down",
       {Event::Key(kKeyDown), Event::Key(kKeyDown), Event::Key(kKeyDown), Event::Key(kKeyEnter)},
       kCmdSelect,
       3},
      {"Up wraps in the pull-down",
       {Event::Key(kKeyDown), Event::Key(kKeyUp), Event::Key(kKeyEnter)},
       kCmdSelect,
       4},
      {"Right", {Event::Key(kKeyRight), Event::Key(kKeyEnter)}, kCmdSelect, 5},
      {"Left wraps", {Event::Key(kKeyLeft), Event::Key(kKeyEnter)}, kCmdSelect, 9},
      {"End", {Event::Key(kKeyEnd), Event::Key(kKeyEnter)}, kCmdSelect, 9},
      {"Right leaves the pull-down",
       {Event::Key(CharKey('o')), Event::Key(kKeyRight), Event::Key(kKeyEnter)},
       kCmdSelect,
       5},
      {"no such hotkey", {Event::Key(CharKey('b'))}, kCmdError, 0},
      {"Esc at the bar", {Event::Key(kKeyEsc)}, kCmdQuit, 0},
      {"right button at the bar", {Event::Mouse(EventType::kMouseRightPress, 10, 10)}, kCmdQuit, 0},
      {"both buttons", {Event::Mouse(EventType::kMouseBothPress, 10, 10)}, kCmdHelp, 0},
      {"right button closes the pull-down",
       {Event::Key(CharKey('o')), Event::Mouse(EventType::kMouseRightPress, 10, 10),
        Event::Key(kKeyEsc)},
       kCmdQuit,
       0},
      {"F1", {Event::Key(FunctionKey(1))}, kCmdHelp, 0},
      {"click on a bar item", {Event::Mouse(EventType::kMouseLeftPress, 2, 45)}, kCmdSelect, 8},
      {"click on a pull-down item",
       {Event::Mouse(EventType::kMouseLeftPress, 2, 5),
        Event::Mouse(EventType::kMouseLeftPress, 6, 10)},
       kCmdSelect,
       3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new menu for each case puts the highlight back on Options, from which the scripts count
    // their moves.
    auto m = BuildSampleMenu();
    // The backend is shared by all cases, so a script must be used up by its own run; an event
    // left over would be taken by the next menu.
    for (const Event& e : c.script) backend.Push(e);
    EXPECT_EQ(m->Process(), c.command);
    EXPECT_EQ(m->LastCommand(), c.command);
    // Id 0 is the Options item, not "none": runs that end with Quit, Help or Error without a move
    // still have it as the current item.
    EXPECT_EQ(m->CurrentItemId(), c.id);
    EXPECT_FALSE(m->SubMenuOpen());
    EXPECT_EQ(Ch(3, 3), 0xCD);  // a chosen pull-down item closes the pull-down
  }
}

TEST_F(KitMenu, ItemChangeCallbackFollowsTheHighlight) {
  auto m = BuildSampleMenu();
  std::vector<MenuItemId> seen;
  // The item pointer is tested for null; -1 stands for that, as no sample item has this id.
  m->SetItemChangeProc(
      [&](const MenuItem* item, MenuBar&) { seen.push_back(item ? item->id : -1); });
  backend.PushKey(CharKey('o'));
  backend.PushKey(kKeyDown);
  backend.PushKey(kKeyEsc);
  backend.PushKey(kKeyRight);
  backend.PushKey(kKeyEnter);
  EXPECT_EQ(m->Process(), kCmdSelect);
  // Options is 0; 'o' opens its pull-down on 1, Down goes to 2, Esc returns to 0 and Right moves
  // to 5. Enter chooses without moving, so it adds nothing.
  EXPECT_EQ(seen, (std::vector<MenuItemId>{0, 1, 2, 0, 5}));

  // The next run starts where the last one ended and reports nothing new until a move.
  seen.clear();
  backend.PushKey(kKeyRight);
  EXPECT_EQ(m->Process(), kCmdError);
  EXPECT_EQ(seen, (std::vector<MenuItemId>{6}));

  // After a pull-down choice the chosen item is current; the next run is back on the bar.
  seen.clear();
  backend.PushKey(kKeyHome);
  backend.PushKey(CharKey('o'));
  backend.PushKey(CharKey('f'));
  EXPECT_EQ(m->Process(), kCmdSelect);
  EXPECT_EQ(m->CurrentItemId(), 3);
  EXPECT_EQ(m->Process(), kCmdError);
  EXPECT_EQ(m->CurrentItemId(), 0);
  // Home gives 0, 'o' opens on 1 and 'f' jumps to 3 and chooses it. The last 0 comes from the
  // second run, as the highlight returns to the bar.
  EXPECT_EQ(seen, (std::vector<MenuItemId>{0, 1, 3, 0}));
}

TEST_F(KitMenu, BuildingErrorsAreReported) {
  auto m = MenuBar::Create({{2, 2}, {2, 79}}, SharedColors);
  std::vector<std::uint16_t> codes;
  // Set before the first faulty call, so that the codes are collected in the order the mistakes
  // are made.
  m->SetErrorProc(
      [&](std::uint8_t, std::uint16_t code, std::string_view) { codes.push_back(code); });
  m->OpenSubMenu({{4, 4}, {7, 26}}, kPullFrame);  // no bar item yet
  // Five characters from inside column 76 reach column 80, but the inside of the bar is only 78
  // wide.
  m->AddItem(" Far ", 76, 2, 1, "");              // runs past the inside
  // A valid item is needed here: without one the next OpenSubMenu would fail for want of a bar
  // item and its coordinates would not be what is tested.
  m->AddItem(" Ok ", 2, 2, 2, "");
  m->OpenSubMenu({{4, 0}, {7, 26}}, kPullFrame);  // off the screen
  m->EndItems();
  EXPECT_EQ(codes, (std::vector<std::uint16_t>{kKitNoSubMenu, kKitBadItem, kKitBadCoordinates}));
  EXPECT_NE(m->ErrorStatus(), 0);

  EXPECT_EQ(MenuBar::Create({{2, 2}, {2, 81}}, SharedColors).Status(), kKitBadCoordinates);
}

TEST_F(KitMenu, DisposeErasesBarAndPullDown) {
  FillPattern();
  // A copy of the pattern, taken before the menu exists. Neighbouring cells differ in character
  // and attribute, so a cell restored from the wrong place shows up.
  const ScreenGrid before = TheScreen();
  {
    auto m = BuildSampleMenu();
    backend.PushKey(CharKey('o'));
    // Input that runs out ends the run but leaves the pull-down open, unlike a choice, so the menu
    // is destroyed at the closing brace with both windows on the screen.
    EXPECT_EQ(m->Process(), kCmdError);
    EXPECT_TRUE(m->SubMenuOpen());
  }
  // The bar's frame starts on row 1 and the pull-down's ends on row 8; row 9 is checked as well,
  // one row past both.
  for (int r = 1; r <= 9; ++r)
    for (int c = 1; c <= kScreenWidth; ++c) ASSERT_EQ(At(r, c), before.At(r, c)) << r << "," << c;
}
