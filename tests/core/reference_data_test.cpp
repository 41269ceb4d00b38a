#include "core/reference_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/statistics.h"
#include "core/program_state.h"
#include "core/status.h"
#include "engine/engine.h"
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
  EXPECT_TRUE(Program().SchoolHeader.schoolName.empty());
  EXPECT_TRUE(Program().GradeTable.entries.empty());
  EXPECT_TRUE(Program().AttendanceCodeTable.entries.empty());
  EXPECT_TRUE(LookUpTeacherName("T1").empty());
  EXPECT_TRUE(LookUpStudentName("S1").empty());
  const CurrentClassData missing = LookUpClass("CS101");
  EXPECT_TRUE(missing.classId.empty());
  EXPECT_TRUE(missing.teacherName.empty());
  // Missing tables are an ordinary case: they leave no message behind either.
  EXPECT_TRUE(TheStatistics().lastMessage.empty());
}

TEST_F(CoreReferenceData, SchoolHeaderComesFromTheFirstRecord) {
  // The second record is there to show that later ones do not overwrite the first.
  WriteSchoolTable("School",
                   {{"Lincoln High School", "12 Elm St", "Springfield", "IL 62701", "1991-92"},
                    {"Second", "", "", "", "x"}});
  ReadSchoolHeader();
  EXPECT_EQ(Program().SchoolHeader.schoolName, "Lincoln High School");
  EXPECT_EQ(Program().SchoolHeader.line4, "IL 62701");
  EXPECT_EQ(Program().SchoolHeader.schoolYear, "1991-92");
}

TEST_F(CoreReferenceData, GradeSlotsEndInTheReverseOfTheKeyOrder) {
  WriteSchoolTable("LGrades", {{"1", "P", "Pass"}, {"2", "Q", "Q"}, {"3", "R", "R"}});
  ReadGradeTable();
  const std::vector<GradeEntry>& grades = Program().GradeTable.entries;
  ASSERT_EQ(grades.size(), 3u);
  EXPECT_EQ(grades[0].letter, "R");
  EXPECT_EQ(grades[1].letter, "Q");
  EXPECT_EQ(grades[2].letter, "P");
  // Value and description travel with their letter: the record with key 1 ends in the last slot as
  // a whole.
  EXPECT_EQ(grades[2].value, 1);
  EXPECT_EQ(grades[2].description, "Pass");
}

TEST_F(CoreReferenceData, OnlyTheFirstFifteenGradesAndTwelveCodesAreKept) {
  FixtureRows grades, codes;
  for (int i = 1; i <= 20; ++i) grades.push_back({std::to_string(i), "G" + std::to_string(i), ""});
  // Makes codes A to M, one more than is kept, so M is dropped and L is last. Unlike the grades,
  // the codes stay in table order.
  for (int i = 0; i < 13; ++i) codes.push_back({std::string(1, char('A' + i)), "*", "d"});
  WriteSchoolTable("LGrades", grades);
  WriteSchoolTable("AttCodes", codes);
  ReadGradeTable();
  ReadAttendanceCodes();
  const std::vector<GradeEntry>& kept = Program().GradeTable.entries;
  ASSERT_EQ(kept.size(), 15u);
  EXPECT_EQ(kept.front().value, 15);  // the fifteenth record
  EXPECT_EQ(kept.back().value, 1);    // the first
  const std::vector<AttendanceCode>& keptCodes = Program().AttendanceCodeTable.entries;
  ASSERT_EQ(keptCodes.size(), 12u);
  EXPECT_EQ(keptCodes.front().code, "A");
  EXPECT_EQ(keptCodes.back().code, "L");
  EXPECT_EQ(keptCodes.back().presentMark, "*");
}

TEST_F(CoreReferenceData, LookUpsByIdCaseIncluded) {
  // T1 and t1 must stay two teachers. The row with an empty ID serves the last look-up: a class
  // that is not found has an empty teacher ID, and that is looked up all the same.
  WriteSchoolTable(
      "Teacher",
      {{"T1", "Ada Byron", "", "", ""}, {"t1", "lower", "", "", ""}, {"", "Nobody", "", "", ""}});
  WriteSchoolTable("Class", {{"CS101", "Computing", "MWF 9:00", "Room 4", "T1"},
                             {"CS102", "More Computing", "TTh 1:00", "Room 5", "T9"}});
  EXPECT_EQ(LookUpTeacherName("T1"), "Ada Byron");
  EXPECT_EQ(LookUpTeacherName("t1"), "lower");
  EXPECT_TRUE(LookUpTeacherName("T2").empty());

  const CurrentClassData cs101 = LookUpClass("CS101");
  EXPECT_EQ(cs101.subject, "Computing");
  EXPECT_EQ(cs101.teacherName, "Ada Byron");
  // A teacher ID that names no teacher: empty name, the rest kept.
  const CurrentClassData cs102 = LookUpClass("CS102");
  EXPECT_EQ(cs102.location, "Room 5");
  EXPECT_EQ(cs102.teacherId, "T9");
  EXPECT_TRUE(cs102.teacherName.empty());
  // A class that is not there: all empty but for the teacher found under the empty ID.
  const CurrentClassData missing = LookUpClass("XX999");
  EXPECT_TRUE(missing.classId.empty());
  EXPECT_TRUE(missing.subject.empty());
  EXPECT_EQ(missing.teacherName, "Nobody");
}

// A teacher's name is read once in a state of a run and given again from what was read; a new
// run, a write through the engine and a lookup outside a run read the table again.
TEST_F(CoreReferenceData, TeacherNamesKeptForOneStateOfARunOnly) {
  const FixtureRows ada = {{"T1", "Ada Byron", "", "", ""}, {"T2", "Alan", "", "", ""}};
  const FixtureRows grace = {{"T1", "Grace Hopper", "", "", ""}};
  WriteSchoolTable("Teacher", ada);
  {
    EngineRunScope run;
    EXPECT_EQ(LookUpTeacherName("T1"), "Ada Byron");
    EXPECT_EQ(LookUpTeacherName("T2"), "Alan");
    WriteSchoolTable("Teacher", grace);  // a new file: the run still reads the one it opened
    EXPECT_EQ(LookUpTeacherName("T1"), "Ada Byron");
    EXPECT_EQ(LookUpTeacherName("T2"), "Alan");
  }
  {
    EngineRunScope run;
    EXPECT_EQ(LookUpTeacherName("T1"), "Grace Hopper");
    EXPECT_TRUE(LookUpTeacherName("T2").empty());
    EngineCheck(EngineEmptyTable("Teacher"));  // written through the engine within the run
    EXPECT_TRUE(LookUpTeacherName("T1").empty());
  }
  WriteSchoolTable("Teacher", ada);
  EXPECT_EQ(LookUpTeacherName("T1"), "Ada Byron");
  WriteSchoolTable("Teacher", grace);
  EXPECT_EQ(LookUpTeacherName("T1"), "Grace Hopper");
}

TEST_F(CoreReferenceData, AsOfLineHasLeadingZeros) {
  BuildAsOfLineFor(1991, 3, 5);
  EXPECT_EQ(Program().AsOfLine, "(As of 03/05/1991)");
  BuildAsOfLineFor(2026, 12, 23);
  EXPECT_EQ(Program().AsOfLine, "(As of 12/23/2026)");
  // Uses today's date, so only the length can be fixed: 7 characters of "(As of ", 10 of date and
  // the closing bracket make 18.
  BuildAsOfLine();
  EXPECT_EQ(Program().AsOfLine.size(), 18u);
}

TEST_F(CoreReferenceData, AFieldOfTheWrongTypeIsFatal) {
  // LGrades whose first field is text: reading it as a short number ends the program.
  WriteFixtureTable("LGRADES", kBadGradeFields, 1, {{"1", "A", ""}});
  // The call runs in a child process, so its exit does not end the test program. The expected exit
  // code is 0 even though the error is fatal, so a caller cannot tell it by the code.
  EXPECT_EXIT(ReadGradeTable(), ::testing::ExitedWithCode(0), "");
}

// The names of many students, looked up together on one opening of the table: each answer in
// the place of its ID, whatever the order and however often an ID comes; an ID with no record
// (or beginning another's) gives an empty name; no Student table, all empty.
TEST_F(CoreReferenceData, StudentNamesComeInTheOrderOfTheIds) {
  const std::vector<IdText> ids = {"S3", "S1", "S9", "S3", "", "S", "S1", "S2"};
  std::vector<Text<31>> names = LookUpStudentNames(ids);
  ASSERT_EQ(names.size(), ids.size());
  for (const Text<31>& name : names) EXPECT_TRUE(name.empty());
  EXPECT_TRUE(LookUpStudentNames({}).empty());
  WriteSchoolTable("Student", {{"S1", "Ada", "", "", "", "", ""},
                               {"S2", "Bea", "", "", "", "", ""},
                               {"S3", "Cy", "", "", "", "", ""}});
  names = LookUpStudentNames(ids);
  const std::vector<std::string> expected = {"Cy", "Ada", "", "Cy", "", "", "Ada", "Bea"};
  ASSERT_EQ(names.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(names[i], expected[i]) << i;
}
