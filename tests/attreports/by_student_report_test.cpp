#include "attreports/by_student_report.h"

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

class AttReportsByStudent : public AttendanceReportTest {};

const std::string kTitle = "Student Attendance for Current Grading Period    (As of 03/05/1991)";
const std::string kSchool = "School :  Lincoln High School                 Year:  1991-92";
const std::string kDoubleLine(80, '\xCD');

// The eight lines of a page header over the codes A, AE, T.
std::vector<std::string> HeaderLines() {
  return {kTitle,
          "",
          "",
          kSchool,
          "",
          "",
          "     Student and Classes         A  AE   T",
          "------------------------------ --- --- ---"};
}

std::vector<std::string> CodeListLines() {
  return {"",
          "",
          "Code  Present           Description",
          "----  -------  ------------------------------",
          " A       N     Absent, unexcused",
          " AE      N     Absent, excused",
          " T       Y     Tardy"};
}

// Students "Student 01" (S01) ... each in the classes C1 and C2, with one tardy day in C2.
void WriteStudentsInTwoClasses(int students) {
  FixtureRows rows, attend;
  for (int i = 1; i <= students; ++i) {
    const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
    rows.push_back({"S" + n, "Student " + n});
    attend.push_back(AttendRow("C1", "S" + n, {}));
    attend.push_back(AttendRow("C2", "S" + n, {"T"}));
  }
  WriteSchoolTable("Student", rows);
  WriteSchoolTable("Attend", attend);
}

}  // namespace

TEST_F(AttReportsByStudent, FixtureSchoolOnTheFile) {
  WriteFixtureSchool();
  Select({"SCI150", "ENG101", "ART100", "MATH201"});
  EXPECT_TRUE(SameText(RunOnFile(ByStudentOnSelected()), Golden("by_student_file.txt")));
  EXPECT_TRUE(TheStatistics().lastMessage.empty());
}

TEST_F(AttReportsByStudent, FixtureSchoolOnThePrinter) {
  WriteFixtureSchool();
  Select({"SCI150", "ENG101", "ART100", "MATH201"});
  EXPECT_TRUE(SameText(RunOnPrinter(ByStudentOnSelected()), Golden("by_student_printer.txt")));
}

// Reports that differ from the fixture school in one respect, on the file.
struct ByStudentCase {
  const char* name;
  void (*prepare)();
  std::vector<std::string> classes;
  std::vector<std::string> expected;  // the report's lines
};

void PrintTo(const ByStudentCase& c, std::ostream* os) {
  *os << c.name;
}

class AttReportsByStudentCases : public AttendanceReportTest,
                                 public ::testing::WithParamInterface<ByStudentCase> {};

TEST_P(AttReportsByStudentCases, WritesTheExpectedLines) {
  WriteFixtureSchool();
  GetParam().prepare();
  Select(GetParam().classes);
  EXPECT_TRUE(SameText(RunOnFile(ByStudentOnSelected()), JoinLines(GetParam().expected)));
}

INSTANTIATE_TEST_SUITE_P(
    , AttReportsByStudentCases,
    ::testing::Values(
        // Classes without attendance still give the header and the code list.
        ByStudentCase{"NoAttendanceInTheSelectedClasses",
                      [] {},
                      {"ART100"},
                      Join({HeaderLines(), CodeListLines(), {"", kDoubleLine, ""}})},
        // Without codes: no code columns, class lines of the class ID alone, and a code list
        // of its two heading lines.
        ByStudentCase{"NoAttendanceCodes",
                      [] { Program().AttendanceCodeTable = AttendanceCodeTableData{}; },
                      {"ENG101"},
                      {kTitle,
                       "",
                       "",
                       kSchool,
                       "",
                       "",
                       "     Student and Classes      ",
                       std::string(30, '-'),
                       "",
                       "Baker, John",
                       "         ENG101               ",
                       "",
                       "Moore, Carol",
                       "         ENG101               ",
                       "",
                       "",
                       "Code  Present           Description",
                       "----  -------  ------------------------------",
                       "",
                       kDoubleLine,
                       ""}},
        // Without a school name the school line (and the year) are left out.
        ByStudentCase{"NoSchoolName",
                      [] { Program().SchoolHeader.schoolName.Clear(); },
                      {"MATH201"},
                      Join({{kTitle, "", "", "", "", "     Student and Classes         A  AE   T",
                             "------------------------------ --- --- ---", "", "Baker, John",
                             "         MATH201                 0   0   0", "", "Moore, Carol",
                             "         MATH201                 1   2   0"},
                            CodeListLines(),
                            {"", kDoubleLine, ""}})}),
    [](const ::testing::TestParamInfo<ByStudentCase>& info) { return info.param.name; });

// On the printer a class line after line 59 starts a new page with the header and the
// student's name followed by " (continued)"; the name line itself stays at the foot.
TEST_F(AttReportsByStudent, ContinuedLineAfterLine59OnThePrinter) {
  WriteFixtureSchool();
  WriteStudentsInTwoClasses(16);
  Select({"C1", "C2"});
  const std::vector<std::string> sheets = Sheets(RunOnPrinter(ByStudentOnSelected()));
  ASSERT_EQ(sheets.size(), 3u);  // two sheets and what follows the final eject
  EXPECT_EQ(sheets[2], "");

  // Header (8) and 13 students of 4 lines: line 60 ends with the second class of student 13;
  // student 14's name line makes 62 and stays on the first sheet.
  std::vector<std::string> first = HeaderLines();
  for (int i = 1; i <= 13; ++i) {
    const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
    first.insert(first.end(), {"", "Student " + n, "         C1                      0   0   0",
                               "         C2                      0   0   1"});
  }
  first.insert(first.end(), {"", "Student 14"});
  EXPECT_TRUE(SameText(sheets[0], JoinLines(first)));

  std::vector<std::string> second = HeaderLines();
  second.insert(second.end(),
                {"", "Student 14 (continued)", "         C1                      0   0   0",
                 "         C2                      0   0   1"});
  for (int i = 15; i <= 16; ++i) {
    const std::string n = std::to_string(i);
    second.insert(second.end(), {"", "Student " + n, "         C1                      0   0   0",
                                 "         C2                      0   0   1"});
  }
  EXPECT_TRUE(SameText(sheets[1], JoinLines(Join({second, CodeListLines()}))));
}

// The code list goes to a new page with the full header when the line count plus the number
// of codes passes 54; 11 students of two classes end at line 52.
struct LegendFitCase {
  int codes;
  bool newSheet;
};

void PrintTo(const LegendFitCase& c, std::ostream* os) {
  *os << c.codes << " codes";
}

class AttReportsByStudentLegend : public AttendanceReportTest,
                                  public ::testing::WithParamInterface<LegendFitCase> {};

TEST_P(AttReportsByStudentLegend, CodeListThatWouldNotFitStartsANewPage) {
  WriteFixtureSchool();
  FixtureRows codes = {{"A", "N", "Absent, unexcused"}, {"T", "Y", "Tardy"}};
  if (GetParam().codes == 3) codes.push_back({"X", "", "Excused"});
  UseCodes(codes);
  WriteStudentsInTwoClasses(11);
  Select({"C1", "C2"});
  const std::vector<std::string> sheets = Sheets(RunOnPrinter(ByStudentOnSelected()));
  ASSERT_EQ(sheets.size(), GetParam().newSheet ? 3u : 2u);
  const std::vector<std::string> last = ReportLines(sheets[sheets.size() - 2]);
  if (GetParam().newSheet) {
    // The new sheet: the header, then the list.
    ASSERT_GE(last.size(), 12u);
    EXPECT_EQ(last[0], kTitle);
    EXPECT_EQ(last[6], "     Student and Classes         A   T   X");
    EXPECT_EQ(last[10], "Code  Present           Description");
    EXPECT_EQ(last.back(), " X             Excused");
    EXPECT_EQ(ReportLines(sheets[0]).back(), "         C2                      0   1   0");
  } else {
    EXPECT_EQ(last.size(), 8u + 11u * 4u + 4u + 2u);
    EXPECT_EQ(last[last.size() - 4], "Code  Present           Description");
  }
}

INSTANTIATE_TEST_SUITE_P(, AttReportsByStudentLegend,
                         ::testing::Values(LegendFitCase{2, false}, LegendFitCase{3, true}),
                         [](const ::testing::TestParamInfo<LegendFitCase>& info) {
                           return std::to_string(info.param.codes) + "Codes";
                         });
