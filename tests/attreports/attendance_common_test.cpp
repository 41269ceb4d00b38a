#include "attreports/attendance_common.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "attreports/by_class_report.h"
#include "attreports/by_student_report.h"
#include "attreports/program.h"
#include "base/statistics.h"
#include "core/program_state.h"
#include "core/reference_data.h"
#include "core/start_up.h"
#include "core/status.h"
#include "kit/backend.h"
#include "kit/backend/headless_backend.h"
#include "output/report_output.h"
#include "tests/attreports/attendance_fixture.h"
#include "tests/support/file_compare.h"

namespace {

// The menu's action for the report of that name.
void FromMenu(const char* name) {
  const ReportDescriptor* report = ReportNamed(kAttendanceReports, name);
  ASSERT_NE(report, nullptr) << name;
  RunReportFromMenu(*report);
}

// What CountCodes gives for one Attend record over the codes A, AE, T.
struct CountCase {
  const char* name;
  std::vector<std::string> days;  // entries of fields 3, 4, ...
  std::array<int, 3> counts;      // A, AE, T
};

void PrintTo(const CountCase& c, std::ostream* os) {
  *os << c.name;
}

class AttReportsCountCodes : public AttendanceReportTest,
                             public ::testing::WithParamInterface<CountCase> {};

// What CountCodes gave for S001 in ENG101, inside a run over the selected classes.
struct CountResult {
  bool ran = false;
  bool found = false;
  std::array<std::int16_t, kMaxAttendanceCodes> counts{};
  std::array<DayEntry, kDayEntries> days{};
};

bool NoOrder(const AttendanceSortRecord&, const AttendanceSortRecord&) {
  return false;
}

ReportBody CountForS001(const ClassChoice& choice, CountResult& result) {
  return [&choice, &result](ReportContext& report) {
    RunAttendanceReport(report, choice, NoOrder,
                        [&result](AttendanceRun& run, SortedRecords<AttendanceSortRecord>&) {
                          AttendanceSortRecord record;
                          record.classId = "ENG101";
                          record.studentId = "S001";
                          result.ran = true;
                          result.found = run.CountCodes(record);
                          result.counts = run.Counts();
                          result.days = run.Days();
                        });
  };
}

TEST_P(AttReportsCountCodes, CountsEachEntryUnderItsCode) {
  UseCodes(FixtureCodes());
  FixtureRow row = AttendRow("ENG101", "S001", {});
  for (const std::string& day : GetParam().days) row.push_back(day);
  // Records of the neighbouring keys must not be counted.
  WriteSchoolTable("Attend",
                   {AttendRow("ENG101", "S0011", {"A"}), row, AttendRow("ENG10", "S001", {"T"})});
  Select({"ENG101"});
  const ClassChoice choice = Selected();
  CountResult result;
  // RunAttendanceReport sorts first; the count is made in the receive step.
  RunOnFile(CountForS001(choice, result));
  ASSERT_TRUE(result.ran);
  ASSERT_TRUE(result.found);
  EXPECT_EQ(result.counts[0], GetParam().counts[0]);
  EXPECT_EQ(result.counts[1], GetParam().counts[1]);
  EXPECT_EQ(result.counts[2], GetParam().counts[2]);
  for (std::size_t i = 3; i < kMaxAttendanceCodes; ++i) EXPECT_EQ(result.counts[i], 0);
  // Each day entry in its place, with the code it was counted under.
  const std::vector<std::string>& given = GetParam().days;
  for (std::size_t d = 0; d < kDayEntries; ++d) {
    SCOPED_TRACE("day " + std::to_string(d + 1));
    const std::string text = d < given.size() ? given[d] : "";
    const int code = text.empty()   ? DayEntry::kBlank
                     : text == "A"  ? 0
                     : text == "AE" ? 1
                     : text == "T"  ? 2
                                    : DayEntry::kNotACode;
    EXPECT_EQ(result.days[d].code, code);
    EXPECT_EQ(result.days[d].text.view(), text);
  }
}

std::vector<std::string> Days(int n, const std::string& code) {
  return std::vector<std::string>(static_cast<std::size_t>(n), code);
}

std::vector<std::string> LastDayOnly(const std::string& code) {
  std::vector<std::string> days = Days(43, "");
  days.push_back(code);
  return days;
}

INSTANTIATE_TEST_SUITE_P(
    , AttReportsCountCodes,
    ::testing::Values(CountCase{"EachCode", {"A", "AE", "T", "A"}, {2, 1, 1}},
                      CountCase{"BlanksBetweenEntries", {"", "T", "", "", "AE"}, {0, 1, 1}},
                      // B falls between AE and T, Z after the last code, a is not A, AEX
                      // begins with AE.
                      CountCase{"UnknownCodes", {"B", "Z", "a", "AEX", " A", "0"}, {0, 0, 0}},
                      CountCase{"AllDaysOneCode", Days(44, "T"), {0, 0, 44}},
                      CountCase{"TheLastDayCounts", LastDayOnly("AE"), {0, 1, 0}},
                      CountCase{"NoEntries", {}, {0, 0, 0}}),
    [](const ::testing::TestParamInfo<CountCase>& info) { return info.param.name; });

class AttReportsCommon : public AttendanceReportTest {};

TEST_F(AttReportsCommon, CountCodesReportsARecordThatIsNotThere) {
  UseCodes(FixtureCodes());
  WriteSchoolTable("Attend", {AttendRow("ENG101", "S002", {"A"})});
  Select({"ENG101"});
  const ClassChoice choice = Selected();
  CountResult result;
  result.found = true;
  result.counts.fill(9);
  RunOnFile(CountForS001(choice, result));
  ASSERT_TRUE(result.ran);
  EXPECT_FALSE(result.found);
  for (std::size_t i = 0; i < kMaxAttendanceCodes; ++i) EXPECT_EQ(result.counts[i], 0);
}

// The sort takes at most 45 records for each selected class, over all of them together: past
// that "Error sorting" and nothing is written.
struct LimitCase {
  const char* name;
  std::vector<int> classSizes;  // Attend records of the classes K1, K2, ... all selected
  bool error;
};

void PrintTo(const LimitCase& c, std::ostream* os) {
  *os << c.name;
}

class AttReportsSortLimit : public AttendanceReportTest,
                            public ::testing::WithParamInterface<LimitCase> {};

TEST_P(AttReportsSortLimit, MoreThan45RecordsPerSelectedClassIsASortError) {
  UseCodes(FixtureCodes());
  FixtureRows students, attend;
  std::vector<std::string> classes;
  for (int i = 1; i <= 100; ++i) students.push_back({"S" + std::to_string(i), "Name"});
  for (std::size_t c = 0; c < GetParam().classSizes.size(); ++c) {
    const std::string classId = "K" + std::to_string(c + 1);
    classes.push_back(classId);
    for (int i = 1; i <= GetParam().classSizes[c]; ++i)
      attend.push_back(AttendRow(classId, "S" + std::to_string(i), {"A"}));
  }
  WriteSchoolTable("Student", students);
  WriteSchoolTable("Attend", attend);
  for (const ReportBody& body : {ByStudentOnSelected(), ByClassOnSelected()}) {
    TheStatistics().lastMessage.clear();
    Select(classes);
    const std::string written = RunOnFile(body);
    if (GetParam().error) {
      EXPECT_EQ(TheStatistics().lastMessage, "Error sorting");
      EXPECT_EQ(written, "");
    } else {
      EXPECT_EQ(TheStatistics().lastMessage, "");
      EXPECT_NE(written, "");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(, AttReportsSortLimit,
                         ::testing::Values(LimitCase{"FortyFiveInOneClass", {45}, false},
                                           LimitCase{"FortySixInOneClass", {46}, true},
                                           LimitCase{"FortySixBesideASmallClass", {46, 10}, false},
                                           LimitCase{"NinetyOneInTwoClasses", {46, 45}, true}),
                         [](const ::testing::TestParamInfo<LimitCase>& info) {
                           return info.param.name;
                         });

// Without an Attend table both menu actions say so and write nothing; the stream is closed.
TEST_F(AttReportsCommon, NoAttendTableIsReported) {
  WriteFixtureSchool();
  std::filesystem::remove("ATTEND.DB");
  for (const char* report : {"by-student", "by-class"}) {
    TheStatistics().lastMessage.clear();
    ChooseReportDestination(DestinationNamed("file"));
    FromMenu(report);
    EXPECT_EQ(TheStatistics().lastMessage, "No attendance file was found.");
    EXPECT_TRUE(FileHolds(kReportFileName, ""));
  }
}

// A school of one class needs no class dialog: the menu actions run from the stream's
// opening to its closing on that class.
TEST_F(AttReportsCommon, MenuActionsRunOnTheOnlyClass) {
  WriteFixtureSchool();
  WriteSchoolTable("Class", {{"MATH201", "Algebra II", "", "Room 4", "T02"}});
  ChooseReportDestination(DestinationNamed("file"));
  FromMenu("by-class");
  EXPECT_TRUE(TheStatistics().lastMessage.empty());
  const std::vector<std::string> byClass = ReportLines(ReadFileBytes(kReportFileName).value());
  ASSERT_EQ(byClass.size(), 22u);
  EXPECT_EQ(byClass[4], "Teacher:  Robert Chen                        Class:  MATH201");
  EXPECT_EQ(byClass[10], "Baker, John                      0   0   0");

  FromMenu("by-student");
  const std::vector<std::string> byStudent = ReportLines(ReadFileBytes(kReportFileName).value());
  ASSERT_EQ(byStudent.size(), 24u);
  EXPECT_EQ(byStudent[13], "         MATH201                 1   2   0");
}

// A blank day entry counts nowhere, even under a code table that holds a blank code.
TEST_F(AttReportsCommon, BlankEntriesCountNowhere) {
  UseCodes({{"", "", "Unmarked"}, {"A", "N", "Absent"}});
  ASSERT_EQ(Program().AttendanceCodeTable.entries.size(), 2u);
  WriteSchoolTable("Attend", {AttendRow("ENG101", "S001", {"", "A", ""})});
  Select({"ENG101"});
  const ClassChoice choice = Selected();
  CountResult result;
  RunOnFile(CountForS001(choice, result));
  ASSERT_TRUE(result.found);
  EXPECT_EQ(result.counts[0], 0);
  EXPECT_EQ(result.counts[1], 1);
}

// The menu actions through the class pick list: Esc, or confirming with nothing marked, writes
// nothing; a marked class is reported.
TEST_F(AttReportsCommon, MenuActionsFollowThePickList) {
  WriteFixtureSchool();
  std::string program = "attreports_tests";
  char* argv[] = {program.data()};
  StartUp(1, argv);
  ChooseReportDestination(DestinationNamed("file"));
  struct PickCase {
    const char* name;
    std::vector<KeyCode> keys;
    std::size_t lines;  // of the by-class report
  };
  // The pick list shows ART100, ENG101, HIST110, MATH201, SCI150.
  const PickCase cases[] = {{"Esc", {kKeyEsc}, 0},
                            {"NothingMarked", {kKeyEnter}, 0},
                            {"ENG101", {kKeyDown, CharKey(' '), kKeyEnter}, 22}};
  for (const PickCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (KeyCode k : c.keys) backend().PushKey(k);
    FromMenu("by-class");
    EXPECT_EQ(backend().Pending(), 0u);
    const std::string written = ReadFileBytes(kReportFileName).value_or("?");
    EXPECT_EQ(ReportLines(written).size(), c.lines);
    if (c.lines > 0) {
      EXPECT_EQ(ReportLines(written)[4].substr(45), "Class:  ENG101");
    }
  }
  EXPECT_TRUE(TheStatistics().lastMessage.empty());
  ShutDown();
}

// The orders of the two sorts: by unsigned character codes without case folding, the shorter
// text first when it begins the other; the student ID plays no part.
struct OrderCase {
  const char* aClass;
  const char* aName;
  const char* bClass;
  const char* bName;
  bool byStudent;  // ByStudentLess(a, b)
  bool byClass;    // ByClassLess(a, b)
};

TEST(AttReportsOrder, LessFunctions) {
  const OrderCase cases[] = {
      {"C1", "Baker", "C1", "Bakers", true, true},
      {"C1", "Zed", "C1", "adams", true, true},  // 'Z' before 'a'
      {"C1", "Adams", "C1",
       "\x8E"
       "b",
       true, true},  // codes above 127 after ASCII
      {"C2", "Adams", "C1", "Baker", true, false},
      {"C1", "Baker", "C2", "Adams", false, true},
      {"C1", "Same", "C2", "Same", true, true},
      {"C10", "Same", "C1", "Same", false, false},
      {"C1", "Same", "C1", "Same", false, false},
  };
  for (const OrderCase& c : cases) {
    AttendanceSortRecord a, b;
    a.classId = c.aClass;
    a.name = c.aName;
    a.studentId = "S2";
    b.classId = c.bClass;
    b.name = c.bName;
    b.studentId = "S1";
    EXPECT_EQ(ByStudentLess(a, b), c.byStudent) << c.aClass << " " << c.aName;
    EXPECT_EQ(ByClassLess(a, b), c.byClass) << c.aClass << " " << c.aName;
  }
}

}  // namespace
