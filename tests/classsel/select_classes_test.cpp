// Class selection on the headless screen: Class tables written into a temporary directory,
// the user's keys scripted, the record and the screen checked against the rules.
#include "classsel/select_classes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/statistics.h"
#include "classsel/class_dialogs.h"
#include "classsel/pick_command_set.h"
#include "core/start_up.h"
#include "core/status.h"
#include "kit/backend.h"
#include "kit/backend/headless_backend.h"
#include "kit/screen.h"
#include "tests/support/school_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

// Code page 437 characters on the screen.
constexpr unsigned char kTopLeft = 0xD5;      // ╒
constexpr unsigned char kTopRight = 0xB8;     // ╕
constexpr unsigned char kBottomLeft = 0xD4;   // ╘
constexpr unsigned char kBottomRight = 0xBE;  // ╛
constexpr unsigned char kMarkLeft = 0x10;     // ►
constexpr unsigned char kMarkRight = 0x11;    // ◄
constexpr unsigned char kSlider = 0xFE;       // ■
constexpr unsigned char kTrack = 0xB0;        // ░

constexpr KeyCode kSpace = CharKey(' ');
constexpr KeyCode kPlus = CharKey('+');
constexpr KeyCode kMinus = CharKey('-');

// The pick list stands in screen columns 6..21, rows 3..12; its scroll bar in column 22.
constexpr int kListLeft = 6;
constexpr int kListRight = 21;
constexpr int kListTop = 3;
constexpr int kListRows = 10;
constexpr int kScrollBarColumn = 22;

using Ids = std::vector<std::string>;

void WriteClasses(const Ids& ids) {
  FixtureRows rows;
  for (const std::string& id : ids) rows.push_back({id, "Subject of " + id});
  WriteSchoolTable("Class", rows);
}

// n filler classes "A01", "A02", ... that no search below matches, in key order.
Ids Fillers(int n) {
  Ids ids;
  for (int i = 1; i <= n; ++i) {
    ids.push_back((i < 10 ? "A0" : "A") + std::to_string(i));
  }
  return ids;
}

Ids Concat(Ids a, const Ids& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Ids RecordIds(const SelectedClassesData& r) {
  Ids ids;
  for (const ClassIdText& id : r.classIds) ids.push_back(id.str());
  return ids;
}

class ClassSelTest : public TempDirTest {
 protected:
  void SetUp() override { StartIn("/C"); }
  void TearDown() override {
    // Every scripted step, the screen checks among them, was reached.
    EXPECT_EQ(backend().Pending(), 0u);
    ShutDown();
    TempDirTest::TearDown();
  }

  void StartIn(const char* displaySwitch) {
    TempDirTest::SetUp();
    std::string program = "classsel_tests", sw = displaySwitch;
    char* argv[] = {program.data(), sw.data()};
    StartUp(2, argv);
    TheStatistics().lastMessage.clear();
    // Leftovers of an earlier selection, which every call must clear.
    record_.classIds.assign(7, "OLD");
  }

  bool Select() { return SelectClasses(record_); }

  // Drops the steps left unread (a key that no dialog was there to take).
  void DropUnread() {
    Event e;
    while (backend().Pending() > 0) backend().NextEvent(e);
  }

  void ExpectEmptyRecord() const { EXPECT_TRUE(record_.classIds.empty()); }

  void Keys(std::initializer_list<KeyCode> keys) {
    for (KeyCode k : keys) backend().PushKey(k);
  }
  void Type(std::string_view text) { backend().PushText(text); }
  void Check(std::function<void()> check) { backend().PushCheck(std::move(check)); }

  std::string Shown(int row, int col, int len) { return backend().Shown().Text(row, col, len); }
  // The text of the pick list's row (1..10), without the marker columns.
  std::string ListRow(int row) {
    std::string s = Shown(kListTop + row - 1, kListLeft + 1, kListRight - kListLeft - 1);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
  bool IsMarkedOnScreen(int row) {
    return backend().ShownAt(kListTop + row - 1, kListLeft).ch == kMarkLeft &&
           backend().ShownAt(kListTop + row - 1, kListRight).ch == kMarkRight;
  }
  // Title text on a frame edge between the corners at columns left and right, and whether
  // it stands centred (the blank frame cells on each side differ by at most one).
  void ExpectCentredTitle(int row, int left, int right, const std::string& title) {
    const std::string edge = Shown(row, left + 1, right - left - 1);
    const std::size_t at = edge.find(title);
    ASSERT_NE(at, std::string::npos) << "row " << row << ": " << edge;
    const int before = static_cast<int>(at);
    const int after = static_cast<int>(edge.size() - at - title.size());
    EXPECT_LE(std::abs(before - after), 1) << edge;
  }

  // The shadow: two columns right of the frame and one row below it, in the shadow colour.
  void ExpectShadow(int top, int left, int bottom, int right) {
    for (int row = top + 1; row <= bottom + 1; ++row)
      for (int col : {right + 1, right + 2})
        EXPECT_EQ(backend().ShownAt(row, col).attr, 0x08) << "row " << row << " col " << col;
    for (int col = left + 2; col <= right + 2; ++col)
      EXPECT_EQ(backend().ShownAt(bottom + 1, col).attr, 0x08) << "col " << col;
    EXPECT_NE(backend().ShownAt(top + 1, right + 3).attr, 0x08);
    EXPECT_NE(backend().ShownAt(bottom + 2, left + 2).attr, 0x08);
  }

  SelectedClassesData record_;
};

// --- what the table holds decides the way of choosing ---

TEST_F(ClassSelTest, NoClassTableGivesFalseSilently) {
  EXPECT_FALSE(Select());
  ExpectEmptyRecord();
  EXPECT_EQ(backend().PresentCount(), 0);
  EXPECT_EQ(backend().BeepCount(), 0);
}

TEST_F(ClassSelTest, EmptyClassTableGivesFalseSilently) {
  WriteClasses({});
  EXPECT_FALSE(Select());
  ExpectEmptyRecord();
  EXPECT_EQ(backend().PresentCount(), 0);
  EXPECT_EQ(backend().BeepCount(), 0);
}

TEST_F(ClassSelTest, DamagedClassTableEndsTheProgram) {
  std::ofstream(PathIn("CLASS.DB"), std::ios::binary) << "not a table at all";
  EXPECT_EXIT(
      {
        Select();
        std::fputs("returned", stderr);
        std::exit(3);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(ClassSelTest, OneClassIsChosenWithoutAnyWindow) {
  WriteClasses({"math 7b "});
  backend().PushKey(kKeyEsc);  // would cancel a dialog, had one been shown
  EXPECT_TRUE(Select());
  EXPECT_EQ(RecordIds(record_), Ids{"math 7b "});  // as stored: not trimmed, not upper-cased
  EXPECT_EQ(backend().PresentCount(), 0);
  EXPECT_EQ(backend().Pending(), 1u);
  DropUnread();
}

TEST_F(ClassSelTest, UpToFiftyClassesAreListedInTableOrder) {
  WriteClasses({"HIST3", "ART1", "ENG2", "BIO9", "CHEM5"});
  Check([this] {
    const Ids order = {"ART1", "BIO9", "CHEM5", "ENG2", "HIST3"};
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(ListRow(i), order[i - 1]) << "row " << i;
    for (int i = 6; i <= kListRows; ++i) EXPECT_EQ(ListRow(i), "") << "row " << i;
  });
  backend().PushKey(kKeyEnter);
  EXPECT_TRUE(Select());  // confirmed with nothing marked
  ExpectEmptyRecord();
}

TEST_F(ClassSelTest, FiftyClassesStillNeedNoSearch) {
  WriteClasses(Fillers(50));
  Check([this] {
    EXPECT_EQ(ListRow(1), "A01");
    EXPECT_EQ(Shown(2, 3, 16).find("Enter Partial"), std::string::npos);
  });
  Keys({kKeyEnd, kSpace, kKeyEnter});
  EXPECT_TRUE(Select());
  EXPECT_EQ(RecordIds(record_), Ids{"A50"});
}

// --- the marking keys of the pick list, over five classes ---

struct MarkCase {
  const char* name;
  std::vector<KeyCode> keys;  // before the Enter that confirms
  Ids expected;
};

const std::vector<MarkCase>& MarkCases() {
  const KeyCode ctrlK = CtrlKey('K');
  static const std::vector<MarkCase> cases = {
      {"SpaceToggles", {kSpace}, {"ART1"}},
      {"SpaceTwiceUnmarks", {kSpace, kSpace}, {}},
      {"PlusToggles", {kPlus, kKeyDown, kPlus, kPlus}, {"ART1"}},
      {"InsMarksOnly", {kKeyIns, kKeyIns}, {"ART1"}},
      {"DelUnmarks", {kKeyIns, kKeyDel}, {}},
      {"MinusUnmarks", {kPlus, kKeyDown, kPlus, kMinus}, {"ART1"}},
      {"MarksComeInListOrder", {kKeyEnd, kSpace, kKeyHome, kKeyDown, kSpace}, {"BIO9", "ENG2"}},
      {"F7ThenF8MarksTheBlock",
       {kKeyDown, FunctionKey(7), kKeyDown, kKeyDown, FunctionKey(8)},
       {"BIO9", "CHEM5", "DRAMA4"}},
      {"CtrlKBThenCtrlKKMarksTheBlock",
       {kKeyDown, ctrlK, CharKey('B'), kKeyDown, ctrlK, CharKey('k')},
       {"BIO9", "CHEM5"}},
      {"BlockEndBeforeStartMarksNothing",
       {kKeyDown, kKeyDown, FunctionKey(7), kKeyUp, FunctionKey(8)},
       {}},
      {"CtrlEnterMarksAllWhenNoneMarked",
       {kKeyCtrlEnter},
       {"ART1", "BIO9", "CHEM5", "DRAMA4", "ENG2"}},
      {"CtrlEnterUnmarksAllWhenAnyMarked", {kKeyDown, kSpace, kKeyCtrlEnter}, {}},
  };
  return cases;
}

TEST_F(ClassSelTest, MarkingKeys) {
  WriteClasses({"ART1", "BIO9", "CHEM5", "DRAMA4", "ENG2"});
  for (const MarkCase& c : MarkCases()) {
    SCOPED_TRACE(c.name);
    for (KeyCode k : c.keys) backend().PushKey(k);
    backend().PushKey(kKeyEnter);
    EXPECT_TRUE(Select());
    EXPECT_EQ(RecordIds(record_), c.expected);
    EXPECT_EQ(backend().Pending(), 0u);
  }
}

// --- leaving the pick list ---

struct LeaveCase {
  const char* name;
  std::vector<Event> events;  // after Space marked the first class
  bool result;
};

TEST_F(ClassSelTest, LeavingThePickList) {
  WriteClasses({"ART1", "BIO9", "CHEM5"});
  // "OK" stands on screen row 14, columns 4..11; "Cancel" on columns 16..23.
  const std::vector<LeaveCase> cases = {
      {"EnterConfirms", {Event::Key(kKeyEnter)}, true},
      {"OkButtonByTab", {Event::Key(kKeyTab), Event::Key(kKeyEnter)}, true},
      {"OkButtonByMouse", {Event::Mouse(EventType::kMouseLeftPress, 14, 6)}, true},
      {"EscCancels", {Event::Key(kKeyEsc)}, false},
      {"CancelButtonByTab",
       {Event::Key(kKeyTab), Event::Key(kKeyTab), Event::Key(kKeyEnter)},
       false},
      {"CancelButtonByMouse", {Event::Mouse(EventType::kMouseLeftPress, 14, 18)}, false},
      {"RightButtonCancels", {Event::Mouse(EventType::kMouseRightPress, 8, 40)}, false},
      // Both buttons give Help, which leaves the dialog open; Enter then confirms.
      {"BothButtonsKeepItOpen",
       {Event::Mouse(EventType::kMouseBothPress, 8, 40), Event::Key(kKeyEnter)},
       true},
      {"InputRunsOut", {}, false},
  };
  for (const LeaveCase& c : cases) {
    SCOPED_TRACE(c.name);
    backend().PushKey(kSpace);
    for (const Event& e : c.events) backend().Push(e);
    EXPECT_EQ(Select(), c.result);
    if (c.result)
      EXPECT_EQ(RecordIds(record_), Ids{"ART1"});
    else
      ExpectEmptyRecord();
  }
}

// --- the screen of the pick list dialog ---

TEST_F(ClassSelTest, PickDialogScreen) {
  WriteClasses({"ART1", "BIO9", "CHEM5", "DRAMA4", "ENG2"});
  Keys({kKeyDown, kSpace, kKeyDown});  // BIO9 marked, CHEM5 highlighted
  Check([this] {
    // Inside columns 3..25, rows 3..15: the frame one cell around it.
    EXPECT_EQ(backend().ShownAt(2, 2).ch, kTopLeft);
    EXPECT_EQ(backend().ShownAt(2, 26).ch, kTopRight);
    EXPECT_EQ(backend().ShownAt(16, 2).ch, kBottomLeft);
    EXPECT_EQ(backend().ShownAt(16, 26).ch, kBottomRight);
    ExpectShadow(2, 2, 16, 26);
    ExpectCentredTitle(2, 2, 26, " Select Classes ");
    ExpectCentredTitle(16, 2, 26, " SPACE = Toggle ");
    // The marked class between the markers, the others without.
    EXPECT_TRUE(IsMarkedOnScreen(2));
    EXPECT_FALSE(IsMarkedOnScreen(1));
    EXPECT_FALSE(IsMarkedOnScreen(3));
    EXPECT_EQ(ListRow(2), "BIO9");
    // Items not highlighted, and the empty rows, in 0x30 across the whole column.
    for (int row : {1, 2, 4, 5, 6, 10})
      for (int col = kListLeft; col <= kListRight; ++col)
        EXPECT_EQ(backend().ShownAt(kListTop + row - 1, col).attr, 0x30)
            << "row " << row << " col " << col;
    EXPECT_NE(backend().ShownAt(kListTop + 2, kListLeft + 1).attr, 0x30);  // the highlight
    // Five classes: no scroll bar.
    for (int row = kListTop; row < kListTop + kListRows; ++row) {
      const unsigned char ch = backend().ShownAt(row, kScrollBarColumn).ch;
      EXPECT_TRUE(ch != kSlider && ch != kTrack) << "row " << row;
    }
    // The buttons on inside row 12, at inside columns 2 and 14, 8 wide.
    EXPECT_NE(Shown(14, 4, 8).find("OK"), std::string::npos) << Shown(14, 4, 8);
    EXPECT_NE(Shown(14, 16, 8).find("Cancel"), std::string::npos) << Shown(14, 16, 8);
  });
  backend().PushKey(kKeyEsc);
  EXPECT_FALSE(Select());
  // The dialog is gone: the screen under it came back.
  EXPECT_EQ(TheScreen().At(2, 2).ch, ' ');
  EXPECT_EQ(TheScreen().At(kListTop, kListLeft + 1).ch, ' ');
}

// The pick dialogs' command set belongs to one selection and carries the left button's press
// and drag when a mouse is present; the standard dialog set stays as it was.
TEST_F(ClassSelTest, PickCommandsCarryTheMouseEventsOfOneSelection) {
  {
    const PickCommands commands;
    ASSERT_NE(commands.Set(), nullptr);
    EXPECT_EQ(commands.Set()->MouseCommand(MouseAction::kLeftPress), kCmdMouseDown);
    EXPECT_EQ(commands.Set()->MouseCommand(MouseAction::kLeftDrag), kCmdMouseMoved);
    EXPECT_NE(commands.Set(), &TheKit().StandardCommands(CommandSetKind::kDialog));
  }
  const CommandSet& standard = TheKit().StandardCommands(CommandSetKind::kDialog);
  EXPECT_EQ(standard.MouseCommand(MouseAction::kLeftPress), kCmdMouseLeft);
  EXPECT_EQ(standard.MouseCommand(MouseAction::kLeftDrag), kCmdNone);
}

TEST_F(ClassSelTest, PickDialogInMonochrome) {
  ShutDown();
  TempDirTest::TearDown();
  StartIn("/M");
  WriteClasses({"ART1", "BIO9"});
  Check([this] {
    for (int col = kListLeft; col <= kListRight; ++col)
      EXPECT_EQ(backend().ShownAt(kListTop + 1, col).attr, 0x07) << "col " << col;
  });
  backend().PushKey(kKeyEsc);
  EXPECT_FALSE(Select());
}

TEST_F(ClassSelTest, ScrollBarComesWithMoreThanTenClasses) {
  for (int n : {10, 11}) {
    SCOPED_TRACE(n);
    WriteClasses(Fillers(n));
    Check([this, n] {
      int sliders = 0, tracks = 0;
      for (int row = kListTop; row < kListTop + kListRows; ++row) {
        const unsigned char ch = backend().ShownAt(row, kScrollBarColumn).ch;
        sliders += ch == kSlider;
        tracks += ch == kTrack;
      }
      if (n > kListRows) {
        EXPECT_EQ(sliders, 1);
        EXPECT_GE(tracks, 1);
        EXPECT_EQ(sliders + tracks + 2, kListRows);  // the arrows at both ends
      } else {
        EXPECT_EQ(sliders + tracks, 0);
      }
    });
    // The eleventh class is reached by scrolling.
    Keys({kKeyEnd, kSpace, kKeyEnter});
    EXPECT_TRUE(Select());
    EXPECT_EQ(RecordIds(record_), Ids{n == 10 ? "A10" : "A11"});
  }
}

TEST_F(ClassSelTest, DialogIsDraggedByItsTopEdgeAndKeepsRunning) {
  WriteClasses({"ART1", "BIO9"});
  backend().PushMouse(EventType::kMouseLeftPress, 2, 10);
  backend().PushMouse(EventType::kMouseLeftDrag, 5, 14);
  backend().PushMouse(EventType::kMouseLeftRelease, 5, 14);
  Check([this] {
    // Moved three rows down and four columns right, the list with it.
    EXPECT_EQ(backend().ShownAt(5, 6).ch, kTopLeft);
    EXPECT_EQ(backend().ShownAt(19, 30).ch, kBottomRight);
    EXPECT_EQ(Shown(kListTop + 3, kListLeft + 5, 4), "ART1");
  });
  Keys({kKeyDown, kSpace, kKeyEnter});
  EXPECT_TRUE(Select());
  EXPECT_EQ(RecordIds(record_), Ids{"BIO9"});
}

// --- more than 50 classes: the search by the beginning of the ID ---

struct SearchCase {
  const char* name;
  Ids classes;  // besides 55 fillers
  std::string typed;
  Ids offered;  // in the pick list; one ID alone is chosen without it
};

TEST_F(ClassSelTest, SearchByPartialId) {
  const std::vector<SearchCase> cases = {
      {"BothMatchesOffered", {"CS101", "CS102", "CS201"}, "cs1", {"CS101", "CS102"}},
      {"TrimmedBeforeComparing", {"CS101", "CS102", "CS201"}, " \tCs1  ", {"CS101", "CS102"}},
      {"OneMatchChosenWithoutList", {"CS101", "CS201"}, "cs1", {"CS101"}},
      {"IdKeptAsStored", {"cs105", "CS201"}, "CS1", {"cs105"}},
      {"IdNotTrimmedForComparing", {" CS101", "CS102x"}, "CS1", {"CS102x"}},
      {"AccentedLettersFolded",
       {"\x9A"
        "BER1",
        "UBER2"},
       "\x81"
       "b",
       {"\x9A"
        "BER1"}},
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteClasses(Concat(Fillers(55), c.classes));
    Type(c.typed);
    backend().PushKey(kKeyEnter);
    if (c.offered.size() > 1) {
      Check([this, &c] {
        for (std::size_t i = 0; i < c.offered.size(); ++i)
          EXPECT_EQ(ListRow(static_cast<int>(i) + 1), c.offered[i]);
        EXPECT_EQ(ListRow(static_cast<int>(c.offered.size()) + 1), "");
      });
      backend().PushKey(kKeyCtrlEnter);
      backend().PushKey(kKeyEnter);
    } else {
      backend().PushKey(kKeyEsc);  // left unread when no pick list is shown
    }
    EXPECT_TRUE(Select());
    EXPECT_EQ(RecordIds(record_), c.offered);
    EXPECT_EQ(backend().Pending(), c.offered.size() > 1 ? 0u : 1u);
    DropUnread();
    EXPECT_EQ(TheStatistics().lastMessage, "");
  }
}

TEST_F(ClassSelTest, PartialIdDialogScreen) {
  WriteClasses(Fillers(51));
  Type("abc");
  Check([this] {
    // Inside columns 3..26, rows 3..6.
    EXPECT_EQ(backend().ShownAt(2, 2).ch, kTopLeft);
    EXPECT_EQ(backend().ShownAt(2, 27).ch, kTopRight);
    EXPECT_EQ(backend().ShownAt(7, 2).ch, kBottomLeft);
    EXPECT_EQ(backend().ShownAt(7, 27).ch, kBottomRight);
    ExpectShadow(2, 2, 7, 27);
    // The title is wider than the frame: cut to its 24 inner columns, from its beginning.
    EXPECT_EQ(Shown(2, 3, 24), " Enter Partial Class ID ");
    // The entry field on inside row 1, columns 6..17.
    EXPECT_EQ(Shown(3, 8, 12), "abc         ");
    EXPECT_NE(backend().ShownAt(3, 8).attr, backend().ShownAt(3, 7).attr);
    EXPECT_NE(backend().ShownAt(3, 19).attr, backend().ShownAt(3, 20).attr);
    EXPECT_NE(Shown(5, 4, 8).find("OK"), std::string::npos) << Shown(5, 4, 8);
    EXPECT_NE(Shown(5, 16, 8).find("Cancel"), std::string::npos) << Shown(5, 16, 8);
  });
  backend().PushKey(kKeyEsc);
  EXPECT_FALSE(Select());
  EXPECT_EQ(TheScreen().At(2, 2).ch, ' ');
}

TEST_F(ClassSelTest, EntryHoldsTwelveCharactersAsAClassIdDoes) {
  WriteClasses(Fillers(55));
  // Twelve characters fill the field; what is typed after them is refused, nothing scrolls.
  Type("abcdefghijkl" + std::string(18, 'x') + "y");
  Check([this] { EXPECT_EQ(Shown(3, 8, 12), "abcdefghijkl"); });
  backend().PushKey(kKeyEnter);
  backend().PushKey(kKeyEnter);  // closes "No matching Class ID."
  // The retry shows the twelve upper-cased, whole, at its end as after Home.
  backend().PushKey(kKeyEnd);
  Check([this] { EXPECT_EQ(Shown(3, 8, 12), "ABCDEFGHIJKL"); });
  backend().PushKey(kKeyHome);
  Check([this] { EXPECT_EQ(Shown(3, 8, 12), "ABCDEFGHIJKL"); });
  backend().PushKey(kKeyEsc);
  EXPECT_FALSE(Select());
  EXPECT_EQ(TheStatistics().lastMessage, kNoMatchingClassMessage);
}

TEST_F(ClassSelTest, NoMatchShowsMessageAndOffersTrimmedUpperCasedText) {
  WriteClasses(Concat(Fillers(55), {"CS101"}));
  Type("  zz9 ");
  backend().PushKey(kKeyEnter);
  Check([this] {
    EXPECT_EQ(TheStatistics().lastMessage, "No matching Class ID.");
    EXPECT_NE(backend().ShownRow(12).find("No matching Class ID."), std::string::npos);
  });
  backend().PushKey(kKeyEnter);  // closes the message
  Check([this] {
    EXPECT_EQ(Shown(3, 8, 12), "ZZ9         ");
    EXPECT_EQ(Shown(2, 3, 24), " Enter Partial Class ID ");
  });
  // A second try that matches ends the search.
  Type("cs");
  backend().PushKey(kKeyEnter);
  EXPECT_TRUE(Select());
  EXPECT_EQ(RecordIds(record_), Ids{"CS101"});
}

TEST_F(ClassSelTest, NoMatchThenCancel) {
  WriteClasses(Concat(Fillers(55), {"CS101"}));
  for (std::vector<Event> leave :
       {std::vector<Event>{Event::Key(kKeyEsc)},
        std::vector<Event>{Event::Key(kKeyTab), Event::Key(kKeyTab), Event::Key(kKeyEnter)},
        std::vector<Event>{Event::Key(CtrlKey('Y')), Event::Key(kKeyEnter)}}) {
    TheStatistics().lastMessage.clear();
    Type("zz9");
    backend().PushKey(kKeyEnter);
    backend().PushKey(kKeyEnter);  // closes the message
    for (const Event& e : leave) backend().Push(e);
    backend().PushKey(kKeyEnter);  // left unread: no other window follows
    EXPECT_FALSE(Select());
    ExpectEmptyRecord();
    EXPECT_EQ(TheStatistics().lastMessage, "No matching Class ID.");
    EXPECT_EQ(backend().Pending(), 1u);
    DropUnread();
  }
}

TEST_F(ClassSelTest, LeavingThePartialIdDialog) {
  WriteClasses(Concat(Fillers(55), {"CS101", "CS102"}));
  const std::vector<std::vector<Event>> ways = {
      {Event::Key(kKeyEsc)},
      {Event::Key(CharKey('c')), Event::Key(kKeyEsc)},
      {Event::Key(CharKey('c')), Event::Key(kKeyTab), Event::Key(kKeyTab), Event::Key(kKeyEnter)},
      {Event::Key(CharKey('c')), Event::Mouse(EventType::kMouseLeftPress, 5, 18)},
      {Event::Key(kKeyEnter)},  // OK with an empty entry
  };
  for (std::size_t i = 0; i < ways.size(); ++i) {
    SCOPED_TRACE(i);
    for (const Event& e : ways[i]) backend().Push(e);
    backend().PushKey(kKeyEnter);  // left unread: no other window follows
    EXPECT_FALSE(Select());
    ExpectEmptyRecord();
    EXPECT_EQ(backend().Pending(), 1u);
    EXPECT_EQ(TheStatistics().lastMessage, "");
    DropUnread();
  }
}

// The search dialog moves by its top edge as the pick dialog does, the typed text kept; the
// entry's text cursor does not stay behind while it moves and comes back at its new place.
TEST_F(ClassSelTest, PartialIdDialogIsDraggedWithItsEntry) {
  WriteClasses(Concat(Fillers(55), {"CS101"}));
  Type("cs");
  int cursorRow = 0, cursorCol = 0;
  Check([&] {
    ASSERT_TRUE(backend().Shown().CursorVisible());
    cursorRow = backend().Shown().CursorRow();
    cursorCol = backend().Shown().CursorCol();
  });
  backend().PushMouse(EventType::kMouseLeftPress, 2, 12);
  backend().PushMouse(EventType::kMouseLeftDrag, 6, 15);
  Check([this] {
    EXPECT_EQ(backend().ShownAt(6, 5).ch, kTopLeft);  // four rows down, three columns right
    EXPECT_FALSE(backend().Shown().CursorVisible());
  });
  backend().PushMouse(EventType::kMouseLeftRelease, 6, 15);
  Check([&] {
    EXPECT_EQ(Shown(7, 11, 2), "cs");
    EXPECT_TRUE(backend().Shown().CursorVisible());
    EXPECT_EQ(backend().Shown().CursorRow(), cursorRow + 4);
    EXPECT_EQ(backend().Shown().CursorCol(), cursorCol + 3);
  });
  Type("1");
  backend().PushKey(kKeyEnter);
  EXPECT_TRUE(Select());
  EXPECT_EQ(RecordIds(record_), Ids{"CS101"});
}

TEST_F(ClassSelTest, OkButtonOfPartialIdDialogByMouse) {
  WriteClasses(Concat(Fillers(55), {"CS101"}));
  Type("cs");
  backend().PushMouse(EventType::kMouseLeftPress, 5, 6);
  EXPECT_TRUE(Select());
  EXPECT_EQ(RecordIds(record_), Ids{"CS101"});
}

TEST_F(ClassSelTest, BlankEntryMatchesEveryClass) {
  WriteClasses(Fillers(57));
  Type("   ");
  backend().PushKey(kKeyEnter);
  Check([this] {
    EXPECT_EQ(ListRow(1), "A01");
    EXPECT_EQ(ListRow(10), "A10");
    // The slider stands at the top of the track while the first class is highlighted.
    EXPECT_EQ(backend().ShownAt(kListTop + 1, kScrollBarColumn).ch, kSlider);
    EXPECT_EQ(backend().ShownAt(kListTop + kListRows - 2, kScrollBarColumn).ch, kTrack);
  });
  Keys({kKeyEnd, kSpace, kKeyEnter});
  EXPECT_TRUE(Select());
  EXPECT_EQ(RecordIds(record_), Ids{"A57"});
}

// The record holds 50 IDs: OK with more than 50 marked is refused with a message and the
// list stays open with its marks, so the user unmarks some (or cancels).
TEST_F(ClassSelTest, MoreThanFiftyMarkedIsRefusedUntilUnmarked) {
  const Ids all = Fillers(55);
  WriteClasses(all);
  Type(" ");
  backend().PushKey(kKeyEnter);
  backend().PushKey(kKeyCtrlEnter);  // all 55 marked
  backend().PushKey(kKeyEnter);
  backend().PushKey(kKeyEnter);  // closes the message
  Check([this] {
    EXPECT_EQ(TheStatistics().lastMessage, kTooManyClassesMessage);
    EXPECT_TRUE(IsMarkedOnScreen(1));
  });
  backend().PushKey(kKeyEnd);
  for (int i = 0; i < 4; ++i) Keys({kKeyDel, kKeyUp});
  backend().PushKey(kKeyEnter);  // 51 still marked: refused again
  backend().PushKey(kKeyEnter);  // closes the message
  Keys({kKeyDel, kKeyEnter});    // 50
  EXPECT_TRUE(Select());
  EXPECT_EQ(record_.classIds.size(), 50u);
  EXPECT_EQ(RecordIds(record_), Ids(all.begin(), all.begin() + 50));
}

TEST_F(ClassSelTest, MoreThanFiftyMarkedThenCancel) {
  WriteClasses(Fillers(60));
  Type(" ");
  Keys({kKeyEnter, kKeyCtrlEnter, kKeyEnter, kKeyEnter, kKeyEsc});
  EXPECT_FALSE(Select());
  ExpectEmptyRecord();
  EXPECT_EQ(TheStatistics().lastMessage, kTooManyClassesMessage);
}

}  // namespace
