// The teacher information report on the fixture school, its pages on the printer, its limit
// of 100 teachers and the teachers that are gone by the time the entries are written.
#include "dbreports/teacher_report.h"

#include <gtest/gtest.h>

#include <string>

#include "base/statistics.h"
#include "core/program_state.h"
#include "core/status.h"
#include "output/report_output.h"
#include "reports/report_frame.h"
#include "tests/dbreports/db_reports_fixture.h"
#include "tests/support/file_compare.h"

namespace {

// The school, year and date are fixed here, so a test comparing against this header must have set
// up "Lincoln High School" and "1990-91"; the date comes from the fixture's SetUp.
std::string TeacherHeader() {
  return CrLfLines({
      "Teacher Information Report            (As of 03/05/1991)",
      "",
      "",
      Cols({{1, "School:  Lincoln High School"}, {49, "Year:  1990-91"}}),
      "",
      "",
      Cols({{9, "Name and I.D."}, {44, "Address"}, {67, "Telephone"}}),
      "------------------------------  ------------------------------  --------------",
  });
}

// Empty fields still leave their padding. With no second address, "ID:  T01" takes 8 characters
// and 24 blanks follow, up to column 32. Each entry is three lines, the first of them blank.
std::string TeacherEntry(std::string_view name, std::string_view address,
                         std::string_view telephone, std::string_view id,
                         std::string_view address2) {
  const std::string idText = "ID:  " + std::string(id);
  return CrLfLines({
      "",
      Cols({{1, name}, {33, address}, {65, telephone}}),
      Cols({{1, idText}, {33, address2}}),
  });
}

// Teachers "Teacher 01" .. "Teacher n" with IDs in the reverse order of their names.
void WriteNumberedTeachers(int n) {
  // With n = 27, "Teacher 001" gets T027 and "Teacher 027" gets T001. A report that kept the key
  // order would come out backwards, so the sort by name is really tested.
  FixtureRows rows;
  for (int i = 1; i <= n; ++i)
    rows.push_back({Numbered("T", n + 1 - i), Numbered("Teacher ", i), Numbered("", i) + " Main St",
                    "", "555-0000"});
  WriteSchoolTable("Teacher", rows);
}

// Must repeat the formulas of WriteNumberedTeachers and be given the same n, because the ID is
// counted back from it.
std::string NumberedTeacherEntry(int i, int n) {
  return TeacherEntry(Numbered("Teacher ", i), Numbered("", i) + " Main St", "555-0000",
                      Numbered("T", n + 1 - i), "");
}

using DbReportsTeacherTest = DbReportsTest;

// The expected order of IDs is T02, T04, T01, T03, so it matches neither the key order nor an
// order that ignores case: "Z" has a lower code than "a".
TEST_F(DbReportsTeacherTest, ListsAllTeachersByNameOnFileAndPrinter) {
  WriteFixtureSchool();
  // Upper-case names come before lower-case ones; nothing follows the last entry.
  const std::string expected =
      TeacherHeader() +
      TeacherEntry("Adams, Mary", "12 Oak Street", "555-0101", "T02", "Springfield") +
      TeacherEntry("Brown, Nora", "9 Elm Road", "555-0104", "T04", "Apt 4") +
      TeacherEntry("Zeller, Karl", "300 Main Street", "555-0102", "T01", "") +
      TeacherEntry("abbott, lee", "77 Hill Lane", "", "T03", "Shelbyville");
  EXPECT_TRUE(SameText(RunOnFile(TeacherReport), expected));
  // The same text is expected from the printer, so a report that fits on one sheet ends without a
  // form feed.
  EXPECT_TRUE(SameText(RunOnPrinter(TeacherReport), expected));
  EXPECT_EQ(TheStatistics().lastMessage, "");
}

TEST_F(DbReportsTeacherTest, PrinterStartsANewSheetAtTheFourteenthAndTwentySeventhTeacher) {
  SetSchool("Lincoln High School", "1990-91");
  // Sheets hold 13 teachers, so 27 is the smallest number that reaches a third sheet: 13 + 13 + 1.
  constexpr int kTeachers = 27;
  WriteNumberedTeachers(kTeachers);
  std::string printed = TeacherHeader();
  std::string filed = TeacherHeader();
  for (int i = 1; i <= kTeachers; ++i) {
    // The form feed comes before the repeated header and only between sheets. The file gets one
    // header and no form feeds.
    if (i == 14 || i == 27) printed += "\f" + TeacherHeader();
    printed += NumberedTeacherEntry(i, kTeachers);
    filed += NumberedTeacherEntry(i, kTeachers);
  }
  EXPECT_TRUE(SameText(RunOnPrinter(TeacherReport), printed));
  EXPECT_TRUE(SameText(RunOnFile(TeacherReport), filed));
}

TEST_F(DbReportsTeacherTest, HundredTeachersAreListedAndMoreGiveErrorSorting) {
  SetSchool("Lincoln High School", "1990-91");
  struct Case {
    int teachers;
    bool listed;
  };
  // The two cases sit on either side of the limit. Each rewrites the Teacher table and clears the
  // last message, so neither sees what the other left.
  for (const Case c : {Case{100, true}, Case{101, false}}) {
    SCOPED_TRACE(c.teachers);
    TheStatistics().lastMessage.clear();
    WriteNumberedTeachers(c.teachers);
    const std::string out = RunOnFile(TeacherReport);
    if (c.listed) {
      std::string expected = TeacherHeader();
      for (int i = 1; i <= c.teachers; ++i) expected += NumberedTeacherEntry(i, c.teachers);
      EXPECT_TRUE(SameText(out, expected));
      EXPECT_EQ(TheStatistics().lastMessage, "");
    } else {
      // Not even the header is written when there are too many teachers, so the output is empty
      // rather than cut off after 100.
      EXPECT_EQ(out, "");
      EXPECT_EQ(TheStatistics().lastMessage, "Error sorting");
    }
  }
}

// An empty table is not treated as an error: there is no header, no form feed on the printer and
// no message.
TEST_F(DbReportsTeacherTest, EmptyTeacherTableWritesNothing) {
  SetSchool("Lincoln High School", "1990-91");
  WriteSchoolTable("Teacher", {});
  EXPECT_EQ(RunOnFile(TeacherReport), "");
  EXPECT_EQ(RunOnPrinter(TeacherReport), "");
  EXPECT_EQ(TheStatistics().lastMessage, "");
}

// A teacher sent to the sort but no longer in the table when the entries are written.
void PrintWithGoneTeacher(ReportContext& report) {
  // The first function fills the sort and the last one receives the records in TeacherNameLess
  // order. Filling it by hand allows a record whose ID has no row in the Teacher table.
  RecordSort<TeacherSortRecord>(
      100,
      [](SortedRecords<TeacherSortRecord>& sort) {
        // "Aaron, Gone" sorts ahead of "Brown, Nora", so the missing teacher is met first and the
        // entry after it must still be written.
        sort.Put(TeacherSortRecord{"Aaron, Gone", "T77"});
        sort.Put(TeacherSortRecord{"Brown, Nora", "T04"});
      },
      TeacherNameLess,
      [&report](SortedRecords<TeacherSortRecord>& sorted) { WriteTeacherEntries(report, sorted); });
}

TEST_F(DbReportsTeacherTest, TeacherGoneBeforeTheEntriesAreWrittenIsLeftOut) {
  WriteFixtureSchool();
  const std::string expected =
      TeacherHeader() + TeacherEntry("Brown, Nora", "9 Elm Road", "555-0104", "T04", "Apt 4");
  // RunReport is called directly with the hand-filled sort in place of the menu action, and
  // RunOnFile still collects the output. The header is expected even though the first record is
  // left out.
  EXPECT_TRUE(
      SameText(RunOnFile([] { RunReport(ReportDestination(), PrintWithGoneTeacher); }), expected));
}

}  // namespace
