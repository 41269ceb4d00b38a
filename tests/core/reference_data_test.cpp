#include "core/reference_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/status.h"
#include "tests/support/school_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

const std::vector<FixtureField> kBadGradeFields = {
    {"Value", "A3"}, {"Letter", "A3"}, {"Description", "A30"}};

using CoreReferenceData = TempDirTest;

}  // namespace

TEST_F(CoreReferenceData, MissingTablesGiveEmptyDataAndEmptyAnswers) {
  ReadSchoolHeader();
  ReadGradeTable();
  ReadAttendanceCodes();
  EXPECT_TRUE(SchoolHeader.schoolName.empty());
  EXPECT_EQ(GradeTable.count, 0);
  EXPECT_EQ(AttendanceCodeTable.count, 0);
  EXPECT_TRUE(LookUpTeacherName("T1").empty());
  EXPECT_TRUE(LookUpStudentName("S1").empty());
  LookUpClass("CS101");
  EXPECT_TRUE(CurrentClass.classId.empty());
  EXPECT_TRUE(CurrentClass.teacherName.empty());
  EXPECT_TRUE(LastStatusMessage().empty());
}

TEST_F(CoreReferenceData, SchoolHeaderComesFromTheFirstRecord) {
  WriteSchoolTable("School",
                   {{"Lincoln High School", "12 Elm St", "Springfield", "IL 62701", "1991-92"},
                    {"Second", "", "", "", "x"}});
  ReadSchoolHeader();
  EXPECT_EQ(SchoolHeader.schoolName, "Lincoln High School");
  EXPECT_EQ(SchoolHeader.line4, "IL 62701");
  EXPECT_EQ(SchoolHeader.schoolYear, "1991-92");
}

TEST_F(CoreReferenceData, GradeSlotsEndInTheReverseOfTheKeyOrder) {
  WriteSchoolTable("LGrades", {{"1", "P", "Pass"}, {"2", "Q", "Q"}, {"3", "R", "R"}});
  ReadGradeTable();
  ASSERT_EQ(GradeTable.count, 3);
  EXPECT_EQ(GradeTable.letters[1], "R");
  EXPECT_EQ(GradeTable.letters[2], "Q");
  EXPECT_EQ(GradeTable.letters[3], "P");
  EXPECT_EQ(GradeTable.values[3], 1);
  EXPECT_EQ(GradeTable.descriptions[3], "Pass");
}

TEST_F(CoreReferenceData, OnlyTheFirstFifteenGradesAndTwelveCodesAreKept) {
  FixtureRows grades, codes;
  for (int i = 1; i <= 20; ++i) grades.push_back({std::to_string(i), "G" + std::to_string(i), ""});
  for (int i = 0; i < 13; ++i) codes.push_back({std::string(1, char('A' + i)), "*", "d"});
  WriteSchoolTable("LGrades", grades);
  WriteSchoolTable("AttCodes", codes);
  ReadGradeTable();
  ReadAttendanceCodes();
  ASSERT_EQ(GradeTable.count, 15);
  EXPECT_EQ(GradeTable.values[1], 15);  // the fifteenth record
  EXPECT_EQ(GradeTable.values[15], 1);  // the first
  ASSERT_EQ(AttendanceCodeTable.count, 12);
  EXPECT_EQ(AttendanceCodeTable.codes[1], "A");
  EXPECT_EQ(AttendanceCodeTable.codes[12], "L");
  EXPECT_EQ(AttendanceCodeTable.presentMarks[12], "*");
}

TEST_F(CoreReferenceData, LookUpsByIdCaseIncluded) {
  WriteSchoolTable(
      "Teacher",
      {{"T1", "Ada Byron", "", "", ""}, {"t1", "lower", "", "", ""}, {"", "Nobody", "", "", ""}});
  WriteSchoolTable("Class", {{"CS101", "Computing", "MWF 9:00", "Room 4", "T1"},
                             {"CS102", "More Computing", "TTh 1:00", "Room 5", "T9"}});
  EXPECT_EQ(LookUpTeacherName("T1"), "Ada Byron");
  EXPECT_EQ(LookUpTeacherName("t1"), "lower");
  EXPECT_TRUE(LookUpTeacherName("T2").empty());

  LookUpClass("CS101");
  EXPECT_EQ(CurrentClass.subject, "Computing");
  EXPECT_EQ(CurrentClass.teacherName, "Ada Byron");
  // A teacher ID that names no teacher: empty name, the rest kept.
  LookUpClass("CS102");
  EXPECT_EQ(CurrentClass.location, "Room 5");
  EXPECT_EQ(CurrentClass.teacherId, "T9");
  EXPECT_TRUE(CurrentClass.teacherName.empty());
  // A class that is not there: all empty but for the teacher found under the empty ID.
  LookUpClass("XX999");
  EXPECT_TRUE(CurrentClass.classId.empty());
  EXPECT_TRUE(CurrentClass.subject.empty());
  EXPECT_EQ(CurrentClass.teacherName, "Nobody");
}

TEST_F(CoreReferenceData, AsOfLineHasLeadingZeros) {
  BuildAsOfLineFor(1991, 3, 5);
  EXPECT_EQ(AsOfLine, "(As of 03/05/1991)");
  BuildAsOfLineFor(2026, 12, 23);
  EXPECT_EQ(AsOfLine, "(As of 12/23/2026)");
  BuildAsOfLine();
  EXPECT_EQ(AsOfLine.size(), 18u);
}

TEST_F(CoreReferenceData, AFieldOfTheWrongTypeIsFatal) {
  // LGrades whose first field is text: reading it as a short number ends the program.
  WriteFixtureTable("LGRADES", kBadGradeFields, 1, {{"1", "A", ""}});
  EXPECT_EXIT(ReadGradeTable(), ::testing::ExitedWithCode(0), "");
}
