// The student roster over selected classes: one section per class in class ID order, the
// sheets on the printer, the separator elsewhere, its limit and its missing Grades table.
#include "dbreports/roster_report.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/statistics.h"
#include "classsel/select_classes.h"
#include "core/status.h"
#include "tests/dbreports/db_reports_fixture.h"
#include "tests/support/file_compare.h"

namespace {

// The class header; a class without a teacher's name passes "" as the teacher.
std::string RosterClassHeader(std::string_view teacher, std::string_view classId,
                              std::string_view subject, std::string_view schedule) {
  const std::string classText = "Class:  " + std::string(classId);
  const std::string teacherLine =
      teacher.empty() ? classText
                      : Cols({{1, "Teacher:  " + std::string(teacher)}, {46, classText}});
  const std::string subjectText = "Subject:  " + std::string(subject);
  const std::string subjectLine =
      schedule.empty() ? Cols({{1, subjectText}, {43, ""}})
                       : Cols({{1, subjectText}, {43, "Schedule:  " + std::string(schedule)}});
  return CrLfLines({
      "Student Roster for Current Grading Period    (As of 03/05/1991)",
      "",
      "",
      Cols({{1, "School :  Lincoln High School"}, {47, "Year:  1990-91"}}),
      teacherLine,
      subjectLine,
      "",
      "",
      kGrid,
  });
}

std::string Rows(std::initializer_list<std::string_view> names) {
  std::string rows;
  for (const std::string_view name : names) rows += CrLfLines({RosterRow(name), kGrid});
  return rows;
}

std::string Separator() {
  return CrLfLines({"", DoubleLine(), ""});
}

TEST(DbReportsRosterLayout, GridAndRowLineUp) {
  const std::string row = RosterRow("Garcia, Ana");
  ASSERT_EQ(row.size(), 79u);
  ASSERT_EQ(std::string_view(kGrid).size(), 79u);
  for (std::size_t col = 31; col <= 79; col += 4) {
    EXPECT_EQ(row[col - 1], '|') << col;
    EXPECT_EQ(kGrid[col - 1], '+') << col;
  }
}

using DbReportsRosterTest = DbReportsTest;

TEST_F(DbReportsRosterTest, OneSectionPerClassInClassIdOrderOnFileAndPrinter) {
  WriteFixtureSchool();
  // Selected in no particular order; HIST300 has no student and gets no section. ART200 has
  // no teacher and SCI150's teacher ID names none: their header lines begin with "Class:  ".
  SelectClassIds({"SCI150", "HIST300", "MATH110", "ART200", "ENG101"});
  const std::string art = RosterClassHeader("", "ART200", "Art", "TTh 1:00") +
                          Rows({"Garcia, Ana", "Nguyen, Bao", "Olsen, Eva"});
  const std::string eng = RosterClassHeader("Adams, Mary", "ENG101", "English I", "MWF 9:00") +
                          Rows({"", "Kim, Joon", "Lee, Sam", "Nguyen, Bao"});
  const std::string math = RosterClassHeader("Zeller, Karl", "MATH110", "Algebra", "Daily 10:00") +
                           Rows({"", "Lee, Sam", "Nguyen, Bao", "Patel, Raj"});
  const std::string sci =
      RosterClassHeader("", "SCI150", "Biology", "MW 2:00") + Rows({"Kim, Joon"});
  EXPECT_TRUE(SameText(RunOnFile(RosterOnSelected()), art + Separator() + eng + Separator() + math +
                                                          Separator() + sci + Separator()));
  EXPECT_TRUE(SameText(RunOnPrinter(RosterOnSelected()),
                       art + "\f" + eng + "\f" + math + "\f" + sci + "\f"));
  EXPECT_EQ(TheStatistics().lastMessage, "");
}

TEST_F(DbReportsRosterTest, StudentsOfOneClassWithTheSameNameAreBothListed) {
  WriteFixtureSchool();
  WriteSchoolTable("Grades", {{"ENG101", "S02"}, {"ENG101", "S03"}, {"ENG101", "S01"}});
  SelectClassIds({"ENG101"});
  EXPECT_TRUE(SameText(RunOnFile(RosterOnSelected()),
                       RosterClassHeader("Adams, Mary", "ENG101", "English I", "MWF 9:00") +
                           Rows({"Garcia, Ana", "Lee, Sam", "Lee, Sam"}) + Separator()));
}

// n students "Student 01".. enrolled in ENG101.
void WriteBigEnglishClass(int n) {
  FixtureRows students, grades;
  for (int i = 1; i <= n; ++i) {
    const std::string id = Numbered("B", n + 1 - i);
    const std::string name = Numbered("Student ", i);
    students.push_back({id, name});
    grades.push_back({"ENG101", id});
  }
  WriteSchoolTable("Student", students);
  WriteSchoolTable("Grades", grades);
}

std::string BigClassRows(int from, int to) {
  std::string rows;
  for (int i = from; i <= to; ++i) rows += Rows({Numbered("Student ", i)});
  return rows;
}

TEST_F(DbReportsRosterTest, PrinterContinuesAClassOnANewSheetFromTheTwentySixthStudent) {
  WriteFixtureSchool();
  // 52 students in one class fit the limit when a second, empty class is selected with it.
  WriteBigEnglishClass(52);
  SelectClassIds({"ENG101", "HIST300"});
  const std::string header = RosterClassHeader("Adams, Mary", "ENG101", "English I", "MWF 9:00");
  EXPECT_TRUE(SameText(RunOnPrinter(RosterOnSelected()), header + BigClassRows(1, 25) + "\f" +
                                                             header + BigClassRows(26, 50) + "\f" +
                                                             header + BigClassRows(51, 52) + "\f"));
  EXPECT_TRUE(SameText(RunOnFile(RosterOnSelected()), header + BigClassRows(1, 52) + Separator()));
}

TEST_F(DbReportsRosterTest, AtMost45EnrolmentsPerSelectedClassAreSorted) {
  WriteFixtureSchool();
  const std::string header = RosterClassHeader("Adams, Mary", "ENG101", "English I", "MWF 9:00");
  struct Case {
    int enrolments;
    bool listed;
  };
  for (const Case c : {Case{45, true}, Case{46, false}}) {
    SCOPED_TRACE(c.enrolments);
    TheStatistics().lastMessage.clear();
    WriteBigEnglishClass(c.enrolments);
    SelectClassIds({"ENG101"});
    const std::string out = RunOnFile(RosterOnSelected());
    if (c.listed) {
      EXPECT_TRUE(SameText(out, header + BigClassRows(1, c.enrolments) + Separator()));
      EXPECT_EQ(TheStatistics().lastMessage, "");
    } else {
      EXPECT_EQ(out, "");
      EXPECT_EQ(TheStatistics().lastMessage, "Error sorting");
    }
  }
}

TEST_F(DbReportsRosterTest, SelectionWithoutEnrolmentsGivesTheClosingAlone) {
  WriteFixtureSchool();
  SelectClassIds({"HIST300"});
  EXPECT_TRUE(SameText(RunOnFile(RosterOnSelected()), Separator()));
  EXPECT_TRUE(SameText(RunOnPrinter(RosterOnSelected()), "\f"));
}

TEST_F(DbReportsRosterTest, WithoutGradesTableSaysSoAndWritesNothing) {
  WriteFixtureSchool();
  std::filesystem::remove("GRADES.DB");
  EXPECT_EQ(RunOnFile(RosterReport), "");
  EXPECT_EQ(TheStatistics().lastMessage, "No students have been enrolled in classes.");
}

TEST_F(DbReportsRosterTest, CancelledClassSelectionWritesNothing) {
  WriteFixtureSchool();
  // Five classes bring the pick list; the headless screen has no key for it, so it ends
  // without a choice. The Grades table is closed again: a second run works the same.
  EXPECT_EQ(RunOnFile(RosterReport), "");
  EXPECT_EQ(RunOnFile(RosterReport), "");
  EXPECT_EQ(TheStatistics().lastMessage, "");
}

TEST_F(DbReportsRosterTest, SingleClassTableIsReportedWithoutAskingForTheClass) {
  WriteFixtureSchool();
  // Without a schedule the subject line ends with the blanks that pad the subject.
  WriteSchoolTable("Class", {{"SCI150", "Biology", "", "Lab 1", "T99"}});
  EXPECT_TRUE(SameText(RunOnFile(RosterReport), RosterClassHeader("", "SCI150", "Biology", "") +
                                                    Rows({"Kim, Joon"}) + Separator()));
}

}  // namespace
