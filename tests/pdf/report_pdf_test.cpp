// Making a report into a PDF: the refusals and their messages, the file written or left
// alone. (What the PDF shows is read back by the filter's end-to-end tests.)
#include "pdf/report_pdf.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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
  // A device is no place for a PDF: refused at once, and left where it was.
  ASSERT_TRUE(std::filesystem::is_character_file("/dev/full"));
  const ReportPdfResult full = WriteReportPdf("text\r\n", ReportPdfOptions{}, "/dev/full");
  EXPECT_EQ(full.status, ReportPdfStatus::WriteFailed);
  EXPECT_EQ(full.message, "cannot write /dev/full: it is not a regular file; no PDF was written");
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
}

// The files of the folder, by name.
std::vector<std::string> FilesIn(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A PDF takes the place of the earlier file only when it is whole: one that cannot be written
// whole (here, past the file size limit) leaves the earlier file as it was, and nothing beside.
TEST(ReportPdf, AFailedWriteLeavesTheEarlierFileAndNoOther) {
  ScopedTempDir dir;
  const std::string path = (dir.path() / "out.pdf").string();
  std::ofstream(path) << "the earlier PDF";
  struct rlimit old;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  struct rlimit low = old;
  low.rlim_cur = 1000;  // a report's PDF with its font is far larger
  const auto previous = ::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &low), 0);
  const ReportPdfResult r = WriteReportPdf("a report\r\n", ReportPdfOptions{}, path);
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, previous);
  if (r.status == ReportPdfStatus::NoPdfOutput) GTEST_SKIP() << r.message;
  EXPECT_EQ(r.status, ReportPdfStatus::WriteFailed);
  EXPECT_EQ(r.message, "cannot write " + path + ": File too large");
  EXPECT_EQ(ReadFile(path), "the earlier PDF");
  EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"out.pdf"});
}

// A written PDF replaces the earlier file whole, keeping its permissions; through a symbolic
// link it replaces the file the link leads to, and the link stays.
TEST(ReportPdf, AWrittenPdfReplacesTheEarlierFileKeepingItsModeAndLinks) {
  ScopedTempDir dir;
  const std::filesystem::path target = dir.path() / "target.pdf";
  const std::filesystem::path link = dir.path() / "link.pdf";
  std::ofstream(target) << "the earlier PDF";
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  std::filesystem::create_symlink("target.pdf", link);
  for (const auto& path : {target, link}) {
    SCOPED_TRACE(path.string());
    const ReportPdfResult r = WriteReportPdf("a report\r\n", ReportPdfOptions{}, path.string());
    if (r.status == ReportPdfStatus::NoPdfOutput) GTEST_SKIP() << r.message;
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(ReadFile(target).substr(0, 5), "%PDF-");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    struct stat st;
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(FilesIn(dir.path()), (std::vector<std::string>{"link.pdf", "target.pdf"}));
    std::ofstream(target) << "the earlier PDF";
  }
}

}  // namespace
