// The frame of a report run as the runs without the screen use it: the run's tables are
// checked before every write of the report and at the end of the run, so that nothing made
// from a table written over in place during the run leaves the program.
#include "reports/report_frame.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/engine_table.h"
#include "core/message_sink.h"
#include "engine/engine.h"
#include "output/report_output.h"
#include "tests/support/school_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);  // in place: the same file
  out << bytes;
}

// An Attend table of 120 classes of 45 students, far larger than what is read whole at its
// first open; filler names another version of it.
void WriteAttend(const std::string& filler) {
  FixtureRows rows;
  for (int c = 0; c < 120; ++c)
    for (int s = 0; s < 45; ++s) {
      char cls[16], student[16];
      std::snprintf(cls, sizeof cls, "C%03d", c);
      std::snprintf(student, sizeof student, "%s%04d", filler.c_str(), s);
      rows.push_back({cls, student, "P", "A"});
    }
  WriteSchoolTable("Attend", rows);
}

class ReportFrameDeathTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    WriteAttend("S");
    original_ = ReadFile("ATTEND.DB");
    WriteAttend("T");
    other_ = ReadFile("ATTEND.DB");
    WriteFile("ATTEND.DB", original_);
    WriteFile("QJ.OUT", "the last report\r\n");
  }

  // A report run without the screen that reads one class, then (when writeOver) has the
  // table written over in place, reads a class far from the first and writes lines enough to
  // fill the stream's buffer more than once; ends the program with exit code 0 when the run
  // comes to its end.
  void RunAttendReport(const Destination& destination, bool writeOver) {
    ExitGuard::Disarm();
    UseStandardErrorMessages();
    if (&destination == &DestinationNamed("stdout")) {
      const int fd = ::open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(fd, STDOUT_FILENO);
    }
    EngineCheckRunTablesWhenAsked(true);
    EngineRunScope outer;  // as the runs without the screen hold one around everything
    RunReport(destination, [&](ReportContext& report) {
      EngineTable attend(schema::Attend::kTable);
      const auto write = [&](const char* cls, int times) {
        attend.ForEachRecordOfClass(cls, [&] {
          for (int i = 0; i < times; ++i) {
            report.Write(attend.Field<9>(2).view());
            report.EndLine();
          }
          return true;
        });
      };
      write("C000", 1);
      if (writeOver) WriteFile("ATTEND.DB", other_);
      write("C110", 200);  // 45 * 200 lines of 11 bytes: past the 64 KiB buffer
      attend.Close();
    });
    std::exit(0);
  }

  std::string original_, other_;
};

TEST_F(ReportFrameDeathTest, NothingOfARunLeavesOnceATableItReadIsWrittenOverInPlace) {
  for (const char* name : {"file", "stdout"}) {
    SCOPED_TRACE(name);
    const Destination& sink = DestinationNamed(name);
    WriteFile("ATTEND.DB", original_);
    EXPECT_EXIT(RunAttendReport(sink, true), ::testing::ExitedWithCode(1),
                "ATTEND\\.DB: Table was written over while it was read");
    // The last report stays, no new file is left beside it, nothing reached standard output.
    EXPECT_EQ(ReadFile("QJ.OUT"), "the last report\r\n");
    std::vector<std::string> left = FilesHereBesides("QJ.OUT");
    std::erase(left, "ATTEND.DB");
    std::erase(left, "stdout.txt");
    EXPECT_TRUE(left.empty()) << left.front();
    EXPECT_EQ(ReadFile("stdout.txt"), "");
  }
  // Unchanged, the same run writes its report.
  WriteFile("ATTEND.DB", original_);
  EXPECT_EXIT(RunAttendReport(DestinationNamed("file"), false), ::testing::ExitedWithCode(0), "");
  const std::string report = ReadFile("QJ.OUT");
  EXPECT_EQ(report.substr(0, 7), "S0000\r\n");
  EXPECT_EQ(report.size(), 45 * 7 + 45 * 200 * 7u);
}

}  // namespace
