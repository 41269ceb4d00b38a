// Printing as a report destination: opening the printer (library, port, readiness, control
// codes), the page ejects in order with the text, and the failures the user sees.
#include "output/printer_output.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/process.h"
#include "base/statistics.h"
#include "core/message_sink.h"
#include "core/status.h"
#include "kit/backend/headless_backend.h"
#include "kit/kit.h"
#include "output/printer_settings.h"
#include "output/report_output.h"
#include "tests/support/file_compare.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_system.h"
#include "tools/printer_lib_writer.h"

namespace {

// Prints short reports through PrinterOutput with LPT1 pointed at a file in the test's folder, so
// that the exact bytes sent can be compared. A test changes PrinterSettings, calls Open, writes
// through out, then calls Close and reads the file back with Printed. Failures at opening are read
// from the last message in TheStatistics or from standard error, and failures while printing from
// the exit code of a child process. The settings, the statistics and the environment are shared by
// the whole process, so SetUp and TearDown put them back.
class OutputPrinting : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    ASSERT_TRUE(WritePrinterLibrary("PRINTER.LIB"));
    PrinterSettings = PrinterSettingsData{};
    TheStatistics().lastMessage.clear();
    lpt1_.emplace("LPT1", PathIn("printer1.out"));
  }
  void TearDown() override {
    // The output goes first, while LPT1 still names its file and before the base class ends the
    // folder.
    out.reset();
    lpt1_.reset();
    PrinterSettings = PrinterSettingsData{};
    TempDirTest::TearDown();
  }
  std::string Printed(const char* name = "printer1.out") {
    return ReadFileBytes(PathIn(name)).value_or("<no file>");
  }
  bool Exists(const char* name) { return std::filesystem::exists(PathIn(name)); }

  // The output of a run on the printer, made anew at every Open.
  bool Open() {
    // Ends the previous output before the next one is made; with the assignment alone, the old one
    // would still hold its port while the new one opens.
    out.reset();
    out = PrinterOutput::Open();
    return out != nullptr;
  }
  void Close() {
    // The closed object stays in out until the next Open or TearDown; a null out, left by a failed
    // Open, is passed over.
    if (out) out->Close();
  }

  // Optional so that a test can point LPT1 elsewhere: emplace ends the old ScopedEnv before it
  // makes the new one.
  std::optional<ScopedEnv> lpt1_;
  std::unique_ptr<ReportOutput> out;
};

TEST_F(OutputPrinting, ControlCodesGoFirst) {
  struct Case {
    const char* what;
    bool on;
    std::vector<const char*> codes;  // codes 1, 2, ...
    std::string first;               // the bytes before the report's text
  };
  // Each code is one byte in hexadecimal, so "A" sends 0x0A, a line feed, while "41" sends the
  // letter A. The zero byte needs the counted string constructor, since a literal would end at it.
  const Case cases[] = {
      {"two codes", true, {"1B", "40"}, "\x1B\x40"},
      {"an upper-case letter", true, {"A"}, "\n"},
      {"a lower-case letter", true, {"a"}, "\n"},
      {"codes off send nothing", false, {"1B", "40", "A"}, ""},
      {"a bad code is skipped, the next one sent", true, {"G1", "41"}, "A"},
      {"trailing blanks are removed", true, {"1 "}, "\x01"},
      {"a blank before the digit is not a code", true, {" 1", "42"}, "B"},
      {"blanks only are not a code", true, {"  ", "43"}, "C"},
      {"empty codes are passed over", true, {"", "", "ff"}, "\xFF"},
      {"a zero byte", true, {"0"}, std::string(1, '\0')},
      {"all ten", true, {"30", "31", "32", "33", "34", "35", "36", "37", "38", "39"}, "0123456789"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the codes of the case before: otherwise "A" would be followed by the "40" left in the
    // second slot, and an "@" would be printed.
    PrinterSettings = PrinterSettingsData{};
    PrinterSettings.useControlCodes = c.on;
    for (std::size_t i = 0; i < c.codes.size(); ++i) PrinterSettings.controlCodes[i] = c.codes[i];
    ASSERT_TRUE(Open());
    out->Write("Text");
    out->EndLine();
    Close();
    EXPECT_TRUE(SameText(Printed(), c.first + "Text\r\n"));
    // A code that is skipped gives the user no message.
    EXPECT_EQ(TheStatistics().lastMessage, "");
  }
}

TEST_F(OutputPrinting, ControlCodeParsing) {
  // The value -1 stands for a refused code. Of "123" the low byte is kept, 0x23; a trailing blank
  // is dropped, but a leading one refuses the code.
  const std::pair<const char*, int> cases[] = {
      {"1B", 0x1B}, {"a", 10},  {"F", 15},  {"0f", 15}, {"7 ", 7},     {"", -1},
      {" ", -1},    {" 1", -1}, {"1G", -1}, {"-1", -1}, {"123", 0x23}, {"x", -1},
  };
  for (const auto& [code, value] : cases) {
    const auto byte = ParseControlCode(code);
    EXPECT_EQ(byte ? int(*byte) : -1, value) << '"' << code << '"';
  }
}

TEST_F(OutputPrinting, EveryWriteReachesThePortAtOnce) {
  ASSERT_TRUE(Open());
  out->Write("abc");
  // Read while the output is still open, so bytes held back until Close would be missed here.
  EXPECT_EQ(Printed(), "abc");
  out->WritePadded("de", 4);
  out->WriteRun('-', 200);  // more than the device's buffer in one statement
  EXPECT_EQ(Printed(), "abcde  " + std::string(200, '-'));
  Close();
}

TEST_F(OutputPrinting, NewPageStaysInOrderWithTheText) {
  struct Case {
    std::uint16_t type;
    std::string eject;
  };
  const std::string lineFeeds = "\r\n" + std::string(65, '\n');  // from line 1 of 66
  const Case cases[] = {
      {1, "\f"},       // Generic Epsons: form feed
      {9, lineFeeds},  // Diablo: line feeds
      {18, ""},        // DataProducts: no eject
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    PrinterSettings.printerType = c.type;
    ASSERT_TRUE(Open());
    out->Write("Page 1");
    out->EndLine();
    out->NewPage();
    out->Write("Page 2");
    out->EndLine();
    out->NewPage();
    Close();
    // The second eject starts from line 1 again: the report's own lines do not count.
    EXPECT_TRUE(SameText(Printed(), "Page 1\r\n" + c.eject + "Page 2\r\n" + c.eject));
  }
}

TEST_F(OutputPrinting, PortSettingChoosesTheDevice) {
  ScopedEnv lpt3("LPT3", PathIn("printer3.out"));
  // The setting counts ports from 1, so 3 means LPT3, whereas PrinterPort::Create counts from 0.
  PrinterSettings.port = 3;
  ASSERT_TRUE(Open());
  out->Write("on three");
  Close();
  EXPECT_EQ(Printed("printer3.out"), "on three");
  // LPT1 is still set to this file, so its absence shows that port 1 was not opened.
  EXPECT_FALSE(Exists("printer1.out"));
}

TEST_F(OutputPrinting, FailuresAtTheStart) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    const char* message;
  };
  // Gives an arrange step that builds a sound library, applies one change and writes it, so that
  // the change alone causes the failure. The change is captured by value because the step runs
  // after this call has returned.
  auto library = [](std::function<void(LibrarySpec&)> change) {
    return [change] {
      LibrarySpec spec;
      // The order matters to the cases: entries[0] is EPSON, the family looked up under the
      // default settings.
      for (const char* name : {"EPSON", "FX"}) {
        LibraryEntrySpec e;
        e.name = name;
        e.object = EncodePrinterDefinition(*StandardPrinterDefinition(name));
        spec.entries.push_back(e);
      }
      change(spec);
      ASSERT_TRUE(WriteLibraryFile("PRINTER.LIB", EncodeLibrary(spec)));
    };
  };
  // The first four cases fail on the library and show a status; the last has a sound library but a
  // port file in a folder that does not exist.
  const Case cases[] = {
      {"no library", [] { ASSERT_TRUE(std::filesystem::remove("PRINTER.LIB")); },
       "Printer error.  Status = 10002"},
      {"a wrong signature", library([](LibrarySpec& s) { s.signature = "PRNLIX"; }),
       "Printer error.  Status = 1202"},
      {"the family is not in the library",
       library([](LibrarySpec& s) { s.entries[0].name = "EPSON2"; }),
       "Printer error.  Status = 17401"},
      {"a library cut short", [] { std::filesystem::resize_file("PRINTER.LIB", 100); },
       "Printer error.  Status = 10100"},
      {"a port that cannot be opened", [this] { lpt1_.emplace("LPT1", PathIn("no/such/dir/out")); },
       "Printer is not ready"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a sound library, a working port and no printed file, whatever the case
    // before did; arrange must come after this.
    ASSERT_TRUE(WritePrinterLibrary("PRINTER.LIB"));
    lpt1_.emplace("LPT1", PathIn("printer1.out"));
    std::filesystem::remove(PathIn("printer1.out"));
    // With a code to send, an output that sent anything before it failed would leave a byte in the
    // file.
    PrinterSettings.useControlCodes = true;
    PrinterSettings.controlCodes[0] = "1B";
    TheStatistics().lastMessage.clear();
    c.arrange();
    EXPECT_FALSE(Open());
    EXPECT_EQ(TheStatistics().lastMessage, c.message);
    EXPECT_EQ(out, nullptr);
    // Nothing was sent; the library failures do not even open the port.
    const auto printed = ReadFileBytes(PathIn("printer1.out"));
    EXPECT_TRUE(!printed || printed->empty());
  }
}

// Without the screen, a printer library that cannot be used is told with what to do about it:
// write one where there is none, write it anew where it cannot be read.
TEST_F(OutputPrinting, ALibraryThatCannotBeUsedComesWithAdvice) {
  const std::string damaged =
      "the printer library is damaged (school_tables printer-lib --replace writes it anew)";
  const struct {
    const char* what;
    std::function<void(LibrarySpec&)> change;  // none: no library at all
    std::string line;
  } cases[] = {
      {"no library", nullptr,
       "Status = 10002: there is no printer library in this folder (school_tables printer-lib "
       "writes one)"},
      {"a wrong signature", [](LibrarySpec& s) { s.signature = "PRNLIX"; },
       "Status = 1202: " + damaged},
      {"a directory entry without its marker", [](LibrarySpec& s) { s.entries[1].marker[1] = 'Q'; },
       "Status = 11102: " + damaged},
      {"the family is not in the library", [](LibrarySpec& s) { s.entries[0].name = "EPSON2"; },
       "Status = 17401: " + damaged},
      {"an entry of a type no loader knows", [](LibrarySpec& s) { s.entries[1].type = 77; },
       "Status = 11101: the printer library holds a kind of entry this program does not know, "
       "so it was written by another program or is damaged (school_tables printer-lib "
       "--replace writes it anew)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // SetUp has written a sound library, which would let the first case open normally.
    std::filesystem::remove("PRINTER.LIB");
    // An empty std::function tests false, which leaves the folder without a library.
    if (c.change) {
      LibrarySpec spec;
      for (const char* name : {"EPSON", "FX"}) {
        LibraryEntrySpec e;
        e.name = name;
        e.object = EncodePrinterDefinition(*StandardPrinterDefinition(name));
        spec.entries.push_back(e);
      }
      c.change(spec);
      ASSERT_TRUE(WriteLibraryFile("PRINTER.LIB", EncodeLibrary(spec)));
    }
    UseStandardErrorMessages();
    testing::internal::CaptureStderr();
    const bool opened = Open();
    // This also ends the capture, which must be over before the next case starts its own.
    const std::string err = testing::internal::GetCapturedStderr();
    UseMessageWindow();
    EXPECT_FALSE(opened);
    // The comparison is exact, so any further output on standard error fails the case.
    EXPECT_EQ(err, std::string(ProgramName()) + ": PRINTER.LIB: Printer error.  " + c.line + "\n");
  }
}

TEST_F(OutputPrinting, OutOfRangeSettingsInMemory) {
  // Settings from memory that no dialog would give: an unknown family prints as family 1, a
  // port that does not exist cannot be made.
  PrinterSettings.printerType = 40;
  ASSERT_TRUE(Open());
  out->NewPage();
  Close();
  EXPECT_EQ(Printed(), "\f");
  // Family 40 is still set and has just opened, so the failure comes from the port.
  PrinterSettings.port = 4;
  EXPECT_FALSE(Open());
  EXPECT_EQ(TheStatistics().lastMessage, "Printer error.  Status = 7003");
}

using OutputPrintingDeathTest = OutputPrinting;

// The alias gives the same fixture under a suite name ending in DeathTest, which googletest runs
// before the other suites.
TEST_F(OutputPrintingDeathTest, AFailureWhilePrintingEndsTheProgramWith152) {
  if (!testsystem::kPosixSystem) GTEST_SKIP() << "the failing port is a POSIX command or device";
  // The two fail at different points: /dev/full refuses a write, while the command gets the job at
  // Close and takes 100 of its 2,200,000 bytes (100000 lines of 22).
  for (const char* setting : {"|head -c 100 >/dev/null", "/dev/full"}) {
    SCOPED_TRACE(setting);
    ScopedEnv env("LPT1", setting);
    // The statement runs in a child process. Exit code 1 would mean that the port did not open and
    // 0 that the failure went unnoticed, so neither passes for 152.
    EXPECT_EXIT(
        {
          if (!Open()) std::exit(1);
          for (int i = 0; i < 100000; ++i) {
            out->Write("a line of the report");
            out->EndLine();
          }
          Close();
          std::exit(0);
        },
        ::testing::ExitedWithCode(152), "printing on LPT1 failed");
  }
}

// A command that fails at the end of the report, or never ends, fails the print as a failed
// write does, with the first line the command wrote on its standard error in the message.
TEST_F(OutputPrintingDeathTest, ACommandThatFailsAtTheEndEndsTheProgramWith152) {
  if (!testsystem::kPosixSystem) GTEST_SKIP() << "the failing commands are POSIX shell commands";
  // Gives up on the sleeping command after 300 ms instead of the default 30 seconds.
  ScopedEnv bound("PRINT_COMMAND_TIMEOUT", "0.3");
  // The messages are regular expressions searched for in the child's standard error, so the dots
  // around "sleep 1000" match the quotation marks. Status 127 is the shell's answer for a command
  // it cannot find.
  const std::pair<const char*, const char*> cases[] = {
      {"|cat >/dev/null; echo 'tray 2 empty' >&2; exit 1",
       "printing on LPT1 failed: .*; the command .* ended with exit status 1 and wrote: tray 2 "
       "empty"},
      {"|sleep 1000", "printing on LPT1 failed: .*; the command .sleep 1000."},
      {"|sr_test_no_such_command",
       "ended with exit status 127 and wrote: .*sr_test_no_such_command"},
  };
  for (const auto& [setting, message] : cases) {
    SCOPED_TRACE(setting);
    ScopedEnv env("LPT1", setting);
    // One line is enough here, since the command starts at Close; even the unknown command lets
    // Open succeed.
    EXPECT_EXIT(
        {
          if (!Open()) std::exit(1);
          out->Write("one line");
          out->EndLine();
          Close();
          std::exit(0);
        },
        ::testing::ExitedWithCode(152), message);
  }
}

}  // namespace
