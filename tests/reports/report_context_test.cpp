// A report context over its run's output: every write statement reaches the output whole and
// in order, sections end as the output has sheets or not, and the context's output is the
// run's alone.
#include "reports/report_context.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "output/report_stream.h"

namespace {

// An output as a new destination would be one: what it is handed, with the statements'
// ends and the page ejects marked, on sheets or not. Its buffer is small, so that writes
// cross it.
class RecordingOutput : public ReportOutput {
 public:
  explicit RecordingOutput(std::string& record, bool sheets = false)
      : ReportOutput(5), record_(record), sheets_(sheets) {}
  bool HasSheets() const override { return sheets_; }
  void NewPage() override {
    Flush();
    record_ += "<page>";
  }

 private:
  void StatementEnded() override {
    Flush();
    record_ += '|';
  }
  void WriteOut(const unsigned char* data, std::size_t n) override {
    record_.append(reinterpret_cast<const char*>(data), n);
  }
  void Finish() override { record_ += "<closed>"; }

  std::string& record_;
  bool sheets_;
};

TEST(ReportsContext, WritesReachTheRunsOutputStatementByStatement) {
  std::string record;
  {
    ReportContext report(std::make_unique<RecordingOutput>(record));
    report.Write("Name");
    report.WritePadded("ab", 5);
    report.WriteRightAligned("7", 3);
    report.WritePadded("longer", 3);
    report.WriteRightAligned("wider", 2);
    report.WriteRun('-', 12);
    report.WriteRun('x', 0);
    report.EndLine();
    report.output()->Close();
    report.Write("after the end");
  }
  EXPECT_EQ(record, "Name|ab   |  7|longer|wider|------------||\r\n|<closed>");
}

TEST(ReportsContext, SectionsEndAsTheOutputHasSheetsOrNot) {
  struct Case {
    bool sheets;
    std::string expected;
  };
  const std::string separator = "\r\n|" + std::string(80, '\xCD') + "|\r\n|\r\n|";
  const Case cases[] = {
      {false, "A|" + separator + "B|" + separator},
      {true, "A|<page>B|<page>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sheets ? "on sheets" : "without sheets");
    std::string record;
    ReportContext report(std::make_unique<RecordingOutput>(record, c.sheets));
    EXPECT_EQ(report.HasSheets(), c.sheets);
    report.Write("A");
    report.EndSection();
    report.Write("B");
    report.EndSection();
    EXPECT_EQ(record, c.expected);
  }
}

TEST(ReportsContext, PageHeadersEjectOnlyBetweenPagesOnSheets) {
  std::string record;
  ReportContext report(std::make_unique<RecordingOutput>(record, true));
  for (const char* page : {"1", "2", "3"}) {
    report.BeginPageHeader();
    report.Write(page);
  }
  EXPECT_EQ(record, "1|<page>2|<page>3|");
}

TEST(ReportsContext, AContextWithoutAnOutputWritesNowhere) {
  ReportContext report;
  EXPECT_EQ(report.output(), nullptr);
  EXPECT_FALSE(report.HasSheets());
  report.Write("nowhere");
  report.WriteRun('x', 100);
  report.EndLine();
}

// Memory keeps a printer run's bytes for its layout afterwards: every eject a form feed,
// more than its buffer holds kept whole, handed over once.
TEST(ReportsMemoryOutput, KeepsTheRunsBytesWithAFormFeedForEachPage) {
  MemoryOutput memory;
  const std::string line(70000, 'x');
  memory.Write(line);
  memory.EndLine();
  memory.NewPage();
  memory.Write("two");
  memory.NewPage();
  memory.Close();
  EXPECT_EQ(memory.TakeBytes(), line + "\r\n\ftwo\f");
  EXPECT_EQ(memory.TakeBytes(), "");
}

}  // namespace
