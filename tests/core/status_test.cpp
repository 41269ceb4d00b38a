/*
 * Message boxes, error texts, start-up and the fatal engine exit are driven here through a
 * headless backend. Keys, mouse events and checks are queued before the call under test, because a
 * box takes its input from that queue before the call returns; the number of events left then
 * tells what the box consumed. Results are read from the backend's screen and beep counter and
 * from the last message in the global statistics. The kit, the statistics and the choice between
 * window and standard error are shared by the tests, so a test that changes the display mode or
 * the message route sets it back.
 */
#include "core/status.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/statistics.h"
#include "core/message_box.h"
#include "core/message_sink.h"
#include "core/start_up.h"
#include "engine/engine.h"
#include "kit/backend/headless_backend.h"
#include "kit/commands.h"
#include "kit/kit.h"
#include "kit/screen.h"
#include "tests/support/temp_dir.h"

namespace {

// The backend is a member so that it still exists when TearDown closes the kit that was opened on
// it.
class CoreStatus : public ::testing::Test {
 protected:
  void SetUp() override {
    TheKit().Open(backend_);
    TheStatistics().lastMessage.clear();
  }
  void TearDown() override { TheKit().Close(); }
  HeadlessBackend backend_;
};

// The pointers lead into the strings of words, which must stay alive and unchanged while argv is
// used. No null pointer ends the list, so the count has to be passed along with it.
std::vector<char*> Args(std::vector<std::string>& words) {
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  return argv;
}

}  // namespace

TEST_F(CoreStatus, EmptyMessageGivesABoxOfInsideWidth8AtColumns37To44) {
  // A queued check runs when the box reaches it in the queue, while the box is still on the
  // screen. It therefore has to stand before the key that closes the box.
  backend_.PushCheck([this] {
    // Frame one cell around the inside: columns 36..45, rows 10..16.
    EXPECT_EQ(backend_.ShownAt(10, 36).ch, 0xD5);  // ╒
    EXPECT_EQ(backend_.ShownAt(10, 45).ch, 0xB8);  // ╕
    EXPECT_EQ(backend_.ShownAt(16, 36).ch, 0xD4);  // ╘
    EXPECT_EQ(backend_.ShownAt(16, 45).ch, 0xBE);  // ╛
    // The title " ERROR " takes 7 of the 8 inside columns, so the eighth still shows the double
    // line of the frame.
    EXPECT_EQ(backend_.Shown().Text(10, 37, 8), " ERROR \xCD");
    // The text read starts at column 38, so offset 2 puts "OK" at column 40, where the next test
    // clicks on row 14.
    EXPECT_EQ(backend_.Shown().Text(14, 38, 6).find("OK"), 2u);  // button at inside column 2
  });
  backend_.PushKey(kKeyEnter);
  StatusMessage("");
  EXPECT_EQ(backend_.Pending(), 0u);
  EXPECT_EQ(backend_.BeepCount(), 1);
  // Closing the box brings back what lay under it.
  EXPECT_EQ(TheScreen().At(10, 36).ch, ' ');
}

// Help (F1, both buttons) leaves the box open; Enter, the button, Esc and the right button
// close it.
TEST_F(CoreStatus, OnlySelectOrQuitClosesTheBox) {
  // The right press at 1, 1 lies outside the box, so that button closes it from anywhere; the left
  // press has to hit the button.
  const Event closers[] = {Event::Key(kKeyEnter), Event::Key(CharKey('o')), Event::Key(kKeyEsc),
                           Event::Mouse(EventType::kMouseRightPress, 1, 1),
                           Event::Mouse(EventType::kMouseLeftPress, 14, 40)};
  for (const Event& closer : closers) {
    SCOPED_TRACE(static_cast<int>(closer.type) * 1000 + closer.key);
    backend_.PushKey(FunctionKey(1));
    backend_.PushMouse(EventType::kMouseBothPress, 12, 40);
    backend_.PushCheck([this] { EXPECT_EQ(backend_.ShownAt(10, 36).ch, 0xD5); });
    backend_.Push(closer);
    // If the closer did its work, this Esc is the one event left. Had the box ignored the closer,
    // it would have taken the Esc too and Pending would be 0.
    backend_.PushKey(kKeyEsc);  // left for whatever runs next
    MessageBox("Note", "");
    EXPECT_EQ(backend_.Pending(), 1u);
    EXPECT_EQ(TheScreen().At(10, 36).ch, ' ');
    Event rest;
    // Takes the spare Esc out again, so that the next round does not begin with a key that closes
    // its box at once.
    backend_.NextEvent(rest);
  }
}

TEST_F(CoreStatus, MessageIsCentredOnTheSecondInsideRow) {
  // The 9 letters get a blank on either side, 11 in all, and the frame then stands at columns 34
  // and 46.
  backend_.PushCheck([this] {
    // " Disk full " is 11 wide: inside columns 35..45, row 12.
    EXPECT_EQ(backend_.Shown().Text(12, 35, 11), " Disk full ");
    EXPECT_EQ(backend_.ShownAt(10, 34).ch, 0xD5);
  });
  backend_.PushKey(kKeyEsc);
  StatusMessage("Disk full");
  EXPECT_EQ(backend_.Pending(), 0u);
}

// With its two blanks a text of 76 is 78 wide, and the frame makes it 80, starting at column 1.
// One character more would need 81 columns.
TEST_F(CoreStatus, SeventySixCharactersFitSeventySevenGiveTwoBeepsAndNoWindow) {
  const std::string fits(76, 'x');
  backend_.PushCheck([this] { EXPECT_EQ(backend_.ShownAt(10, 1).ch, 0xD5); });
  backend_.PushKey(kKeyEnter);
  StatusMessage(fits);
  EXPECT_EQ(backend_.BeepCount(), 1);

  const int presentsBefore = backend_.PresentCount();
  StatusMessage(std::string(77, 'y'));
  // The counter runs on through the test: 1 beep from the box before and 2 from the refused
  // message. No key is queued for the second call because no box waits for one, yet the text is
  // still recorded.
  EXPECT_EQ(backend_.BeepCount(), 3);
  EXPECT_EQ(backend_.PresentCount(), presentsBefore);
  EXPECT_EQ(TheStatistics().lastMessage, std::string(77, 'y'));
}

TEST_F(CoreStatus, ErrorTextsOfComponentsAndTheKit) {
  struct Case {
    std::uint8_t component;
    std::int32_t status;
    const char* text;
  };
  // Status 0 drops the "Status =" part, as the Pick line shows.
  const Case cases[] = {
      {8, 8, "Menu error.  Status = 8"},        {4, 0, "Pick error."},
      {12, 7115, "Memo error.  Status = 7115"}, {11, 10002, "Printer error.  Status = 10002"},
      {1, 8, "Dialog error.  Status = 8"},
  };
  for (const Case& c : cases) {
    ComponentError(c.component, c.status);
    EXPECT_EQ(TheStatistics().lastMessage, c.text);
  }
  KitErrorHandler(2, 8, "Insufficient memory");
  EXPECT_EQ(TheStatistics().lastMessage, "8:  Insufficient memory");
  // The largest 16-bit status has to print as 65535 and not as -1. The component number, 2 in both
  // calls, does not appear in the text.
  KitErrorHandler(2, 65535, "x");
  EXPECT_EQ(TheStatistics().lastMessage, "65535:  x");
}

TEST_F(CoreStatus, DisplaySwitches) {
  struct Case {
    std::vector<std::string> args;
    DisplayMode mode;
  };
  // A switch needs the slash and is told by its first letter in either case, so "/Colour" counts
  // and "C" does not. The last valid one wins, and unknown words leave an earlier choice alone.
  const std::vector<Case> cases = {
      {{"prog"}, DisplayMode::kAutomatic},
      {{"prog", "/C"}, DisplayMode::kColor},
      {{"prog", "/m"}, DisplayMode::kMonochrome},
      {{"prog", "/M", "/C"}, DisplayMode::kColor},
      {{"prog", "/Colour"}, DisplayMode::kColor},
      {{"prog", "C"}, DisplayMode::kAutomatic},
      {{"prog", "/X"}, DisplayMode::kAutomatic},
      {{"prog", "/"}, DisplayMode::kAutomatic},
      {{"prog", "/c", "other", "/x"}, DisplayMode::kColor},
  };
  // Copied because Args needs words it may hand out as writable pointers; the copy lives until the
  // round ends. Rounds that expect kAutomatic follow ones that set colour, so StartUp must not
  // keep the old mode.
  for (Case c : cases) {
    std::vector<char*> argv = Args(c.args);
    StartUp(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(TheKit().GetDisplayMode(), c.mode) << c.args.back();
    ShutDown();
  }
  TheKit().SetDisplayMode(DisplayMode::kAutomatic);
}

TEST_F(CoreStatus, StartUpSetsTheScrollBarArrowsAndTheMouseOfTheCommandSets) {
  std::vector<std::string> words{"prog"};
  std::vector<char*> argv = Args(words);
  Kit& kit = TheKit();
  kit.SetMouseSupport(false);  // so that StartUp is seen to switch it on
  StartUp(1, argv.data());
  const ScrollBarArrows a = kit.GetScrollBarArrows();
  // In code page 437 these codes are the solid triangles pointing left, right, up and down.
  EXPECT_EQ(a.left, 0x11);
  EXPECT_EQ(a.right, 0x10);
  EXPECT_EQ(a.up, 0x1E);
  EXPECT_EQ(a.down, 0x1F);
  for (const CommandSetKind kind : {CommandSetKind::kDialog, CommandSetKind::kMenu,
                                    CommandSetKind::kPickList, CommandSetKind::kViewer}) {
    EXPECT_NE(kit.StandardCommands(kind).MouseCommand(MouseAction::kLeftPress), kCmdNone)
        << static_cast<int>(kind);
  }
  ShutDown();
}

TEST_F(CoreStatus, EngineCheckShowsTheMessageAndEndsWithExitCode0) {
  EngineCheck(0);  // nothing happens
  // EXPECT_EXIT runs the statement in a child process, so the test program itself goes on. The
  // empty pattern accepts any output.
  EXPECT_EXIT(EngineCheck(108), ::testing::ExitedWithCode(0), "");
}

// The fatal path names the table file of the failed open and the engine's message: after the
// box on the screen (exit code 0), or alone on standard error without the screen (exit 1).
TEST_F(CoreStatus, AFatalEngineErrorNamesTheTableFileOnStandardError) {
  const ScopedTempDir dir;
  TableHandle table = 0;
  const EngineResult missing = EngineOpenTable("Grades", table, 0, false);
  // An assertion, because the file name and both exits below depend on this open having failed.
  // The name is reported in upper case with its extension, though "Grades" was asked for.
  ASSERT_EQ(missing, kEngineTableNotFound);
  EXPECT_EQ(EngineFailedTableFile(), "GRADES.DB");
  // The child inherits the queue and closes its box with this key; the parent's own queue is not
  // touched by that.
  backend_.PushKey(kKeyEnter);
  EXPECT_EXIT(EngineCheck(missing), ::testing::ExitedWithCode(0),
              "^core_tests: GRADES\\.DB: Table not found\n$");
  // Switching to standard error inside the statement confines the change to the child, so there is
  // nothing to undo here.
  EXPECT_EXIT(
      {
        UseStandardErrorMessages();
        EngineCheck(missing);
      },
      ::testing::ExitedWithCode(1), "^core_tests: GRADES\\.DB: Table not found\n$");
}

TEST_F(CoreStatus, WithoutTheScreenAMessageIsOneLineOnStandardError) {
  UseStandardErrorMessages();
  const std::size_t before = TheStatistics().messagesGiven;
  testing::internal::CaptureStderr();
  StatusMessage("Printer is not ready", "LPT2");
  ComponentError(kComponentPrinter, 7, "PRINTER.LIB");
  StatusMessage("Error sorting");
  const std::string err = testing::internal::GetCapturedStderr();
  // The message route is process-wide and has to go back to the window before later tests expect a
  // box.
  UseMessageWindow();
  EXPECT_EQ(err,
            "core_tests: LPT2: Printer is not ready\n"
            "core_tests: PRINTER.LIB: Printer error.  Status = 7\n"
            "core_tests: Error sorting\n");
  // The fixture does not clear this counter, so only the difference is meaningful. The last
  // message is kept without the program and file names that precede it on standard error.
  EXPECT_EQ(TheStatistics().messagesGiven, before + 3);
  EXPECT_EQ(backend_.BeepCount(), 0);  // no box, no beep
  EXPECT_EQ(TheStatistics().lastMessage, "Error sorting");
}
