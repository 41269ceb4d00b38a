/*
 * Checks the attendance by class report by the exact bytes it writes to the file and to the
 * printer. A test writes the fixture school, replaces the tables or codes it wants different,
 * selects classes and then runs the report; that order matters, because writing the school also
 * reloads the codes. Whole reports are compared with golden files or with lists of lines, while
 * the page break tests split the printed text into sheets and count lines.
 */
#include "attreports/by_class_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/statistics.h"
#include "core/program_state.h"
#include "core/reference_data.h"
#include "core/status.h"
#include "reports/report_frame.h"
#include "tests/attreports/attendance_fixture.h"
#include "tests/support/file_compare.h"

namespace {

// Adds nothing to the fixture; it gives the single tests of this report a suite name of their own.
class AttReportsByClass : public AttendanceReportTest {};

// The file report ends with this line between two empty ones; on the printer a form feed ends the
// last sheet instead. The byte is the one Golden puts in for "═".
const std::string kDoubleLine(80, '\xCD');

// The list for the three fixture codes only, with the two empty lines that come before it. Tests
// with other codes spell out their own lines.
std::vector<std::string> CodeListLines() {
  return {"",
          "",
          "Code  Present           Description",
          "----  -------  ------------------------------",
          " A       N     Absent, unexcused",
          " AE      N     Absent, excused",
          " T       Y     Tardy"};
}

// k students "Student 01" (S01) ... in ENG101, each with one tardy day.
void WriteStudentsInEng101(int students) {
  // Replaces the Student and Attend tables, so it must run after WriteFixtureSchool, which would
  // write its own rows over these.
  FixtureRows rows, attend;
  for (int i = 1; i <= students; ++i) {
    // The leading zero keeps name order equal to number order, "Student 02" before "Student 10";
    // this holds up to 99 students.
    const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
    rows.push_back({"S" + n, "Student " + n});
    attend.push_back(AttendRow("ENG101", "S" + n, {"T"}));
  }
  WriteSchoolTable("Student", rows);
  WriteSchoolTable("Attend", attend);
}

}  // namespace

TEST_F(AttReportsByClass, FixtureSchoolOnTheFile) {
  WriteFixtureSchool();
  Select({"SCI150", "ENG101", "ART100", "MATH201"});
  EXPECT_TRUE(SameText(RunOnFile(ByClassOnSelected()), Golden("by_class_file.txt")));
  // A report that ran to its end leaves no message behind.
  EXPECT_TRUE(TheStatistics().lastMessage.empty());
}

TEST_F(AttReportsByClass, FixtureSchoolOnThePrinter) {
  WriteFixtureSchool();
  Select({"SCI150", "ENG101", "ART100", "MATH201"});
  EXPECT_TRUE(SameText(RunOnPrinter(ByClassOnSelected()), Golden("by_class_printer.txt")));
}

struct ByClassCase {
  // Ends up in the test's name through the generator at the instantiation, so it must be unique
  // and made of letters, digits or underscores.
  const char* name;
  // A plain function pointer, so the lambdas given here can't capture anything; they reach the
  // program state and the tables through global functions.
  void (*prepare)();
  std::vector<std::string> classes;
  std::vector<std::string> expected;
};

// GoogleTest finds this by the parameter's type and prints the case name on a failure, so it must
// stay in the same namespace as the struct.
void PrintTo(const ByClassCase& c, std::ostream* os) {
  *os << c.name;
}

class AttReportsByClassCases : public AttendanceReportTest,
                               public ::testing::WithParamInterface<ByClassCase> {};

TEST_P(AttReportsByClassCases, WritesTheExpectedLines) {
  WriteFixtureSchool();
  // Runs after the school is written because it overrides part of it: codes cleared earlier would
  // be loaded again by WriteFixtureSchool.
  GetParam().prepare();
  Select(GetParam().classes);
  EXPECT_TRUE(SameText(RunOnFile(ByClassOnSelected()), JoinLines(GetParam().expected)));
}

// With the empty prefix the test names begin with the suite name, and the case name follows as the
// last part.
INSTANTIATE_TEST_SUITE_P(
    , AttReportsByClassCases,
    ::testing::Values(
        // No selected class has attendance: the code list alone.
        ByClassCase{"NoAttendanceInTheSelectedClasses",
                    [] {},
                    {"ART100"},
                    Join({CodeListLines(), {"", kDoubleLine, ""}})},
        // Without codes: no code columns, the names alone, a code list of two heading lines.
        ByClassCase{"NoAttendanceCodes",
                    [] { Program().AttendanceCodeTable = AttendanceCodeTableData{}; },
                    {"ENG101"},
                    {"Student Attendance for Current Grading Period    (As of 03/05/1991)", "", "",
                     "School :  Lincoln High School                 Year:  1991-92",
                     "Teacher:  Margaret Hale                      Class:  ENG101",
                     "Subject:  English Composition             Schedule:  MWF 9:00", "", "",
                     "           Student            ", std::string(30, '-'),
                     "Baker, John                   ", "Moore, Carol                  ", "", "",
                     "Code  Present           Description",
                     "----  -------  ------------------------------", "", kDoubleLine, ""}},
        // A class that is not in the Class table: empty class fields in its header.
        ByClassCase{"ClassMissingFromTheClassTable",
                    [] {
                      // Leaves this as the only attendance row. S004 is "Adams, Ann", whose two AE
                      // days give the counts 0, 2, 0, and without a teacher name the class field
                      // starts its header line.
                      WriteSchoolTable("Attend", {AttendRow("GONE1", "S004", {"AE", "AE"})});
                    },
                    {"GONE1"},
                    Join({{"Student Attendance for Current Grading Period    (As of 03/05/1991)",
                           "", "", "School :  Lincoln High School                 Year:  1991-92",
                           "Class:  ", "Subject:  " + std::string(32, ' '), "", "",
                           "           Student               A  AE   T",
                           "------------------------------ --- --- ---",
                           "Adams, Ann                       0   2   0"},
                          CodeListLines(),
                          {"", kDoubleLine, ""}})}),
    [](const ::testing::TestParamInfo<ByClassCase>& info) { return info.param.name; });

// Two students of one class with the same name are both listed, next to each other, in either
// order.
TEST_F(AttReportsByClass, StudentsWithTheSameNameAreBothListed) {
  WriteFixtureSchool();
  // S002 and S003 are both "Baker, John"; S001 has no entries and still gets a line, with zero
  // counts.
  WriteSchoolTable("Attend",
                   {AttendRow("ENG101", "S002", {"T"}), AttendRow("ENG101", "S003", {"A", "A"}),
                    AttendRow("ENG101", "S001", {})});
  Select({"ENG101"});
  const std::vector<std::string> lines = ReportLines(RunOnFile(ByClassOnSelected()));
  // Ten header lines, at 0 to 9, and three students make 13; the check stops the test before a
  // shorter report is indexed past its end.
  ASSERT_GE(lines.size(), 13u);
  // The counts tell the two students apart: S002 has one T, S003 has two A.
  const std::string one = "Baker, John                      0   0   1";
  const std::string two = "Baker, John                      2   0   0";
  EXPECT_TRUE((lines[10] == one && lines[11] == two) || (lines[10] == two && lines[11] == one))
      << lines[10] << "\n"
      << lines[11];
  EXPECT_EQ(lines[12], "Moore, Carol                     0   0   0");
}

// On the printer a code list that would not fit (line count plus codes above 54) goes to a
// sheet of its own without a header; 42 students end at line 52.
struct ClassLegendCase {
  // The header takes 10 lines and the students 42, so the count is 52. Two codes make 54, which
  // still fits; three make 55, which is above 54 and moves the list.
  int codes;
  bool newSheet;
};

void PrintTo(const ClassLegendCase& c, std::ostream* os) {
  *os << c.codes << " codes";
}

class AttReportsByClassLegend : public AttendanceReportTest,
                                public ::testing::WithParamInterface<ClassLegendCase> {};

TEST_P(AttReportsByClassLegend, CodeListThatWouldNotFitGoesToASheetOfItsOwn) {
  WriteFixtureSchool();
  FixtureRows codes = {{"A", "N", "Absent, unexcused"}, {"T", "Y", "Tardy"}};
  // The third code has an empty present entry, which leaves the Present column of its line blank.
  if (GetParam().codes == 3) codes.push_back({"X", "", "Excused"});
  // Replaces the three fixture codes, so it must follow WriteFixtureSchool.
  UseCodes(codes);
  WriteStudentsInEng101(42);
  Select({"ENG101"});
  const std::vector<std::string> sheets = Sheets(RunOnPrinter(ByClassOnSelected()));
  // One more than the sheets printed, since the final eject leaves an empty text after it.
  ASSERT_EQ(sheets.size(), GetParam().newSheet ? 3u : 2u);
  const std::vector<std::string> first = ReportLines(sheets[0]);
  // The rule under the column headings has one group of dashes per code, so it shows that the
  // changed codes were in use.
  EXPECT_EQ(first[9], GetParam().newSheet ? "------------------------------ --- --- ---"
                                          : "------------------------------ --- ---");
  if (GetParam().newSheet) {
    // Header and students alone: nothing of the code list may remain on the first sheet.
    EXPECT_EQ(first.size(), 10u + 42u);
    EXPECT_TRUE(SameText(sheets[1], JoinLines({"", "", "Code  Present           Description",
                                               "----  -------  ------------------------------",
                                               " A       N     Absent, unexcused",
                                               " T       Y     Tardy", " X             Excused"})));
  } else {
    // The 6 are two empty lines, two heading lines and two codes.
    EXPECT_EQ(first.size(), 10u + 42u + 6u);
    EXPECT_EQ(first.back(), " T       Y     Tardy");
  }
}

INSTANTIATE_TEST_SUITE_P(, AttReportsByClassLegend,
                         ::testing::Values(ClassLegendCase{2, false}, ClassLegendCase{3, true}),
                         [](const ::testing::TestParamInfo<ClassLegendCase>& info) {
                           return std::to_string(info.param.codes) + "Codes";
                         });

// The first sheet of a run never begins with an eject, whatever line count the run's context
// holds when the report starts: a run without sections prints its code list on the first
// sheet.
TEST_F(AttReportsByClass, CodeListAloneAfterAHighLineCountStaysOnTheFirstSheet) {
  WriteFixtureSchool();
  Select({"ART100"});
  // The report is called from a body of its own here because the line count has to be set on the
  // context before the report starts.
  const std::string printed = RunOnPrinter([this](ReportContext& report) {
    // Taken as it stands, 60 plus three codes is above 54 and would send the list to a new sheet,
    // with an eject ahead of it.
    report.lineCount = 60;
    WriteAttendanceByClass(report, Selected());
  });
  // The only form feed is the one at the end, so the list is on the first sheet.
  EXPECT_TRUE(SameText(printed, JoinLines(CodeListLines()) + "\f"));
}
