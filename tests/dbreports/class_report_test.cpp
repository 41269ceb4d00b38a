// The class information report on the fixture school and its pages on the printer.
#include "dbreports/class_report.h"

#include <gtest/gtest.h>

#include <string>

#include "base/statistics.h"
#include "core/status.h"
#include "tests/dbreports/db_reports_fixture.h"
#include "tests/support/file_compare.h"

namespace {

// The rules under the headings are 12, 30 and 30 wide with two blanks between them, which gives
// the starting columns 1, 15 and 47 that ClassEntry uses.
std::string ClassHeader() {
  return CrLfLines({
      "Class Information Report              (As of 03/05/1991)",
      "",
      "",
      Cols({{1, "School:  Lincoln High School"}, {47, "Year:  1990-91"}}),
      "",
      "",
      " Class I.D.        Subject and Schedule       Teacher and Location",
      "------------  ------------------------------  ------------------------------",
  });
}

// A class without a teacher ID, or whose ID names no teacher, passes "" as the teacher.
std::string ClassEntry(std::string_view id, std::string_view subject, std::string_view teacher,
                       std::string_view schedule, std::string_view location) {
  // Three lines, the first of them blank. With an empty teacher the second line still carries
  // blanks up to column 46, because Cols pads before it adds the empty text.
  return CrLfLines({
      "",
      Cols({{1, id}, {15, subject}, {47, teacher}}),
      Cols({{15, schedule}, {47, location}}),
  });
}

using DbReportsClassTest = DbReportsTest;

// The fixture stores the classes in descending ID order, so the ascending order expected here
// cannot come from the order of writing. Five classes fit on one sheet, hence the same text for
// both destinations, with no form feed at the end.
TEST_F(DbReportsClassTest, ListsAllClassesInClassIdOrderOnFileAndPrinter) {
  WriteFixtureSchool();
  const std::string expected =
      ClassHeader() + ClassEntry("ART200", "Art", "", "TTh 1:00", "Studio") +
      ClassEntry("ENG101", "English I", "Adams, Mary", "MWF 9:00", "Room 12") +
      ClassEntry("HIST300", "World History", "Brown, Nora", "", "Room 8") +
      ClassEntry("MATH110", "Algebra", "Zeller, Karl", "Daily 10:00", "Room 3") +
      ClassEntry("SCI150", "Biology", "", "MW 2:00", "Lab 1");
  EXPECT_TRUE(SameText(RunOnFile(ClassReport), expected));
  EXPECT_TRUE(SameText(RunOnPrinter(ClassReport), expected));
  EXPECT_EQ(TheStatistics().lastMessage, "");
}

// The header takes 8 lines and a class 3, so 17 classes fill 8 + 51 = 59 lines. The next sheets
// begin with class 18 and class 18 + 17 = 35; stopping at 35 leaves a single class on the third.
TEST_F(DbReportsClassTest, PrinterStartsANewSheetAtTheEighteenthAndThirtyFifthClass) {
  SetSchool("Lincoln High School", "1990-91");
  constexpr int kClasses = 35;
  FixtureRows rows;
  std::string printed = ClassHeader();
  std::string filed = ClassHeader();
  for (int i = 1; i <= kClasses; ++i) {
    // Three digits keep text order equal to number order: C002 sorts before C010, while C2 would
    // sort after C10.
    const std::string id = Numbered("C", i);
    const std::string subject = Numbered("Subject ", i);
    rows.push_back({id, subject, "Daily", "Room", ""});
    // The form feed comes before the repeated header and only when another class follows. The file
    // gets neither and carries its header once.
    if (i == 18 || i == 35) printed += "\f" + ClassHeader();
    printed += ClassEntry(id, subject, "", "Daily", "Room");
    filed += ClassEntry(id, subject, "", "Daily", "Room");
  }
  WriteSchoolTable("Class", rows);
  WriteSchoolTable("Teacher", {});
  EXPECT_TRUE(SameText(RunOnPrinter(ClassReport), printed));
  EXPECT_TRUE(SameText(RunOnFile(ClassReport), filed));
}

TEST_F(DbReportsClassTest, EmptyClassTableWritesNothing) {
  SetSchool("Lincoln High School", "1990-91");
  WriteSchoolTable("Class", {});
  // An empty result means that the output was created with nothing in it, not even the header; had
  // it not been created, the helpers would return their "(no QJ.OUT)" or "(nothing reached LPT1)"
  // text.
  EXPECT_EQ(RunOnFile(ClassReport), "");
  EXPECT_EQ(RunOnPrinter(ClassReport), "");
}

// The class does carry an ID, T02, but a missing Teacher table only costs the name, whereas a
// missing Class table ends the program.
TEST_F(DbReportsClassTest, MissingTeacherTableLeavesTheTeacherColumnEmpty) {
  SetSchool("Lincoln High School", "1990-91");
  WriteSchoolTable("Class", {{"ENG101", "English I", "MWF 9:00", "Room 12", "T02"}});
  EXPECT_TRUE(SameText(RunOnFile(ClassReport), ClassHeader() + ClassEntry("ENG101", "English I", "",
                                                                          "MWF 9:00", "Room 12")));
}

TEST_F(DbReportsClassTest, TeacherIsLookedUpOnlyForAClassWithATeacherId) {
  SetSchool("Lincoln High School", "1990-91");
  // A teacher stored with a blank ID would be found under the empty ID.
  WriteSchoolTable("Teacher", {{"", "Blank, Id"}, {"T02", "Adams, Mary"}});
  // ART200 would show "Blank, Id" if its empty ID were looked up; ENG101 proves that the same
  // table is still searched for a real ID.
  WriteSchoolTable("Class", {{"ART200", "Art", "TTh 1:00", "Studio", ""},
                             {"ENG101", "English I", "MWF 9:00", "Room 12", "T02"}});
  EXPECT_TRUE(
      SameText(RunOnFile(ClassReport),
               ClassHeader() + ClassEntry("ART200", "Art", "", "TTh 1:00", "Studio") +
                   ClassEntry("ENG101", "English I", "Adams, Mary", "MWF 9:00", "Room 12")));
}

}  // namespace
