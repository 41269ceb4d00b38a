/*
 * Runs a reports menu on a headless backend and checks what it draws and which item IDs it hands
 * on. A test queues its whole script of keys, mouse events and checks first, then calls Run(),
 * which works through that script in order, so a queued check sees the screen as the input before
 * it left it. Chosen IDs gather in g_acted and are compared after the run. The last test needs no
 * screen: it checks the text that explains why a terminal cannot be used.
 */
#include "core/menu_frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text.h"
#include "core/status.h"
#include "kit/backend/headless_backend.h"
#include "kit/kit.h"
#include "kit/screen.h"
#include "tests/support/temp_dir.h"

namespace {

// Act is a plain function with no object to write to, so the IDs land here; SetUp empties it, or
// one test's choices would show up in the next.
std::vector<MenuItemId> g_acted;
void Act(MenuItemId id) {
  g_acted.push_back(id);
}
void ReadNothing() {}

// For a bar item the first number is its column in the bar: 2 for Options is screen column 3. For
// a pull-down item it is the row: 1 to 4 land on screen rows 4 to 7.
const ReportsMenuItem kItems[] = {
    {" Options ", false, 2, 2, 0, "Select your printer and report destination."},
    {"Display report output", true, 1, 1, 1, "Direct report output to your screen."},
    {"Print report output", true, 2, 1, 2, "Direct report output to your printer."},
    {"File report output", true, 3, 1, 3, "Direct report output to a file named \"QJ.OUT\"."},
    {"Select your printer", true, 4, 1, 4, "Select your printer and its options."},
    {" Roster ", false, 12, 2, 5, "Roster help."},
    {" Students ", false, 21, 2, 6, "Students help."},
    {" Main Menu ", false, 67, 2, 9, "Exit help."},
};
// Both lists are slices of kItems: Options with its four pull-down items, then the other three bar
// items. Adding an item means changing the counts and the offset 5 too. The 9 is also the ID of
// Main Menu, which ends the run without reaching Act.
const ReportsProgram kProgram{" Test Reports Menu ",
                              ReportsMenuItems{kItems, 5},
                              ReportsMenuItems{kItems + 5, 3},
                              ReadNothing,
                              nullptr,
                              9,
                              Act};

// Runs in an empty folder: no School table, so the menu is all there is.
class CoreMenuFrame : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    g_acted.clear();
  }
  int Run() {
    std::string name = "prog";
    char* argv[] = {name.data()};
    return RunReportsProgramOnKit(1, argv, kProgram);
  }
};

}  // namespace

TEST_F(CoreMenuFrame, DrawsTheBarItsFrameTitleAndHelpLine) {
  backend().PushCheck([this] {
    EXPECT_EQ(backend().ShownAt(1, 1).ch, 0xD5);
    EXPECT_EQ(backend().ShownAt(1, 80).ch, 0xB8);
    EXPECT_EQ(backend().ShownAt(3, 1).ch, 0xD4);
    EXPECT_EQ(backend().ShownAt(3, 80).ch, 0xBE);
    EXPECT_EQ(backend().ShownAt(2, 1).ch, 0xB3);
    // " Test Reports Menu " (19 wide) centred on the 78 columns between the corners.
    const std::string row1 = backend().ShownRow(1);
    // find() counts from 0, so the 1 skips the corner; (78 - 19) / 2 is 29 after rounding down,
    // giving index 30, or screen column 31.
    EXPECT_EQ(row1.find(" Test Reports Menu "), 1u + (78 - 19) / 2);
    // Items at their columns inside the bar, which starts at screen column 2.
    EXPECT_EQ(backend().Shown().Text(2, 3, 9), " Options ");
    EXPECT_EQ(backend().Shown().Text(2, 13, 8), " Roster ");
    EXPECT_EQ(backend().Shown().Text(2, 68, 11), " Main Menu ");
    EXPECT_EQ(backend().ShownRow(25), PadRight("Select your printer and report destination.", 80));
  });
  backend().PushText("m");
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(g_acted.empty());
}

TEST_F(CoreMenuFrame, PullDownHangsFromTheBarWithTeeCorners) {
  backend().PushText("o");
  backend().PushCheck([this] {
    EXPECT_EQ(backend().ShownAt(3, 3).ch, 0xD1);  // ╤ on the bar's bottom edge
    EXPECT_EQ(backend().ShownAt(3, 27).ch, 0xD1);
    // Four items fill rows 4 to 7, so the bottom edge is row 8; columns 4 to 26 between the sides
    // give the 23 read below.
    EXPECT_EQ(backend().ShownAt(8, 3).ch, 0xD4);
    EXPECT_EQ(backend().ShownAt(8, 27).ch, 0xBE);
    EXPECT_NE(backend().Shown().Text(4, 4, 23).find("Display report output"), std::string::npos);
    EXPECT_NE(backend().Shown().Text(7, 4, 23).find("Select your printer"), std::string::npos);
    EXPECT_EQ(backend().ShownRow(25).substr(0, 36), "Direct report output to your screen.");
  });
  backend().PushText("f");  // File report output
  backend().PushCheck([this] { EXPECT_NE(backend().ShownAt(3, 3).ch, 0xD1); });  // closed again
  backend().PushText("M");
  EXPECT_EQ(Run(), 0);
  // Opening Options is not a choice of its own: its ID 0 is absent, and just the 3 of the file
  // item arrives.
  EXPECT_EQ(g_acted, std::vector<MenuItemId>{3});
}

TEST_F(CoreMenuFrame, EscAndTheRightButtonAtTheBarChangeNothing) {
  backend().PushKey(kKeyEsc);
  backend().PushMouse(EventType::kMouseRightPress, 10, 10);
  backend().PushText("r");
  // Moves the selection from Roster to Students, which changes the help line but adds no ID until
  // "s" is pressed.
  backend().PushKey(kKeyRight);
  backend().PushCheck(
      [this] { EXPECT_EQ(backend().ShownRow(25).substr(0, 14), "Students help."); });
  backend().PushText("s");
  backend().PushText("m");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(g_acted, (std::vector<MenuItemId>{5, 6}));
}

// The line on standard error when the terminal cannot be taken names the cause.
TEST(MenuFrameTerminal, TheProblemNamesTheCause) {
  const char* const hint = " (--report NAME runs a report without the screen)";
  struct Case {
    bool in, out;
    const char* term;
    std::string expected;
  };
  // The streams are judged before TERM: the third case has no TERM at all, yet the output is named
  // as the cause. A null and an empty TERM give the same text, and the TERM problems carry no
  // hint.
  const Case cases[] = {
      {false, false, "xterm", std::string("standard input and output are not a terminal") + hint},
      {false, true, "xterm", std::string("standard input is not a terminal") + hint},
      {true, false, nullptr, std::string("standard output is not a terminal") + hint},
      {true, true, nullptr, "cannot use this terminal (TERM is not set)"},
      {true, true, "", "cannot use this terminal (TERM is not set)"},
      {true, true, "vt999", "cannot use this terminal (TERM=vt999 is not known here)"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TerminalProblem(c.in, c.out, c.term), c.expected) << c.in << c.out;
}
