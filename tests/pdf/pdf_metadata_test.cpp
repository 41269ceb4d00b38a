// What a report's PDF says of itself: the title the report gives itself, the maker, and the
// date SOURCE_DATE_EPOCH fixes, so that the same report gives the same bytes.
#include "pdf/pdf_metadata.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "pdf/report_pdf.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(PdfMetadata, TheTitleIsTheReportsFirstLineAndTheSchoolOfItsHead) {
  // Shared by a row with a school name before it and a row with none: the year must neither stick
  // to the name nor be taken for it.
  const std::string year = "Year:  2024-25";
  const struct {
    const char* what;
    std::string report;
    // Decides how bytes above 0x7F are read: under 866, 8C A8 E0 become the three letters of
    // "Мир", and the title is compared as UTF-8.
    std::uint16_t codePage;
    std::string title;
  } cases[] = {
      {"a list report's head",
       "Teacher Information Report            (As of 01/02/2024)\r\n\r\n\r\n"
       "School:  Lincoln High                           " +
           year + "\r\n\r\n\r\nName ...\r\n",
       437, "Teacher Information Report - Lincoln High"},
      {"a class report's head without a year",
       "Student Roster for Current Grading Period    (As of 01/02/2024)\r\n\r\n\r\n"
       "School :  Lincoln High\r\nTeacher:  Ann\r\n",
       437, "Student Roster for Current Grading Period - Lincoln High"},
      {"no school line", "Class Information Report  (As of 01/02/2024)\r\n\r\n\r\nID ...\r\n", 437,
       "Class Information Report"},
      {"control codes and blank lines before the title", "\x1b@\r\n   \r\nAttendance\r\n", 437,
       "Attendance"},
      {"a school line past the head is a line of the report",
       "Title\r\n" + std::string(10, '\n') + "School:  Not the school\r\n", 437, "Title"},
      {"words that only begin like the label", "Title\r\nSchoolyard: x\r\nSchool name\r\n", 437,
       "Title"},
      {"a label with no name", "Title\r\nSchool:    " + year + "\r\n", 437, "Title"},
      {"the school's letters", "Title\r\nSchool:  \x8c\xa8\xe0\r\n", 866, "Title - Мир"},
      {"a text that is not one of the reports", "  just some text  \r\nmore\r\n", 437,
       "just some text"},
      {"nothing to show", "\r\n\f", 437, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ReportTitleOf(LayOutReportPages(c.report, c.codePage)), c.title);
  }
}

TEST(PdfMetadata, SourceDateEpochIsWholeSecondsUpToTheYear9999) {
  // An outer nullopt means the variable is unset, which is distinct from set but empty, though
  // both give no time. 253402300799 is the last second accepted; the 23-digit value does not fit
  // 64 bits and must be refused, not wrapped.
  const std::pair<std::optional<std::string>, std::optional<std::int64_t>> cases[] = {
      {std::nullopt, std::nullopt},
      {"", std::nullopt},
      {"0", 0},
      {"1700000000", 1700000000},
      {"253402300799", 253402300799},
      {"253402300800", std::nullopt},
      {"99999999999999999999999", std::nullopt},
      {"-1", std::nullopt},
      {"1.5", std::nullopt},
      {" 1", std::nullopt},
      {"1e9", std::nullopt},
      {"now", std::nullopt},
  };
  for (const auto& [value, seconds] : cases) {
    SCOPED_TRACE(value.value_or("(unset)"));
    // Set anew on each pass, so SourceDateEpoch has to read the environment at every call; a value
    // kept from an earlier call would fail the next row.
    ScopedEnv env("SOURCE_DATE_EPOCH", value);
    EXPECT_EQ(SourceDateEpoch(), seconds);
  }
  // 951782400 is exactly 11016 days, landing on the leap day of 2000. 1700000000 is 19675 days and
  // 80000 seconds, hence 22:13:20.
  const std::pair<std::int64_t, const char*> dates[] = {
      {0, "1970-01-01T00:00:00Z"},
      {951782400, "2000-02-29T00:00:00Z"},
      {1700000000, "2023-11-14T22:13:20Z"},
      {253402300799, "9999-12-31T23:59:59Z"},
  };
  for (const auto& [seconds, date] : dates) EXPECT_EQ(PdfDateOf(seconds), date) << seconds;
}

// The document names its title and maker; with SOURCE_DATE_EPOCH its dates are that time and
// the same report gives the same bytes (the PDF's own format of the date: YYYYMMDDHHmmSS and Z).
TEST(PdfMetadata, TheDocumentSaysWhatItIsAndTheSameReportGivesTheSameBytes) {
  ReportPdfOptions options;
  options.creator = "database_reports 9.9";
  const std::string report =
      "Teacher Information Report  (As of 01/02/2024)\r\n\r\n\r\n"
      "School:  Lincoln High   Year:  2024\r\n\r\nSmith, Ann\r\n";
  ScopedEnv epoch("SOURCE_DATE_EPOCH", "1700000000");
  const ReportPdfResult first = MakeReportPdf(report, options);
  // Has to come before the assertion below, or a build that cannot make PDFs would fail instead of
  // skipping.
  if (first.status == ReportPdfStatus::NoPdfOutput) GTEST_SKIP() << first.message;
  ASSERT_TRUE(first.ok()) << first.message;
  for (const char* entry :
       {"/Title (Teacher Information Report - Lincoln High)", "/Creator (database_reports 9.9)",
        "/CreationDate (20231114221320Z)", "/ModDate (20231114221320Z)"})
    EXPECT_NE(first.pdf.find(entry), std::string::npos) << entry;
  EXPECT_EQ(MakeReportPdf(report, options).pdf, first.pdf);
  // Overrides the value set above while both objects live; one second more moves the expected date
  // from ...20Z to ...21Z, showing that the date follows the variable.
  ScopedEnv later("SOURCE_DATE_EPOCH", "1700000001");
  const ReportPdfResult other = MakeReportPdf(report, options);
  EXPECT_NE(other.pdf.find("/CreationDate (20231114221321Z)"), std::string::npos);
}

}  // namespace
