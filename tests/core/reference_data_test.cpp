#include "core/reference_data.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/status.h"
#include "engine/table_file.h"
#include "kit/headless_backend.h"
#include "kit/kit.h"

namespace {

namespace fs = std::filesystem;

// A field of a small test table: alpha of the given width, or a short number (width 0).
struct Col {
  const char* name;
  int width;
};

void WriteTable(const std::string& name, const std::vector<Col>& cols, int keyFields,
                const std::vector<std::vector<std::string>>& rows) {
  TableData t;
  for (const Col& c : cols) {
    t.fields.push_back(c.width == 0
                           ? MakeField(c.name, kFieldShort, 2)
                           : MakeField(c.name, kFieldAlpha, static_cast<std::uint8_t>(c.width)));
  }
  LayOutFields(t);
  t.keyFieldCount = static_cast<std::uint16_t>(keyFields);
  for (const auto& row : rows) {
    const std::size_t at = t.records.size();
    t.records.resize(at + t.recordSize);
    for (std::size_t f = 0; f < cols.size() && f < row.size(); ++f) {
      std::uint8_t* p = t.records.data() + at + t.fields[f].offset;
      if (cols[f].width == 0) {
        EncodeShort(p, static_cast<std::int16_t>(std::stoi(row[f])));
      } else {
        EncodeAlpha(p, t.fields[f].width, row[f]);
      }
    }
  }
  SortRecordsByKey(t);
  ASSERT_EQ(WriteTableFile(name + ".DB", t), kEngineOk);
}

const std::vector<Col> kTeacherCols = {
    {"Teacher ID", 9}, {"Name", 30}, {"Address", 31}, {"Address 2", 31}, {"Phone", 31}};
const std::vector<Col> kClassCols = {
    {"Class ID", 12}, {"Subject", 30}, {"Schedule", 30}, {"Location", 30}, {"Teacher ID", 9}};
const std::vector<Col> kGradeCols = {{"Value", 0}, {"Letter", 3}, {"Description", 30}};
const std::vector<Col> kCodeCols = {{"Code", 3}, {"Present", 1}, {"Description", 30}};

class CoreReferenceData : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = fs::current_path();
    dir_ = fs::temp_directory_path() /
           ("refdata_" + std::to_string(getpid()) + "_" + std::to_string(std::rand()));
    fs::create_directories(dir_);
    fs::current_path(dir_);
    KitOpen(backend_);
  }
  void TearDown() override {
    KitClose();
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  fs::path old_, dir_;
  HeadlessBackend backend_;
};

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
  WriteTable("SCHOOL", {{"Name", 30}, {"L2", 30}, {"L3", 30}, {"L4", 24}, {"Year", 9}}, 0,
             {{"Lincoln High School", "12 Elm St", "Springfield", "IL 62701", "1991-92"},
              {"Second", "", "", "", "x"}});
  ReadSchoolHeader();
  EXPECT_EQ(SchoolHeader.schoolName, "Lincoln High School");
  EXPECT_EQ(SchoolHeader.line4, "IL 62701");
  EXPECT_EQ(SchoolHeader.schoolYear, "1991-92");
}

TEST_F(CoreReferenceData, GradeSlotsEndInTheReverseOfTheKeyOrder) {
  WriteTable("LGRADES", kGradeCols, 1, {{"1", "P", "Pass"}, {"2", "Q", "Q"}, {"3", "R", "R"}});
  ReadGradeTable();
  ASSERT_EQ(GradeTable.count, 3);
  EXPECT_EQ(GradeTable.letters[1], "R");
  EXPECT_EQ(GradeTable.letters[2], "Q");
  EXPECT_EQ(GradeTable.letters[3], "P");
  EXPECT_EQ(GradeTable.values[3], 1);
  EXPECT_EQ(GradeTable.descriptions[3], "Pass");
}

TEST_F(CoreReferenceData, OnlyTheFirstFifteenGradesAndTwelveCodesAreKept) {
  std::vector<std::vector<std::string>> grades, codes;
  for (int i = 1; i <= 20; ++i) grades.push_back({std::to_string(i), "G" + std::to_string(i), ""});
  for (int i = 0; i < 13; ++i) codes.push_back({std::string(1, char('A' + i)), "*", "d"});
  WriteTable("LGRADES", kGradeCols, 1, grades);
  WriteTable("ATTCODES", kCodeCols, 1, codes);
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
  WriteTable(
      "TEACHER", kTeacherCols, 1,
      {{"T1", "Ada Byron", "", "", ""}, {"t1", "lower", "", "", ""}, {"", "Nobody", "", "", ""}});
  WriteTable("CLASS", kClassCols, 1,
             {{"CS101", "Computing", "MWF 9:00", "Room 4", "T1"},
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
  WriteTable("LGRADES", {{"Value", 3}, {"Letter", 3}, {"Description", 30}}, 1, {{"1", "A", ""}});
  EXPECT_EXIT(ReadGradeTable(), ::testing::ExitedWithCode(0), "");
}
