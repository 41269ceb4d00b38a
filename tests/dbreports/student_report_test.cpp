// The student information report over selected classes: each enrolled student once, in
// name order, its pages on the printer and its limit of 45 enrolments per selected class.
#include "dbreports/student_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/statistics.h"
#include "classsel/select_classes.h"
#include "core/status.h"
#include "tests/dbreports/db_reports_fixture.h"
#include "tests/support/file_compare.h"

namespace {

std::string StudentHeader() {
  return CrLfLines({
      "Student Information Report            (As of 03/05/1991)",
      "",
      "",
      Cols({{1, "School:  Lincoln High School"}, {49, "Year:  1990-91"}}),
      "",
      "",
      "I.D. and Phone         Name and Address         Parent/Guardian Name and Phone",
      "--------------  ------------------------------  ------------------------------",
  });
}

struct Student {
  std::string_view id, name, address, address2, telephone, guardian, guardianPhone;
};

std::string StudentEntry(const Student& s) {
  return CrLfLines({
      "",
      Cols({{1, s.id}, {17, s.name}, {49, s.guardian}}),
      Cols({{1, s.telephone}, {17, s.address}, {49, s.guardianPhone}}),
      Cols({{17, s.address2}}),
  });
}

// The fixture's students as the report shows them.
const Student kAna{"S01",      "Garcia, Ana", "5 Pine Court", "Springfield",
                   "555-0201", "Luis Garcia", "555-0202"};
const Student kSam2{"S02", "Lee, Sam", "8 Birch Way", "", "555-0203", "Ann Lee", "555-0204"};
const Student kSam3{"S03",      "Lee, Sam", "41 Cedar Drive", "Shelbyville",
                    "555-0205", "Tom Lee",  "555-0206"};
const Student kBao{"S04",      "Nguyen, Bao", "2 Maple Avenue", "Apt 9",
                   "555-0207", "Mai Nguyen",  "555-0208"};
const Student kJoon{"S07",      "Kim, Joon", "3 Spruce Lane", "Springfield",
                    "555-0211", "Hana Kim",  "555-0212"};
const Student kRaj{"S08", "Patel, Raj", "14 Poplar Street", "", "555-0213", "Priya Patel", ""};

// S06's telephone is longer than its 16 columns: it is written whole and pushes the address.
std::string EvaEntry() {
  return CrLfLines({
      "",
      Cols({{1, "S06"}, {17, "Olsen, Eva"}, {49, "Per Olsen"}}),
      "555-0199 ext. 2233"
      "60 Willow Road"
      "                  "
      "555-0210",
      Cols({{17, ""}}),
  });
}

using DbReportsStudentTest = DbReportsTest;

TEST_F(DbReportsStudentTest, ListsEveryEnrolledStudentOnceByNameWhateverTheSelectionOrder) {
  WriteFixtureSchool();
  // Bao attends all three classes and is listed once; of the two students named "Lee, Sam"
  // only the first the sort gives is listed, either of them; S05, whose name is empty, and
  // S09, enrolled but not in the Student table, are not listed.
  const std::string head = StudentHeader() + StudentEntry(kAna) + StudentEntry(kJoon);
  const std::string tail = StudentEntry(kBao) + EvaEntry() + StudentEntry(kRaj);
  const std::string samsInKeyOrder = head + StudentEntry(kSam2) + tail;
  const std::string samsReversed = head + StudentEntry(kSam3) + tail;
  const std::vector<std::vector<const char*>> selections = {{"ART200", "ENG101", "MATH110"},
                                                            {"MATH110", "ENG101", "ART200"}};
  for (const auto& selection : selections) {
    SCOPED_TRACE(selection.front());
    SelectClassIds(selection);
    EXPECT_TRUE(SameTextAsOneOf(RunOnFile(StudentOnSelected()), {samsInKeyOrder, samsReversed}));
    EXPECT_TRUE(SameTextAsOneOf(RunOnPrinter(StudentOnSelected()), {samsInKeyOrder, samsReversed}));
  }
  EXPECT_EQ(TheStatistics().lastMessage, "");
}

TEST_F(DbReportsStudentTest, SingleClassTableIsReportedWithoutAskingForTheClass) {
  WriteFixtureSchool();
  WriteSchoolTable("Class", {{"ENG101", "English I", "MWF 9:00", "Room 12", "T02"}});
  EXPECT_TRUE(SameText(RunOnFile(StudentReport), StudentHeader() + StudentEntry(kJoon) +
                                                     StudentEntry(kSam2) + StudentEntry(kBao)));
}

// n students "Student 01".. enrolled in the one class BIG, IDs in the reverse name order.
void WriteBigClass(int n) {
  FixtureRows students, grades;
  for (int i = 1; i <= n; ++i) {
    const std::string id = Numbered("B", n + 1 - i);
    const std::string name = Numbered("Student ", i);
    students.push_back({id, name, "Road", "", "555", "Parent", ""});
    grades.push_back({"BIG", id});
  }
  WriteSchoolTable("Student", students);
  WriteSchoolTable("Grades", grades);
}

std::string BigClassEntry(int i, int n) {
  const std::string id = Numbered("B", n + 1 - i);
  const std::string name = Numbered("Student ", i);
  return StudentEntry({id, name, "Road", "", "555", "Parent", ""});
}

TEST_F(DbReportsStudentTest, PrinterStartsANewSheetAtTheFourteenthAndTwentySeventhStudent) {
  SetSchool("Lincoln High School", "1990-91");
  constexpr int kStudents = 27;
  WriteBigClass(kStudents);
  std::string printed = StudentHeader();
  std::string filed = StudentHeader();
  for (int i = 1; i <= kStudents; ++i) {
    if (i == 14 || i == 27) printed += "\f" + StudentHeader();
    printed += BigClassEntry(i, kStudents);
    filed += BigClassEntry(i, kStudents);
  }
  SelectClassIds({"BIG"});
  EXPECT_TRUE(SameText(RunOnPrinter(StudentOnSelected()), printed));
  EXPECT_TRUE(SameText(RunOnFile(StudentOnSelected()), filed));
}

TEST_F(DbReportsStudentTest, AtMost45EnrolmentsPerSelectedClassAreSorted) {
  SetSchool("Lincoln High School", "1990-91");
  struct Case {
    int enrolments;
    std::vector<const char*> classes;  // the selection; only BIG has enrolments
    bool listed;
  };
  const Case cases[] = {
      {45, {"BIG"}, true},
      {46, {"BIG"}, false},
      {90, {"BIG", "NONE"}, true},  // the limit counts for the selection as a whole
      {91, {"BIG", "NONE"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.enrolments);
    TheStatistics().lastMessage.clear();
    WriteBigClass(c.enrolments);
    SelectClassIds(c.classes);
    const std::string out = RunOnFile(StudentOnSelected());
    if (c.listed) {
      std::string expected = StudentHeader();
      for (int i = 1; i <= c.enrolments; ++i) expected += BigClassEntry(i, c.enrolments);
      EXPECT_TRUE(SameText(out, expected));
      EXPECT_EQ(TheStatistics().lastMessage, "");
    } else {
      EXPECT_EQ(out, "");
      EXPECT_EQ(TheStatistics().lastMessage, "Error sorting");
    }
  }
}

TEST_F(DbReportsStudentTest, SelectedClassesWithoutEnrolmentsWriteNothing) {
  WriteFixtureSchool();
  SelectClassIds({"HIST300", "NOSUCH"});
  EXPECT_EQ(RunOnFile(StudentOnSelected()), "");
  EXPECT_EQ(RunOnPrinter(StudentOnSelected()), "");
  EXPECT_EQ(TheStatistics().lastMessage, "");
}

TEST_F(DbReportsStudentTest, CancelledClassSelectionWritesNothing) {
  WriteFixtureSchool();
  // Five classes bring the pick list; the headless screen has no key for it, so it ends
  // without a choice.
  EXPECT_EQ(RunOnFile(StudentReport), "");
}

}  // namespace
