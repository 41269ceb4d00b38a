#include <vector>

#include "kit/dialog.h"
#include "kit/pick_list.h"
#include "kit/string_list.h"
#include "kit_fixture.h"

namespace {

// The class pick dialog: inside columns 3..25, rows 3..15; the list at inside rows 1..10,
// columns 4..19, so on the screen columns 6..21, rows 3..12, its scroll bar in column 22.
struct PickForm {
  std::unique_ptr<StringList> ids;
  std::unique_ptr<PickList> pick;
  std::unique_ptr<Dialog> dialog;

  explicit PickForm(int count) {
    ids = StringList::Create(50).Take();
    for (int i = 1; i <= count; ++i)
      ids->Add("CS1" + std::string(i < 10 ? "0" : "") + std::to_string(i));
    pick = PickList::Create({{3, 6}, {12, 21}}, SharedColors, *ids).Take();
    dialog = Dialog::Create({{3, 3}, {15, 25}}, SharedColors, DialogColors).Take();
    dialog->SetFrame();
    dialog->AddShadow();
    dialog->AddDragRegion();
    dialog->SetTitle(" Select Classes ");
    dialog->SetTitle(" SPACE = Toggle ", TitleEdge::kBottom);
    dialog->AddWindowField(*pick);
    dialog->AddPushButton(
        {.label = "OK", .at = {12, 2}, .width = 8, .command = kCmdSelect, .isDefault = true});
    dialog->AddPushButton(
        {.label = "Cancel", .at = {12, 14}, .width = 8, .command = kCmdQuit, .isDefault = false});
  }
};

}  // namespace

using KitPickList = KitTest;

TEST_F(KitPickList, MarkingKeys) {
  const KeyCode ctrlK = CtrlKey('K');
  const struct {
    const char* name;
    std::vector<KeyCode> keys;
    std::vector<int> marked;
  } cases[] = {
      {"Space toggles", {CharKey(' ')}, {1}},
      {"+ toggles back", {CharKey('+'), CharKey('+')}, {}},
      {"Ins marks", {kKeyIns, kKeyDown, kKeyIns, kKeyIns}, {1, 2}},
      {"Del unmarks", {kKeyIns, kKeyDown, kKeyIns, kKeyDel}, {1}},
      {"- unmarks", {CharKey(' '), CharKey('-')}, {}},
      {"F7 F8 block", {kKeyDown, FunctionKey(7), kKeyDown, kKeyDown, FunctionKey(8)}, {2, 3, 4}},
      {"Ctrl+K B, Ctrl+K K block",
       {kKeyDown, ctrlK, CharKey('B'), kKeyDown, ctrlK, CharKey('k')},
       {2, 3}},
      {"Ctrl+K Ctrl+B also", {ctrlK, CtrlKey('B'), kKeyDown, ctrlK, CtrlKey('K')}, {1, 2}},
      {"block end before its start",
       {kKeyDown, kKeyDown, FunctionKey(7), kKeyUp, FunctionKey(8)},
       {}},
      {"block end without a start", {kKeyDown, FunctionKey(8)}, {}},
      {"unknown sequence is dropped", {ctrlK, CharKey('x'), CharKey(' ')}, {1}},
      {"Ctrl+Enter marks all", {kKeyCtrlEnter}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {"Ctrl+Enter unmarks all when any is marked", {kKeyEnd, CharKey(' '), kKeyCtrlEnter}, {}},
      {"End", {kKeyEnd, CharKey(' ')}, {12}},
      {"PgDn", {kKeyPgDn, CharKey(' ')}, {11}},
      {"PgUp", {kKeyEnd, kKeyPgUp, CharKey(' ')}, {2}},
      {"Home", {kKeyEnd, kKeyHome, CharKey(' ')}, {1}},
      {"Up stops at the first", {kKeyUp, CharKey(' ')}, {1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PickForm f(12);
    for (KeyCode k : c.keys) backend.PushKey(k);
    backend.PushKey(kKeyEnter);
    EXPECT_EQ(f.dialog->Process(), kCmdSelect);
    EXPECT_EQ(f.pick->MarkedItems(), c.marked);
  }
}

TEST_F(KitPickList, MouseHighlightsAndCancelQuits) {
  PickForm f(12);
  backend.PushMouse(EventType::kMouseLeftPress, 5, 10);  // third row: CS103
  backend.PushText(" ");
  backend.PushMouse(EventType::kMouseLeftPress, 12, 22);  // the scroll bar's down arrow
  backend.PushText(" ");
  backend.PushMouse(EventType::kMouseLeftPress, 14, 19);  // Cancel
  EXPECT_EQ(f.dialog->Process(), kCmdQuit);
  EXPECT_EQ(f.pick->MarkedItems(), (std::vector<int>{3, 4}));
}

// Holding the button on an arrow: the terminal reports the held button again and again (as
// moves where the mouse is), and each report scrolls one more line. The class dialogs run
// with the set that passes those reports on (the programs' PickCommandSet).
TEST_F(KitPickList, HoldingTheButtonOnAnArrowKeepsScrolling) {
  auto set = CommandSet::Create(TheKit().StandardCommands(CommandSetKind::kDialog));
  ASSERT_TRUE(set);
  set->AddMouse(MouseAction::kLeftPress, kCmdMouseDown);
  set->AddMouse(MouseAction::kLeftDrag, kCmdMouseMoved);
  PickForm f(30);
  f.dialog->SetCommandSet(set.Get());
  backend.PushMouse(EventType::kMouseLeftPress, 3, 10);  // the first row: CS101
  backend.PushMouse(EventType::kMouseLeftRelease, 3, 10);
  backend.PushMouse(EventType::kMouseLeftPress, 12, 22);  // the down arrow: CS102
  for (int i = 0; i < 4; ++i) backend.PushMouse(EventType::kMouseLeftDrag, 12, 22);
  backend.PushMouse(EventType::kMouseLeftRelease, 12, 22);
  backend.PushText(" ");                                 // marks the highlighted class: the sixth
  backend.PushMouse(EventType::kMouseLeftPress, 3, 22);  // the up arrow, held for one more
  backend.PushMouse(EventType::kMouseLeftDrag, 3, 22);
  backend.PushText(" ");
  backend.PushKey(kKeyEnter);
  EXPECT_EQ(f.dialog->Process(), kCmdSelect);
  EXPECT_EQ(f.pick->MarkedItems(), (std::vector<int>{4, 6}));
}

TEST_F(KitPickList, MarkersAttributesAndScrollBar) {
  PickForm f(12);
  f.pick->SetMarked(2, true);
  f.dialog->Draw();
  EXPECT_EQ(Ch(4, 6), 0x10);  // ►
  EXPECT_EQ(Text(4, 7, 5), "CS102");
  EXPECT_EQ(Ch(4, 21), 0x11);  // ◄ at the column's last position
  EXPECT_EQ(Ch(5, 6), ' ');
  EXPECT_EQ(Ch(5, 21), ' ');
  EXPECT_EQ(At(4, 10).attr, 0x30);
  EXPECT_EQ(At(3, 10).attr, SharedColors.pickHighlight.color);  // the highlighted first item
  EXPECT_NE(SharedColors.pickHighlight.color, 0x30);
  // Scroll bar: arrows, track of ░ and the slider ■ at the top for the first item.
  EXPECT_EQ(Ch(3, 22), 0x18);
  EXPECT_EQ(Ch(12, 22), 0x19);
  EXPECT_EQ(Ch(4, 22), 0xFE);
  for (int r = 5; r <= 11; ++r) EXPECT_EQ(Ch(r, 22), 0xB0) << r;
  backend.PushKey(kKeyEnd);
  backend.PushCheck([] {
    EXPECT_EQ(Ch(11, 22), 0xFE);
    EXPECT_EQ(Ch(4, 22), 0xB0);
    EXPECT_EQ(Text(12, 7, 5), "CS112");  // scrolled: the last item on the last row
    EXPECT_EQ(Text(3, 7, 5), "CS103");
  });
  EXPECT_EQ(f.dialog->Process(), kCmdError);
}

TEST_F(KitPickList, NoScrollBarUpToTenEntriesAndTheEmptyPart) {
  {
    PickForm f(10);
    f.dialog->Draw();
    for (int r = 3; r <= 12; ++r) EXPECT_EQ(Ch(r, 22), ' ') << r;
  }
  PickForm f(4);
  f.dialog->Draw();
  for (int r = 7; r <= 12; ++r)
    for (int c = 6; c <= 21; ++c) ASSERT_EQ(At(r, c), (Cell{' ', 0x30})) << r << "," << c;
}

TEST_F(KitPickList, MonochromeAttributes) {
  TheKit().SetDisplayMode(DisplayMode::kMonochrome);
  PickForm f(4);
  f.dialog->Draw();
  EXPECT_EQ(At(4, 10).attr, 0x07);
  EXPECT_EQ(At(10, 10).attr, 0x07);
  EXPECT_EQ(At(3, 10).attr, SharedColors.pickHighlight.mono);
  TheKit().SetDisplayMode(DisplayMode::kAutomatic);
  HeadlessBackend mono(/*hasColors=*/false);
  TheKit().Open(mono);
  PickForm g(4);
  g.dialog->Draw();
  EXPECT_EQ(At(4, 10).attr, 0x07);
}

// The press on the top edge, which this set calls kCmdMouseDown, drags the dialog within the
// run: the run goes on to the Enter that ends it.
TEST_F(KitPickList, WithThePickCommandSetTheDialogDragsItselfInTheRun) {
  auto set = CommandSet::Create(TheKit().StandardCommands(CommandSetKind::kDialog));
  ASSERT_TRUE(set);
  set->AddMouse(MouseAction::kLeftPress, kCmdMouseDown);
  set->AddMouse(MouseAction::kLeftDrag, kCmdMouseMoved);
  PickForm f(12);
  f.dialog->SetCommandSet(set.Get());
  backend.PushMouse(EventType::kMouseLeftPress, 4, 10);  // a press inside the list is a click
  backend.PushMouse(EventType::kMouseLeftPress, 2, 10);  // on the top edge
  backend.PushMouse(EventType::kMouseLeftDrag, 3, 11);
  backend.PushMouse(EventType::kMouseLeftDrag, 4, 12);
  backend.PushMouse(EventType::kMouseLeftRelease, 4, 12);
  backend.PushText(" ");
  backend.PushKey(kKeyEnter);
  EXPECT_EQ(f.dialog->Process(), kCmdSelect);
  EXPECT_EQ(backend.Pending(), 0u);
  EXPECT_EQ(f.dialog->X1(), 5);
  EXPECT_EQ(f.dialog->Y1(), 5);
  EXPECT_EQ(f.pick->X1(), 8);
  EXPECT_EQ(f.pick->Y1(), 5);
  EXPECT_EQ(Text(6, 9, 5), "CS102");  // the list moved with the dialog
  EXPECT_EQ(f.pick->MarkedItems(), (std::vector<int>{2}));
}

TEST_F(KitPickList, ListDisposedBeforeItsDialog) {
  FillPattern();
  const ScreenGrid before = TheScreen();
  PickForm f(12);
  f.dialog->Draw();
  f.pick.reset();
  backend.PushKey(kKeyTab);
  backend.PushKey(kKeyEnter);
  EXPECT_EQ(f.dialog->Process(), kCmdQuit);  // only the buttons are left: Tab went to Cancel
  f.dialog.reset();
  for (int r = 1; r <= 17; ++r)
    for (int c = 1; c <= 28; ++c) ASSERT_EQ(At(r, c), before.At(r, c)) << r << "," << c;
}

TEST_F(KitPickList, RunAloneAndCreationChecks) {
  auto list = PickList::Create({{5, 10}, {7, 25}}, SharedColors, 5,
                               [](int i) { return "Item " + std::to_string(i); });
  ASSERT_TRUE(list);
  EXPECT_TRUE(list->HasScrollBar());
  backend.PushKey(kKeyDown);
  backend.PushText("+");
  backend.PushKey(kKeyEnter);
  EXPECT_EQ(list->Process(), kCmdSelect);
  EXPECT_EQ(list->MarkedItems(), (std::vector<int>{2}));
  backend.PushKey(kKeyEsc);
  EXPECT_EQ(list->Process(), kCmdQuit);
  // No room for the bar in column 81; with five rows there is no bar.
  EXPECT_EQ(PickList::Create({{5, 65}, {7, 80}}, SharedColors, 5, nullptr).Status(),
            kKitBadCoordinates);
  EXPECT_TRUE(PickList::Create({{5, 65}, {9, 80}}, SharedColors, 5, nullptr));
}
