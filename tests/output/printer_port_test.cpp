// The printer ports: the BIOS status byte and the readiness rules, and the ports reached
// through LPT1..LPT3 as files, devices and commands.
#include "output/printer_port.h"

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "output/folder_files.h"
#include "tests/support/file_compare.h"
#include "tests/support/school_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_system.h"

namespace {

constexpr ReadinessMode kMode2 = ReadinessMode::kNoFault;  // the mode the reports print in

// The bound of the commands of the cases that fail: short, since some never end on POSIX; on
// Windows every one ends by itself, and a loaded Wine may take more than half a second to
// start cmd.exe and read a megabyte.
constexpr const char* kFailingCommandBound = testsystem::kPosixSystem ? "0.5" : "20";

// The commands of the cases in the words of the system's command interpreter: one that takes
// the whole job and prints nothing, and a device that takes every byte and keeps none.
#if defined(_WIN32)
constexpr const char* kTakeJob = "more >NUL";
constexpr const char* kNullDevice = "NUL";
// A device name no system has: opened by that name, never made.
constexpr const char* kNoSuchDevice = "\\\\.\\SR_TEST_NO_SUCH_PRINTER";
#else
constexpr const char* kTakeJob = "cat >/dev/null";
constexpr const char* kNullDevice = "/dev/null";
constexpr const char* kNoSuchDevice = "/dev/sr_test_no_such_printer";
#endif

// Whether a file or folder is at path.
bool Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

TEST(OutputPrinterStatus, KernelStatusAsBiosStatus) {
  // The register's error and acknowledge lines are active low; the kernel gives busy already
  // inverted (set: not busy). The low three bits carry nothing.
  const std::pair<int, std::uint8_t> cases[] = {
      {0xD8, 0x90},                // idle and on line: not busy, selected
      {0xDF, 0x90}, {0x58, 0x10},  // busy
      {0xF0, 0xB8},                // out of paper with the error line low: paper out, I/O error
      {0x90, 0xD8},                // error line low while acknowledging
      {0x00, 0x48},                // nothing connected: I/O error and acknowledge read as set
  };
  for (const auto& [lp, bios] : cases) EXPECT_EQ(BiosStatusFromLp(lp), bios) << lp;
}

TEST(OutputPrinterStatus, ReadinessByMode) {
  struct Case {
    std::uint8_t mode, mask, status;  // the mode as a stored device keeps it
    bool ready;
  } cases[] = {
      {2, 0, 0x90, true},    {2, 0, 0x10, true},  // busy is not "not ready" in mode 2
      {2, 0, 0x20, false},   {2, 0, 0x08, false},    {2, 0, 0x01, false}, {2, 0, 0xB8, false},
      {2, 0, 0xD0, true},    {0, 0, 0x29, true},     {1, 0, 0x10, false}, {1, 0, 0x90, true},
      {1, 0, 0x91, false},   {3, 0, 0x88, true},     {3, 0, 0xA0, false}, {3, 0, 0x00, false},
      {4, 0x90, 0x90, true}, {4, 0x90, 0x80, false}, {5, 0, 0x29, true},  {255, 0xFF, 0, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadyInMode(static_cast<ReadinessMode>(c.mode), c.mask, c.status), c.ready)
        << int(c.mode) << " " << int(c.status);
  }
}

class OutputPrinterPort : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return (dir_.path() / name).string(); }
  static std::vector<std::uint8_t> Bytes(std::string_view s) {
    return std::vector<std::uint8_t>(s.begin(), s.end());
  }
  ScopedTempDir dir_;
};

TEST_F(OutputPrinterPort, FileReceivesTheBytesAndIsEmptiedAtEveryOpening) {
  const std::string out = Path("printer.out");
  std::ofstream(out) << "old contents";
  ScopedEnv env("LPT2", out);
  {
    auto port = PrinterPort::Create(1, kMode2, 0);
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(PrinterPortSetting(1), out);
    EXPECT_TRUE(port->Ready());
    EXPECT_TRUE(port->WriteByte('A'));
    const auto bc = Bytes("BC\r\n");
    EXPECT_EQ(port->WriteBlock(bc.data(), bc.size()), 4u);
    EXPECT_EQ(port->TakeError(), 0);
  }
  EXPECT_TRUE(FileHolds(out, "ABC\r\n"));
  {
    auto port = PrinterPort::Create(1, kMode2, 0);
    EXPECT_TRUE(port->WriteByte('Z'));
  }
  EXPECT_TRUE(FileHolds(out, "Z"));
}

TEST_F(OutputPrinterPort, SettingNamesTheFileToCreate) {
  const std::string out = Path("new.prn");
  ScopedEnv env("LPT3", out);
  auto port = PrinterPort::Create(2, kMode2, 0);
  EXPECT_TRUE(port->Ready());
  EXPECT_TRUE(port->WriteByte('x'));
  port.reset();
  EXPECT_TRUE(FileHolds(out, "x"));
}

TEST_F(OutputPrinterPort, DefaultsAndPortsThatCannotBeOpened) {
  {
    // The system's own devices, by name only: a real one is never opened here.
    const char* defaults[] = {testsystem::kPosixSystem ? "/dev/lp0" : "LPT1",
                              testsystem::kPosixSystem ? "/dev/lp1" : "LPT2",
                              testsystem::kPosixSystem ? "/dev/lp2" : "LPT3"};
    ScopedEnv env("LPT1", std::nullopt);
    EXPECT_EQ(PrinterPortSetting(0), defaults[0]);
    ScopedEnv empty("LPT2", "");
    EXPECT_EQ(PrinterPortSetting(1), defaults[1]);
    ScopedEnv unset("LPT3", std::nullopt);
    bool fromEnvironment = true;
    EXPECT_EQ(PrinterPortSetting(2, &fromEnvironment), defaults[2]);
    EXPECT_FALSE(fromEnvironment);
  }
  EXPECT_EQ(PrinterPort::Create(3, kMode2, 0), nullptr);
  EXPECT_EQ(PrinterPort::Create(-1, kMode2, 0), nullptr);

  const std::string missingDir = Path("no/such/dir/printer.out");
  const std::string underDev = kNoSuchDevice;
  for (const std::string& setting : {missingDir, underDev, std::string("|"), std::string("|   ")}) {
    SCOPED_TRACE(setting);
    ScopedEnv env("LPT1", setting);
    auto port = PrinterPort::Create(0, kMode2, 0);
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(port->QueryStatus(), kBiosTimeOut);  // the answer of a port never opened
    EXPECT_FALSE(port->Ready());
    EXPECT_FALSE(port->WriteByte('A'));
    const auto b = Bytes("abc");
    EXPECT_EQ(port->WriteBlock(b.data(), b.size()), 0u);
    EXPECT_EQ(port->TakeError(), kPrinterNotReady);
    EXPECT_EQ(port->TakeError(), 0);  // reading cleared it
  }
  EXPECT_FALSE(Exists(underDev)) << "a device path must never be created";
}

// The command gets the print job whole at the port's end: it is not started while the report is
// written, then takes every byte on its input, with the school's code page in its environment
// unless that sets one.
TEST_F(OutputPrinterPort, CommandTakesTheWholeJobAtTheEnd) {
  const std::string out = Path("piped.out");
  const std::string ran = Path("ran");
  const std::string seen = Path("code_page");
#if defined(_WIN32)
  // Wine's cmd.exe has no tool that copies its input byte for byte (its findstr and find take
  // none, its more breaks pages), nor quoted paths after a redirection: the command takes the
  // job and the port's end, true only when every byte was taken, shows it whole. The files
  // are named in the current folder, the test's own.
  const std::string command = std::string("|type NUL > ran & ") + kTakeJob +
                              " & echo %SCHOOL_CODE_PAGE%> code_page& echo noise & echo more "
                              "noise>&2";
  const std::string eol = "\r\n";
#else
  const std::string command = "|touch '" + ran + "'; cat > '" + out +
                              "'; echo \"$SCHOOL_CODE_PAGE\" > '" + seen +
                              "'; echo noise; echo more noise >&2";
  const std::string eol = "\n";
#endif
  const std::pair<std::optional<std::string>, std::string> cases[] = {
      {std::nullopt, "437"}, {"", "437"}, {"866", "866"}};
  for (const auto& [setting, codePage] : cases) {
    SCOPED_TRACE(setting.value_or("(unset)"));
    ScopedEnv school("SCHOOL_CODE_PAGE", setting);
    ScopedEnv env("LPT1", command);
    std::filesystem::remove(ran);
    auto port = PrinterPort::Create(0, kMode2, 0);
    ASSERT_TRUE(port->Ready());
    const auto first = Bytes("line 1\r\n\x0C");
    const std::vector<std::uint8_t> second(200000, 'y');  // more than a pipe holds
    EXPECT_EQ(port->WriteBlock(first.data(), first.size()), first.size());
    EXPECT_EQ(port->WriteBlock(second.data(), second.size()), second.size());
    EXPECT_FALSE(Exists(ran)) << "the command started before the report was whole";
    EXPECT_TRUE(port->Finish());
    EXPECT_TRUE(Exists(ran));
    if (testsystem::kPosixSystem) {
      EXPECT_TRUE(FileHolds(out, "line 1\r\n\x0C" + std::string(second.size(), 'y')));
    }
    EXPECT_TRUE(FileHolds(seen, codePage + eol));
  }
}

// A print job that holds nothing of the report, or that is not ended by Finish (the program
// ended half-way), starts no command: nothing of it is printed.
TEST_F(OutputPrinterPort, AJobEndedEarlyOrWithoutTheReportStartsNoCommand) {
  const std::string ran = Path("ran");
#if defined(_WIN32)
  ScopedEnv env("LPT1", std::string("|type NUL > ran & ") + kTakeJob + " & exit 1");
#else
  ScopedEnv env("LPT1", "|touch '" + ran + "'; " + kTakeJob + "; exit 1");
#endif
  struct Case {
    const char* what;
    std::string codes;   // sent before the report
    std::string report;  // its bytes
    bool finished;
    bool starts;
  } cases[] = {
      {"nothing sent", "", "", true, false},
      {"control codes only", "\x1b@", "", true, false},
      {"a report not ended", "", "text\r\n", false, false},
      {"a report with codes not ended", "\x1b@", "text\r\n", false, false},
      {"a report ended", "", "text\r\n", true, true},
      {"a report with codes ended", "\x1b@", "text\r\n", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(ran);
    {
      auto port = PrinterPort::Create(0, ReadinessMode::kNoFault, 0);
      ASSERT_TRUE(port->Ready());
      const auto codes = Bytes(c.codes), report = Bytes(c.report);
      EXPECT_EQ(port->WriteBlock(codes.data(), codes.size()), codes.size());
      port->MarkReportStart();
      EXPECT_EQ(port->WriteBlock(report.data(), report.size()), report.size());
      if (c.finished) {
        // The command that starts fails the print; one that does not start fails nothing.
        EXPECT_EQ(port->Finish(), !c.starts);
        EXPECT_EQ(port->TakeError(), c.starts ? kPrinterNotReady : 0);
      }
    }
    EXPECT_EQ(Exists(ran), c.starts);
  }
}

// A device that does not take a write fails at once and says why; a command that does not take
// the job fails the print at its end. Either way the port stays faulted: no byte is tried again.
TEST_F(OutputPrinterPort, FailedWritesAndJobsLeaveThePortFaulted) {
  const std::vector<std::uint8_t> data(1 << 20, 'x');
  const struct {
    const char* setting;
    bool writeFails;
    const char* note;
  } cases[] = {
#if defined(_WIN32)
    {"|exit 0", false, "the command \"exit 0\""},
    {"|set /p LINE=", false, "the command \"set /p LINE=\""},  // takes one line
#else
    {"|true", false, "the command \"true\""},
    {"|head -c 10 >/dev/null", false, "the command \"head -c 10 >/dev/null\""},
    {"/dev/full", true, "the device /dev/full: No space left on device"},
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    ScopedEnv env("LPT1", c.setting);
    auto port = PrinterPort::Create(0, kMode2, 0);
    ASSERT_TRUE(port->Ready());
    const std::size_t written = port->WriteBlock(data.data(), data.size());
    if (c.writeFails) {
      EXPECT_LT(written, data.size());
      EXPECT_EQ(port->TakeError(), kPrinterNotReady);
    } else {
      EXPECT_EQ(written, data.size());
      EXPECT_FALSE(port->Finish());
      EXPECT_EQ(port->TakeError(), kPrinterNotReady);
    }
    EXPECT_EQ(port->FailureNote(), c.note);
    EXPECT_EQ(port->QueryStatus() & kBiosIoError, kBiosIoError);
    EXPECT_FALSE(port->WriteByte('y'));
  }
}

// A print through a command succeeds only when the command took every byte and ended by
// itself with status 0; the failure keeps error 152 and the first line of its standard error.
TEST_F(OutputPrinterPort, CommandMustTakeEveryByteAndEndWithStatusZero) {
  ScopedEnv bound("PRINT_COMMAND_TIMEOUT", kFailingCommandBound);
  const std::vector<std::uint8_t> small(3000, 'x');
  const std::vector<std::uint8_t> large(1 << 20, 'x');
#if defined(_WIN32)
  // What two commands below write on their standard error, in the current folder (the test's).
  std::ofstream("warnings.txt", std::ios::binary) << std::string(300000, 'w');
  std::ofstream("controls.txt", std::ios::binary) << "bad\033[2J\r\n";
#endif
  struct Case {
    std::string setting;
    const std::vector<std::uint8_t>& data;
    bool succeeds;
    std::string note;
  } cases[] = {
#if defined(_WIN32)
    // What the command writes on its standard error, from files: cmd.exe's echo writes no
    // control character, and one line at a time is slow.
    {"|more >NUL", large, true, ""},
    {"|more >NUL & echo noise>&2", small, true, ""},
    {"|more >NUL & type warnings.txt>&2", small, true, ""},
    {"|more >NUL & exit 1", small, false, ""},
    {"|more >NUL & echo paper jam>&2& echo second>&2& exit 3", small, false, "paper jam"},
    {"|exit 1", small, false, ""},
    {"|sr_test_no_such_command", small, false, "sr_test_no_such_command"},
    {"|set /p LINE=", large, false, ""},
    {"|exit 0", small, false, ""},
    {"|more >NUL & type controls.txt>&2& exit 1", small, false, "bad [2J"},
#else
    {"|cat >/dev/null", large, true, ""},
    {"|cat >/dev/null; echo noise >&2", small, true, ""},
    // A command that reads its input and says a lot on its standard error is not blocked.
    {"|cat >/dev/null; yes warning | head -c 300000 >&2", small, true, ""},
    {"|cat >/dev/null; exit 1", small, false, ""},
    {"|cat >/dev/null; echo 'paper jam' >&2; echo second >&2; exit 3", small, false, "paper jam"},
    {"|false", small, false, ""},
    {"|sr_test_no_such_command", small, false, "sr_test_no_such_command: not found"},
    {"|head -c 1000 >/dev/null", large, false, ""},
    {"|head -c 1000 >/dev/null", small, false, ""},
    {"|kill -9 $$", small, false, ""},
    {"|cat >/dev/null; printf 'bad\033[2J\r\n' >&2; exit 1", small, false, "bad [2J"},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    ScopedEnv env("LPT1", c.setting);
    auto port = PrinterPort::Create(0, ReadinessMode::kNoFault, 0);
    ASSERT_TRUE(port->IsOpen());
    const bool wrote = port->WriteBlock(c.data.data(), c.data.size()) == c.data.size();
    const bool finished = port->Finish();
    EXPECT_EQ(wrote && finished, c.succeeds);
    EXPECT_EQ(port->TakeError(), c.succeeds ? 0 : kPrinterNotReady);
    if (c.note.empty()) {
      if (c.succeeds) {
        EXPECT_EQ(port->FailureNote(), "");
      }
    } else {
      EXPECT_NE(port->FailureNote().find(c.note), std::string::npos) << port->FailureNote();
    }
  }
}

// The notes of the messages name what the port was taken to be (a device, a file, a command)
// and what is wrong with it: why it could not be opened, or how a command ended; a port the
// environment does not set says how to set it.
TEST_F(OutputPrinterPort, NotesNameWhatThePortIsAndWhatIsWrong) {
  ScopedEnv bound("PRINT_COMMAND_TIMEOUT", kFailingCommandBound);
  std::ofstream(Path("STUDENT.DB")) << "a table";
  const auto data = Bytes("a line\r\n");
  const struct {
    std::string setting;
    bool finish;  // write and end the print, for FailureNote; else NotReadyNote
    std::string note;
  } cases[] = {
    {Path("no/such/dir/lpt1.prn"), false,
     "the file " + Path("no/such/dir/lpt1.prn") + ": No such file or directory"},
    {kNoSuchDevice, false,
     std::string("the device ") + kNoSuchDevice + ": No such file or directory"},
    {"STUDENT.DB", false,
     "the file STUDENT.DB: one of the school's files (or taken for one), never a printer"},
    {"|   ", false, "the command \"   \": no command after the |"},
#if defined(_WIN32)
    {"|more >NUL & exit 3", true, "the command \"more >NUL & exit 3\" ended with exit status 3"},
    {"|more >NUL & echo paper jam>&2& exit 1", true,
     "the command \"more >NUL & echo paper jam>&2& exit 1\" ended with exit status 1 and "
     "wrote: paper jam"},
#else
    {"|cat >/dev/null; exit 3", true,
     "the command \"cat >/dev/null; exit 3\" ended with exit status 3"},
    {"|cat >/dev/null; echo 'paper jam' >&2; exit 1", true,
     "the command \"cat >/dev/null; echo 'paper jam' >&2; exit 1\" ended with exit status 1 and "
     "wrote: paper jam"},
    {"/dev/full", true, "the device /dev/full: No space left on device"},
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    ScopedEnv env("LPT1", c.setting);
    auto port = PrinterPort::Create(0, kMode2, 0);
    if (c.finish) {
      port->WriteBlock(data.data(), data.size());
      port->Finish();
      EXPECT_EQ(port->FailureNote(), c.note);
    } else {
      EXPECT_FALSE(port->Ready());
      EXPECT_EQ(port->NotReadyNote(), c.note);
    }
  }
  // Not set: the default device, and how to set the port. Windows's LPT2 would be a real port
  // opened: it is not tried.
  if (!testsystem::kPosixSystem) return;
  ScopedEnv unset("LPT2", std::nullopt);
  auto port = PrinterPort::Create(1, kMode2, 0);
  const std::string note = port->NotReadyNote();
  EXPECT_EQ(note.rfind("the device /dev/lp1", 0), 0u) << note;
  const std::string hint =
      " (LPT2 is not set; set it to the printer: LPT2=/dev/usb/lp0, or LPT2='|lp -d QUEUE' for a "
      "CUPS queue)";
  EXPECT_TRUE(note.size() > hint.size() && note.substr(note.size() - hint.size()) == hint) << note;
}

#if !defined(_WIN32)
// Whether the process runs (an ended one may stay a zombie until its new parent reaps it).
bool Running(int pid) {
  const auto stat = ReadFileBytes("/proc/" + std::to_string(pid) + "/stat");
  if (!stat) return false;
  const auto paren = stat->rfind(')');
  return paren != std::string::npos && paren + 2 < stat->size() && (*stat)[paren + 2] != 'Z';
}

// A command that neither reads nor ends is given up after the bound and ended, with what it
// started in its process group; handing it a job larger than its input takes does not block
// for good either.
TEST_F(OutputPrinterPort, CommandThatDoesNotEndIsEndedAfterTheBound) {
  ScopedEnv bound("PRINT_COMMAND_TIMEOUT", "0.3");
  const std::string pidFile = Path("sleeper.pid");
  const std::string setting = "|sleep 1000 & echo $! > '" + pidFile + "'; wait";
  const std::vector<std::uint8_t> small(100, 'x');
  const std::vector<std::uint8_t> large(1 << 20, 'x');
  for (const auto* data : {&small, &large}) {
    SCOPED_TRACE(data->size());
    ScopedEnv env("LPT1", setting);
    auto port = PrinterPort::Create(0, ReadinessMode::kNoFault, 0);
    ASSERT_TRUE(port->IsOpen());
    EXPECT_EQ(port->WriteBlock(data->data(), data->size()), data->size());
    EXPECT_FALSE(port->Finish());
    EXPECT_EQ(port->TakeError(), kPrinterNotReady);
    const auto pid = ReadFileBytes(pidFile);
    ASSERT_TRUE(pid.has_value());
    // The signal reached the whole group at once; the child may take a moment to go.
    const int sleeper = std::stoi(*pid);
    for (int i = 0; i < 200 && Running(sleeper); ++i) ::usleep(10000);
    EXPECT_FALSE(Running(sleeper)) << "the command's own child was left running";
  }
}
#else
TEST_F(OutputPrinterPort, CommandThatDoesNotEndIsEndedAfterTheBound) {
  GTEST_SKIP() << "POSIX process groups and /proc; the Windows job object is tested in "
                  "tests/base";
}
#endif

TEST_F(OutputPrinterPort, CommandBoundFromTheEnvironment) {
  const std::pair<std::optional<std::string>, long> cases[] = {
      {std::nullopt, 30000}, {"", 30000},  {"2.5", 2500}, {"0", 30000},
      {"-1", 30000},         {"x", 30000}, {"5s", 30000}, {"0.01", 10},
  };
  for (const auto& [value, ms] : cases) {
    ScopedEnv env("PRINT_COMMAND_TIMEOUT", value);
    EXPECT_EQ(PrintCommandTimeout().count(), ms) << value.value_or("(unset)");
  }
}

TEST(OutputFolderFiles, NamesOfTablesTheirFilesTheLibraryAndTheReport) {
  for (const char* name : {"STUDENT.DB", "student.db", "Student.MB", "CLASS.PX", "CLASS.X02",
                           "class.y0a", "CLASS.XG0", "CLASS.YG1", "PRINTER.LIB", "qj.out"})
    EXPECT_TRUE(IsFolderFileName(name)) << name;
  for (const char* name : {"printer.out", "DB", ".DB", "REPORT.XLS", "CLASS.X1", "CLASS.X123",
                           "QJ.OUT.old", "PRINTER.LIBX", "lpt1.prn"})
    EXPECT_FALSE(IsFolderFileName(name)) << name;
}

// LPT1 set to setting finds the printer not ready and takes no byte.
void ExpectNotReady(const std::string& setting) {
  SCOPED_TRACE(setting);
  ScopedEnv env("LPT1", setting);
  auto port = PrinterPort::Create(0, ReadinessMode::kNoFault, 0);
  EXPECT_FALSE(port->Ready());
  EXPECT_FALSE(port->WriteByte('A'));
}

// A printer setting that names a table, its memo or index file, the library, the report file
// (under any path or link) or a read-only file finds the printer not ready and leaves the file.
TEST_F(OutputPrinterPort, FolderFilesAndReadOnlyFilesAreNotPrinters) {
  const std::string kept = "kept bytes";
  for (const char* name : {"STUDENT.DB", "student.mb", "CLASS.PX", "CLASS.X02", "PRINTER.LIB",
                           "QJ.OUT", "readonly.prn"})
    std::ofstream(Path(name)) << kept;
  std::filesystem::permissions(Path("readonly.prn"), std::filesystem::perms::owner_read |
                                                         std::filesystem::perms::group_read |
                                                         std::filesystem::perms::others_read);
  ScopedTempDir elsewhere;  // the school's folder is no longer the current directory
  std::filesystem::current_path(dir_.path());
  std::vector<std::string> settings = {"STUDENT.DB",  "./student.mb", Path("CLASS.PX"), "CLASS.X02",
                                       "PRINTER.LIB", "QJ.OUT",       "readonly.prn"};
  if (testsystem::kPosixSystem) {  // a link to a table, from another folder
    std::filesystem::create_symlink(Path("STUDENT.DB"), elsewhere.path() / "lpt.prn");
    settings.push_back((elsewhere.path() / "lpt.prn").string());
  }
  for (const std::string& setting : settings) ExpectNotReady(setting);
  for (const char* name : {"STUDENT.DB", "student.mb", "CLASS.PX", "CLASS.X02", "PRINTER.LIB",
                           "QJ.OUT", "readonly.prn"})
    EXPECT_TRUE(FileHolds(Path(name), kept)) << name;
  // A file of such a name in another folder is an ordinary printer file.
  ScopedEnv env("LPT1", (elsewhere.path() / "STUDENT.DB").string());
  auto port = PrinterPort::Create(0, ReadinessMode::kNoFault, 0);
  EXPECT_TRUE(port->Ready());
}

// The names of every file under folder with their sizes and a hash of their bytes, links as
// links.
std::map<std::string, std::string> FilesUnder(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    const std::string name = std::filesystem::relative(entry.path(), folder).string();
    if (entry.is_symlink()) {
      files[name] = "-> " + std::filesystem::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      const std::string bytes = ReadFileBytes(entry.path().string()).value_or("?");
      files[name] = std::to_string(bytes.size()) + " bytes, hash " +
                    std::to_string(std::hash<std::string>()(bytes));
    }
  }
  return files;
}

// A port refused as one of the school's files is refused before anything is opened: with the
// tables named in mixed case, no file of another letter case is made, no file of another
// school's folder is emptied, and nothing is made through a link.
TEST_F(OutputPrinterPort, RefusedFilesAreNeitherMadeNorEmptied) {
  WriteSchoolTable("Student", {{"S1", "Ann Lee"}});
  std::filesystem::rename("STUDENT.DB", "Student.db");
  std::filesystem::create_directory("other");
  std::filesystem::create_hard_link("Student.db", "other/STUDENT.DB");
  std::filesystem::copy_file("Student.db", "other/Class.db");
  std::filesystem::copy_file("Student.db", "copy.prn");
  std::vector<std::string> settings = {"STUDENT.DB",     "student.db",           "qj.out",
                                       "printer.lib",    "STUDENT.MB",           "STUDENT.PX",
                                       "Student.X02",    "other/student.db",     "other/STUDENT.DB",
                                       "other/CLASS.DB", Path("other/class.DB"), "copy.prn"};
  if (testsystem::kPosixSystem) {  // links to a table and to a report not yet made
    std::filesystem::create_symlink("other/student.db", "to-other.prn");
    std::filesystem::create_symlink("Qj.Out", "to-report.prn");
    settings.insert(settings.end(), {"to-other.prn", "to-report.prn"});
  }
  const auto before = FilesUnder(dir_.path());
  for (const std::string& setting : settings) {
    ExpectNotReady(setting);
    EXPECT_EQ(FilesUnder(dir_.path()), before) << setting;
  }
}

TEST_F(OutputPrinterPort, CharacterDeviceWithoutPrinterStatusIsReady) {
  ScopedEnv env("LPT1", kNullDevice);
  auto port = PrinterPort::Create(0, kMode2, 0);
  EXPECT_EQ(port->QueryStatus(), kBiosNotBusy | kBiosSelected);
  EXPECT_TRUE(port->WriteByte('A'));
  EXPECT_EQ(port->TakeError(), 0);
}

}  // namespace
