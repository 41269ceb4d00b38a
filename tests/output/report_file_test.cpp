// The report output on "QJ.OUT" and the viewer that shows it.
#include "output/report_file.h"

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/file_descriptor.h"
#include "base/file_lock.h"
#include "base/file_status.h"
#include "base/statistics.h"
#include "core/status.h"
#include "kit/backend/headless_backend.h"
#include "output/report_output.h"
#include "output/report_stream.h"
#include "tests/support/file_compare.h"
#include "tests/support/file_times.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_system.h"

namespace {

namespace fs = std::filesystem;

class OutputReportFile : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    forViewer = false;
    TheStatistics().lastMessage.clear();
  }
  void TearDown() override {
    out.reset();
    TempDirTest::TearDown();
  }
  // The output of a run to QJ.OUT, for the viewer (as the screen opens it) or as the report
  // itself (as the file does), made anew at every Open.
  bool Open(bool viewer) {
    out.reset();
    out = ReportFileOutput::Open(kReportFileName, viewer);
    return out != nullptr;
  }
  bool Open() { return Open(forViewer); }
  void Close() {
    if (out) out->Close();
  }
  // A report of the given lines, each ended with carriage return and line feed.
  void WriteLines(int count, const std::string& prefix = "Line ") {
    for (int i = 1; i <= count; ++i) {
      out->Write(prefix);
      out->WriteRightAligned(std::to_string(i), 2);
      out->EndLine();
    }
  }

  std::unique_ptr<ReportOutput> out;
  bool forViewer = false;  // Open opens QJ.OUT for the viewer
};

TEST_F(OutputReportFile, WritesExactlyWhatTheReportWrites) {
  for (const bool viewer : {true, false}) {
    SCOPED_TRACE(viewer ? "for the viewer" : "as the report");
    forViewer = viewer;
    ASSERT_TRUE(Open());
    out->Write("Name");
    out->WritePadded("ab", 5);
    out->WriteRightAligned("7", 3);
    out->WriteRun('\xCD', 4);
    out->EndLine();
    out->WritePadded("longer", 3);
    out->WriteRightAligned("wider", 2);
    out->WriteRun('x', 0);
    out->Write("");
    out->EndLine();
    out->Write("no line end");
    Close();
    EXPECT_TRUE(FileHolds("QJ.OUT", "Nameab     7\xCD\xCD\xCD\xCD\r\nlongerwider\r\nno line end"));
  }
}

TEST_F(OutputReportFile, EveryRunReplacesTheFileAndLargeReportsStayWhole) {
  ASSERT_TRUE(Open());
  std::string expected;
  for (int i = 0; i < 5000; ++i) {
    const std::string line = "row " + std::to_string(i);
    out->Write(line);
    out->EndLine();
    expected += line + "\r\n";
  }
  Close();
  EXPECT_TRUE(FileHolds("QJ.OUT", expected));
  ASSERT_TRUE(Open());
  out->Write("short");
  Close();
  EXPECT_TRUE(FileHolds("QJ.OUT", "short"));
  // A report that writes nothing leaves an empty file.
  ASSERT_TRUE(Open());
  Close();
  EXPECT_TRUE(FileHolds("QJ.OUT", ""));
}

TEST_F(OutputReportFile, OpenFailureTellsTheDosCode) {
  ASSERT_TRUE(fs::create_directory("QJ.OUT"));
  EXPECT_FALSE(Open());
  EXPECT_EQ(TheStatistics().lastMessage, "Error opening file \"QJ.OUT\" (5).");
  EXPECT_EQ(out, nullptr);
}

TEST_F(OutputReportFile, FifoWithoutReaderIsRefused) {
#if defined(_WIN32)
  GTEST_SKIP() << "Windows has no FIFOs in a folder";
#else
  // Refused instead of waiting forever for a reader.
  ASSERT_EQ(mkfifo("QJ.OUT", 0644), 0);
  EXPECT_FALSE(Open());
  EXPECT_EQ(TheStatistics().lastMessage, "Error opening file \"QJ.OUT\" (5).");
#endif
}

// Read-only: no write permission on POSIX, the read-only attribute on Windows (what
// std::filesystem::permissions sets there).
TEST_F(OutputReportFile, ReadOnlyFileTellsAccessDenied) {
  std::ofstream("QJ.OUT") << "earlier report";
  fs::permissions("QJ.OUT", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_FALSE(Open());
  EXPECT_EQ(TheStatistics().lastMessage, "Error opening file \"QJ.OUT\" (5).");
  EXPECT_TRUE(FileHolds("QJ.OUT", "earlier report"));
  fs::permissions("QJ.OUT", fs::perms::owner_write, fs::perm_options::add);
}

using OutputReportFileDeathTest = OutputReportFile;

#if !defined(_WIN32)
// Limits the size of files this process may write (the limit applies to the death test's
// child only).
void LimitFileSize(rlim_t bytes) {
  struct rlimit limit;
  getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = bytes;
  setrlimit(RLIMIT_FSIZE, &limit);
}
#endif

TEST_F(OutputReportFileDeathTest, AFailedWriteEndsTheProgramWith101) {
#if defined(_WIN32)
  GTEST_SKIP() << "a Windows process has no file size limit to make a write fail";
#else
  EXPECT_EXIT(
      {
        if (!Open()) std::exit(1);
        LimitFileSize(10000);
        WriteLines(20000);  // more than the stream buffers, so a write fails mid-report
        std::exit(0);
      },
      ::testing::ExitedWithCode(101), "write to QJ.OUT failed");
  // What is still buffered when the report closes is written like the rest: a failure there
  // is not lost silently either. The file holds what was written up to the failure.
  EXPECT_TRUE(FileHolds("QJ.OUT", ReadFileBytes("QJ.OUT").value_or("?").substr(0, 10000)));
  EXPECT_EQ(ReadFileBytes("QJ.OUT").value_or("").substr(0, 16), "Line  1\r\nLine  2");
  EXPECT_EXIT(
      {
        if (!Open()) std::exit(1);
        LimitFileSize(2000);
        out->WriteRun('x', 3000);  // still buffered
        Close();
        std::exit(0);
      },
      ::testing::ExitedWithCode(101), "write to QJ.OUT failed: File too large");
#endif
}

// A report written whole that cannot take the name QJ.OUT at the end (a folder of that name
// appeared meanwhile) is a failed write, not a report done.
TEST_F(OutputReportFileDeathTest, AReportThatCannotTakeItsNameEndsTheProgramWith101) {
  EXPECT_EXIT(
      {
        if (!Open(false)) std::exit(1);
        WriteLines(3);
        std::error_code ec;
        fs::create_directory("QJ.OUT", ec);
        std::FILE* inside = std::fopen("QJ.OUT/kept", "w");
        if (inside) std::fclose(inside);
        Close();
        std::exit(0);
      },
      ::testing::ExitedWithCode(101), "write to QJ.OUT failed");
  EXPECT_TRUE(std::filesystem::is_directory("QJ.OUT"));
}

// A link named QJ.OUT is refused as a read-only file is, and neither it nor what it points
// to changes, whether the target exists or not.
TEST_F(OutputReportFile, SymbolicLinkIsRefused) {
#if defined(_WIN32)
  GTEST_SKIP() << "symbolic links on Windows need a privilege the tests do not have";
#else
  std::ofstream(PathIn("outside.txt")) << "outside";
  ASSERT_EQ(symlink(PathIn("outside.txt").c_str(), "QJ.OUT"), 0);
  EXPECT_FALSE(Open());
  EXPECT_EQ(TheStatistics().lastMessage, "Error opening file \"QJ.OUT\" (5).");
  EXPECT_TRUE(FileHolds(PathIn("outside.txt"), "outside"));
  ASSERT_EQ(unlink("QJ.OUT"), 0);
  ASSERT_EQ(symlink(PathIn("created.txt").c_str(), "QJ.OUT"), 0);
  TheStatistics().lastMessage.clear();
  EXPECT_FALSE(Open());
  EXPECT_EQ(TheStatistics().lastMessage, "Error opening file \"QJ.OUT\" (5).");
  struct stat st;
  EXPECT_NE(stat(PathIn("created.txt").c_str(), &st), 0) << "the link was followed";
#endif
}

// In a folder where no new file can be made, QJ.OUT is written in place; a QJ.OUT that is
// also another file's name (a hard link to a table) is refused instead, and that file keeps
// its bytes.
TEST_F(OutputReportFile, WithoutRoomForANewFileAHardLinkIsNotWrittenThrough) {
#if defined(_WIN32)
  GTEST_SKIP() << "a folder nobody may write is made by POSIX permission bits and a child that "
                  "gives up root";
#else
  struct Case {
    bool linkedToTable;
    int expectedExit;  // 0 written, 1 refused with code 5
    const char* qjOut;
  };
  for (const Case& c : {Case{true, 1, "table bytes"}, Case{false, 0, "report"}}) {
    SCOPED_TRACE(c.linkedToTable);
    ASSERT_EQ(chmod(".", 0755), 0);
    std::filesystem::remove("QJ.OUT");
    std::ofstream("STUDENT.DB") << "table bytes";
    if (c.linkedToTable) {
      ASSERT_EQ(link("STUDENT.DB", "QJ.OUT"), 0);
    } else {
      std::ofstream("QJ.OUT") << "earlier report";
    }
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // A folder nobody may write, also for a program run by root (which gives root up).
      if (geteuid() == 0) {
        for (const char* path : {".", "STUDENT.DB", "QJ.OUT"})
          if (chown(path, 65534, 65534) != 0) _exit(90);
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(91);
      }
      if (chmod(".", 0555) != 0) _exit(92);
      if (!Open())
        _exit(TheStatistics().lastMessage == "Error opening file \"QJ.OUT\" (5)." ? 1 : 93);
      out->Write("report");
      Close();
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_EQ(chmod(".", 0755), 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.expectedExit);
    EXPECT_TRUE(FileHolds("STUDENT.DB", "table bytes"));
    EXPECT_TRUE(FileHolds("QJ.OUT", c.qjOut));
  }
#endif
}

// Until the report ends, QJ.OUT holds the previous report whole; then the new one whole, in
// its old permissions (POSIX ones: Windows keeps none), and nothing else is left in the folder.
TEST_F(OutputReportFile, ReplacedWholeWhenTheReportEnds) {
  std::ofstream("QJ.OUT") << "previous report";
  fs::permissions("QJ.OUT", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_TRUE(Open());
  for (int i = 0; i < 20; ++i) WriteLines(99);
  EXPECT_TRUE(FileHolds("QJ.OUT", "previous report"));
  Close();
  EXPECT_EQ(ReadFileBytes("QJ.OUT").value_or("").size(), 20u * 99 * 9);
  FileStatus st;
  ASSERT_TRUE(StatusOfPath("QJ.OUT", st));
  if (testsystem::kPosixSystem) {
    EXPECT_EQ(st.permissions & 0777, 0640u);
  }
  EXPECT_EQ(FilesHereBesides("QJ.OUT"), std::vector<std::string>{});
}

// Two programs writing QJ.OUT at once: it holds one of the two reports, whole.
TEST_F(OutputReportFile, TwoReportsAtOnceLeaveOneWhole) {
#if defined(_WIN32)
  GTEST_SKIP() << "the two programs are forked copies of this one";
#else
  for (int round = 0; round < 5; ++round) {
    std::vector<pid_t> children;
    for (const char* prefix : {"first ", "second"}) {
      const pid_t pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        if (!Open()) _exit(1);
        for (int i = 0; i < 20; ++i) {
          WriteLines(99, prefix);
          usleep(200);
        }
        Close();
        _exit(0);
      }
      children.push_back(pid);
    }
    for (pid_t pid : children) {
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const std::string report = ReadFileBytes("QJ.OUT").value_or("");
    ASSERT_EQ(report.size(), 20u * 99 * 10);
    const std::string first = report.substr(0, 6);
    EXPECT_TRUE(first == "first " || first == "second");
    EXPECT_EQ(report.find(first == "first " ? "second" : "first "), std::string::npos)
        << "a mix of both reports";
    EXPECT_EQ(FilesHereBesides("QJ.OUT"), std::vector<std::string>{});
  }
#endif
}

// A run killed before its end leaves its new file behind; the next run removes it once it has
// not changed for a while, and leaves the files of running programs (held locked) and any
// file just made. Where there is no fork, the killed run's file is made as it leaves it: of
// the name of a process that has ended, holding the start of a report, unlocked.
TEST_F(OutputReportFile, FilesOfKilledRunsAreRemovedByTheNextRun) {
  std::string killed;
  if (testsystem::kPosixSystem) {
    const long pid = testsystem::StartChild([this] {
      if (!Open()) return;
      WriteLines(99);
      out->Flush();
      testsystem::KillChild(static_cast<long>(testsystem::ThisProcessId()));
    });
    ASSERT_GE(pid, 0);
    ASSERT_GT(testsystem::WaitChild(pid), 128) << "not ended by a signal";
    killed = std::to_string(pid);
  } else {
    killed = std::to_string(testsystem::EndedProcessId());
    std::ofstream(".QJ.OUT." + killed + ".0.tmp", std::ios::binary) << "Line  1\r\nLine  2\r\n";
  }
  const std::vector<std::string> leftBehind = FilesHereBesides("QJ.OUT");
  ASSERT_EQ(leftBehind.size(), 1u);
  const std::string left = leftBehind[0];
  ASSERT_EQ(left.rfind(".QJ.OUT." + killed + ".", 0), 0u) << left;
  const std::string running = ".QJ.OUT." + std::to_string(testsystem::LiveProcessId()) + ".0.tmp";
  const std::string young = ".QJ.OUT." + killed + ".999.tmp";
  std::ofstream(running) << "a running program's";
  std::ofstream(young) << "a program's that has not locked it yet";
  const UniqueFd holder(testsystem::OpenForReadingAndWriting(running));
  ASSERT_EQ(LockWholeFile(holder.get(), true), FileLock::kTaken);
  for (const std::string& name : {left, running}) ASSERT_TRUE(MakeFileOld(name));
  ASSERT_TRUE(Open());
  out->Write("next");
  Close();
  std::vector<std::string> files = FilesHereBesides("QJ.OUT");
  std::vector<std::string> expected = {running, young};
  std::sort(files.begin(), files.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(files, expected);
  EXPECT_TRUE(FileHolds("QJ.OUT", "next"));
}

// While the report is written, and until the viewer has read it, the run's file is locked
// (no clean-up takes it for abandoned); afterwards nothing is left beside QJ.OUT.
TEST_F(OutputReportFile, TheRunsFileIsLockedUntilTheViewerHasReadIt) {
  forViewer = true;
  ASSERT_TRUE(Open());
  WriteLines(3);
  out->Flush();
  const std::vector<std::string> writing = FilesHereBesides("QJ.OUT");
  ASSERT_EQ(writing.size(), 1u);
  const auto locked = [](const std::string& name) {
    const UniqueFd fd(OpenForReading(name));
    return fd.valid() && LockWholeFile(fd.get(), false) == FileLock::kHeld;
  };
  EXPECT_TRUE(locked(writing[0]));
  Close();
  const std::vector<std::string> shown = FilesHereBesides("QJ.OUT");
  ASSERT_EQ(shown.size(), 1u);  // the viewer's link to this run's report
  EXPECT_TRUE(locked(shown[0]));
  backend().PushCheck([&] {
    EXPECT_EQ(backend().ShownRow(1).substr(0, 8), "Line  1 ");
    EXPECT_EQ(FilesHereBesides("QJ.OUT"), std::vector<std::string>{});
    EXPECT_FALSE(locked("QJ.OUT"));
  });
  backend().PushKey(kKeyEsc);
  out->Show();
  EXPECT_EQ(backend().Pending(), 0u);
}

#if !defined(_WIN32)
// The folder where no new file can be made beside QJ.OUT, for a run in a child process: one
// nobody may write, also for a program run by root (which gives root up in the child).
class OutputReportFileInPlace : public OutputReportFile {
 protected:
  void SetUp() override {
    OutputReportFile::SetUp();
    std::ofstream("QJ.OUT") << "earlier report";
    if (geteuid() == 0) {
      ASSERT_EQ(chown(".", kNobody, kNobody), 0);
      ASSERT_EQ(chown("QJ.OUT", kNobody, kNobody), 0);
    }
    ASSERT_EQ(chmod(".", 0555), 0);
  }
  void TearDown() override {
    chmod(".", 0755);
    OutputReportFile::TearDown();
  }
  // In the child: gives up root, then runs body; its exit code is the body's.
  template <typename Body>
  static pid_t RunInChild(Body&& body) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(91);
    _exit(body());
  }
  static int ExitCodeOf(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
  }
  static constexpr uid_t kNobody = 65534;
};

// Many reports at once, each writing QJ.OUT in place in pieces: each waits for the one before
// to end, and QJ.OUT holds one of them whole.
TEST_F(OutputReportFileInPlace, ReportsAtOnceWaitForEachOther) {
  constexpr int kRuns = 12;
  int start[2];
  ASSERT_EQ(pipe(start), 0);
  std::vector<pid_t> children;
  for (int run = 0; run < kRuns; ++run) {
    const std::string prefix = "run " + std::string(1, static_cast<char>('A' + run)) + " ";
    // Each line: the prefix, the line number in two places, CR LF: 10 bytes.
    children.push_back(RunInChild([&] {
      char go;
      close(start[1]);
      if (read(start[0], &go, 1) != 0) return 2;  // all start when the pipe closes
      if (!Open()) return 1;
      for (int i = 0; i < 10; ++i) {
        WriteLines(20, prefix);
        out->Flush();
        usleep(2000);
      }
      Close();
      return 0;
    }));
  }
  close(start[0]);
  close(start[1]);
  for (pid_t pid : children) EXPECT_EQ(ExitCodeOf(pid), 0);
  const std::string report = ReadFileBytes("QJ.OUT").value_or("");
  ASSERT_EQ(report.size(), 10u * 20 * 10) << "not one whole report";
  const std::string first = report.substr(0, 6);
  for (std::size_t at = 0; at < report.size(); at += 10)
    ASSERT_EQ(report.substr(at, 6), first) << "a mix of two reports at byte " << at;
  EXPECT_EQ(FilesHereBesides("QJ.OUT"), std::vector<std::string>{});
}

// A run that waits longer than its bound for another writing QJ.OUT in place gives up with
// the sharing violation, and QJ.OUT keeps what the other is writing.
TEST_F(OutputReportFileInPlace, ARunWaitsBoundedThenGivesUp) {
  const UniqueFd writer(::open("QJ.OUT", O_WRONLY | O_CLOEXEC));
  ASSERT_EQ(LockWholeFile(writer.get(), true), FileLock::kTaken);
  const pid_t bounded = RunInChild([] {
    FileWriter file;
    const auto start = std::chrono::steady_clock::now();
    const int fd = OpenReportFileForRun("QJ.OUT", file, std::chrono::milliseconds(300));
    const auto waited = std::chrono::steady_clock::now() - start;
    if (fd >= 0) return 1;
    if (errno != EBUSY) return 2;
    return waited >= std::chrono::milliseconds(300) && waited < std::chrono::seconds(3) ? 0 : 3;
  });
  EXPECT_EQ(ExitCodeOf(bounded), 0);
  const pid_t menu = RunInChild([this] {
    if (Open()) return 1;
    return TheStatistics().lastMessage == "Error opening file \"QJ.OUT\" (32)." ? 0 : 2;
  });
  EXPECT_EQ(ExitCodeOf(menu), 0);
  EXPECT_TRUE(FileHolds("QJ.OUT", "earlier report"));
}
#else
// A folder nobody may write is made by POSIX permission bits, and the runs are forked copies of
// this program that give up root: neither is there on Windows.
TEST(OutputReportFileInPlace, ReportsAtOnceWaitForEachOther) {
  GTEST_SKIP() << "the folder's POSIX permission bits and forked runs";
}
TEST(OutputReportFileInPlace, ARunWaitsBoundedThenGivesUp) {
  GTEST_SKIP() << "the folder's POSIX permission bits and forked runs";
}
#endif

class OutputViewer : public OutputReportFile {
 protected:
  void SetUp() override {
    OutputReportFile::SetUp();
    forViewer = true;
  }
  void WriteReport(int lines) {
    ASSERT_TRUE(Open());
    WriteLines(lines);
    Close();
  }
  void WriteBytes(std::size_t n) {
    ASSERT_TRUE(Open());
    out->WriteRun('x', n);
    Close();
  }
};

TEST_F(OutputViewer, ShowsTheReportReadOnlyWithoutStatusLineUntilEsc) {
  WriteReport(30);
  backend().PushCheck([this] {
    EXPECT_EQ(backend().ShownRow(1).substr(0, 8), "Line  1 ");
    EXPECT_EQ(backend().ShownRow(25).substr(0, 8), "Line 25 ");  // no status line
  });
  backend().PushText("XY");
  backend().PushKey(kKeyEnter);
  backend().PushKey(kKeyDel);
  backend().PushKey(kKeyF1);  // Help leaves it open
  backend().PushCheck([this] { EXPECT_EQ(backend().ShownRow(1).substr(0, 8), "Line  1 "); });
  backend().PushKey(kKeyEsc);
  backend().PushKey(kKeyEsc);  // left for whatever runs next
  out->Show();
  EXPECT_EQ(backend().Pending(), 1u);
  EXPECT_EQ(TheStatistics().lastMessage, "");
  std::string expected;
  for (int i = 1; i <= 30; ++i)
    expected += "Line " + std::string(i < 10 ? " " : "") + std::to_string(i) + "\r\n";
  EXPECT_TRUE(FileHolds("QJ.OUT", expected));
}

TEST_F(OutputViewer, EmptyOrMissingReportShowsNothing) {
  WriteReport(0);
  backend().PushKey(kKeyEsc);
  out->Show();
  EXPECT_EQ(backend().Pending(), 1u);  // no viewer ran
  EXPECT_EQ(TheStatistics().lastMessage, "");
  ASSERT_TRUE(fs::remove("QJ.OUT"));
  out->Show();
  ASSERT_TRUE(fs::create_directory("QJ.OUT"));
  out->Show();
  EXPECT_EQ(backend().Pending(), 1u);
  EXPECT_EQ(TheStatistics().lastMessage, "");
}

TEST_F(OutputViewer, ReportLargerThanTheBufferIsRefusedAndStaysWhole) {
  // The buffer is 65,535 bytes; the viewer takes a file of at most 3 bytes less.
  WriteBytes(65533);
  out->Show();
  EXPECT_EQ(TheStatistics().lastMessage, "Memo error.  Status = 7115");
  EXPECT_EQ(fs::file_size("QJ.OUT"), 65533u);

  TheStatistics().lastMessage.clear();
  WriteBytes(65532);
  backend().PushCheck([this] { EXPECT_EQ(backend().ShownAt(1, 1).ch, 'x'); });
  backend().PushKey(kKeyEsc);
  out->Show();
  EXPECT_EQ(TheStatistics().lastMessage, "");
  EXPECT_EQ(backend().Pending(), 0u);
}

// The viewer shows the report this run wrote, even when another program replaced QJ.OUT
// between the end of the report and the viewer.
TEST_F(OutputViewer, ShowsTheReportOfThisRun) {
  WriteReport(3);
  const std::string other = "another program's report\r\n";
  if (testsystem::kPosixSystem) {
    std::ofstream("QJ.OUT.other", std::ios::binary) << other;
    fs::rename("QJ.OUT.other", "QJ.OUT");
  } else {
    // As a program of the suite replaces it, by the writer's steps: a plain rename over a file
    // that is open (the viewer's link holds this run's) fails under Wine and on older Windows.
    FileWriter writer;
    ASSERT_TRUE(writer.Begin("QJ.OUT", TargetLinks::kRefuse));
    ASSERT_TRUE(WriteAll(writer.fd(), other.data(), other.size()));
    ASSERT_TRUE(writer.Commit(FileWriter::Placing::kReplace));
  }
  ASSERT_TRUE(FileHolds("QJ.OUT", other));
  backend().PushCheck([this] { EXPECT_EQ(backend().ShownRow(1).substr(0, 8), "Line  1 "); });
  backend().PushKey(kKeyEsc);
  out->Show();
  EXPECT_EQ(backend().Pending(), 0u);
  EXPECT_EQ(TheStatistics().lastMessage, "");
  EXPECT_EQ(FilesHereBesides("QJ.OUT"), std::vector<std::string>{});
}

TEST_F(OutputViewer, UnreadableReportIsAMemoError) {
#if defined(_WIN32)
  GTEST_SKIP() << "Windows keeps no POSIX permission bits: a file is not made unreadable by them";
#else
  if (geteuid() == 0) GTEST_SKIP() << "root reads a file without read permission";
  WriteReport(3);
  ASSERT_EQ(chmod("QJ.OUT", 0200), 0);
  out->Show();
  EXPECT_EQ(TheStatistics().lastMessage, "Memo error.  Status = 5");
#endif
}

}  // namespace
