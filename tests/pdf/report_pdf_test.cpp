// Making a report into a PDF: the refusals and their messages, the file written or left
// alone. (What the PDF shows is read back by the filter's end-to-end tests.)
#include "pdf/report_pdf.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ReportPdf, RefusalsSayWhyAndMakeNoFile) {
  struct Case {
    std::string report;
    std::uint16_t codePage;
    ReportPdfStatus status;
    const char* message;
  };
  std::string binary;
  for (int i = 0; i < 200; ++i) binary += std::string("\x00\x01\x02z", 4);
  const Case cases[] = {
      {"", 437, ReportPdfStatus::EmptyReport, "QJ.OUT is empty: it holds no bytes; no PDF written"},
      {"\x1b@\r\n   \r\n\f", 437, ReportPdfStatus::EmptyReport,
       "QJ.OUT is empty: it holds nothing to print; no PDF written"},
      {binary, 437, ReportPdfStatus::NotAReport,
       "QJ.OUT does not look like a report: 600 of its 800 bytes are control bytes that are not "
       "text (a binary file?); no PDF written"},
      {"text\r\n", 932, ReportPdfStatus::BadCodePage,
       "code page 932 is not a single-byte code page that iconv knows (437, 850, 852, 866, ...)"},
  };
  ScopedTempDir dir;
  const std::string path = (dir.path() / "out.pdf").string();
  for (const auto& c : cases) {
    ReportPdfOptions options;
    options.codePage = c.codePage;
    options.name = "QJ.OUT";
    const ReportPdfResult r = WriteReportPdf(c.report, options, path);
    EXPECT_EQ(r.status, c.status) << c.message;
    EXPECT_EQ(r.message, c.message);
    EXPECT_FALSE(std::filesystem::exists(path)) << c.message;
  }
}

TEST(ReportPdf, WritesTheDocumentAndNotesCutLines) {
  ScopedTempDir dir;
  const std::string path = (dir.path() / "out.pdf").string();
  ReportPdfOptions options;
  const ReportPdfResult r = WriteReportPdf(
      "first\r\n\f" + std::string(90, 'x') + "\r\n" + std::string(85, 'y'), options, path);
  ASSERT_TRUE(r.ok()) << r.message;
  EXPECT_EQ(r.pages, 2u);
  EXPECT_EQ(r.notes, std::vector<std::string>(
                         {"note: 2 lines are longer than 80 columns and were cut at the page's "
                          "edge"}));
  const std::string pdf = ReadFile(path);
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  EXPECT_NE(pdf.find("%%EOF"), std::string::npos);
  EXPECT_TRUE(r.pdf.empty());
}

TEST(ReportPdf, AFailedWriteLeavesNoFile) {
  ScopedTempDir dir;
  const std::string path = (dir.path() / "missing" / "out.pdf").string();
  const ReportPdfResult r = WriteReportPdf("text\r\n", ReportPdfOptions{}, path);
  EXPECT_EQ(r.status, ReportPdfStatus::WriteFailed);
  EXPECT_EQ(r.message, "cannot write " + path + ": No such file or directory");
  // A device that refuses the bytes is reported and left where it was, not removed.
  ASSERT_TRUE(std::filesystem::is_character_file("/dev/full"));
  const ReportPdfResult full = WriteReportPdf("text\r\n", ReportPdfOptions{}, "/dev/full");
  EXPECT_EQ(full.status, ReportPdfStatus::WriteFailed);
  EXPECT_EQ(full.message, "cannot write /dev/full: No space left on device");
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
}

}  // namespace
