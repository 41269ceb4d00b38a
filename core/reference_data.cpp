#include "core/reference_data.h"

#include <cstdio>
#include <ctime>

#include "core/engine_table.h"
#include "core/status.h"
#include "engine/engine.h"

SchoolHeaderData SchoolHeader;
GradeTableData GradeTable;
AttendanceCodeTableData AttendanceCodeTable;
CurrentClassData CurrentClass;
Text<18> AsOfLine;

namespace {

Text<31> LookUpName(std::string_view table, std::string_view id) {
  Text<31> answer;
  EngineTable t;
  if (!t.TryOpen(table)) return answer;
  if (t.SearchFirstKey(id)) {
    t.GetRecord();
    answer = t.Field<31>(2);
  }
  t.Close();
  return answer;
}

}  // namespace

void BuildAsOfLineFor(int year, int month, int day) {
  char line[32];
  std::snprintf(line, sizeof line, "(As of %02d/%02d/%04d)", month % 100, day % 100, year % 10000);
  AsOfLine = line;
}

void BuildAsOfLine() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  BuildAsOfLineFor(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

void ReadSchoolHeader() {
  SchoolHeader = SchoolHeaderData{};
  EngineTable t;
  if (!t.TryOpen("School")) return;
  if (t.First()) {
    t.GetRecord();
    SchoolHeader.schoolName = t.Field<30>(1);
    SchoolHeader.line2 = t.Field<30>(2);
    SchoolHeader.line3 = t.Field<30>(3);
    SchoolHeader.line4 = t.Field<24>(4);
    SchoolHeader.schoolYear = t.Field<9>(5);
  }
  t.Close();
}

void ReadGradeTable() {
  GradeTable = GradeTableData{};
  // The slots are filled from 15 downwards and then moved to the bottom, so that the table
  // ends in the reverse of the key order.
  int slot = 16;
  EngineTable t;
  if (!t.TryOpen("LGrades")) return;
  for (bool more = t.First(); more && slot > 1; more = t.Next()) {
    --slot;
    t.GetRecord();
    EngineCheck(EngineGetShort(t.record, 1, GradeTable.values[slot]));
    GradeTable.letters[slot] = t.Field<3>(2);
    GradeTable.descriptions[slot] = t.Field<30>(3);
  }
  t.Close();
  int k = 0;
  for (int s = slot; s <= 15; ++s) {
    ++k;
    GradeTable.values[k] = GradeTable.values[s];
    GradeTable.letters[k] = GradeTable.letters[s];
    GradeTable.descriptions[k] = GradeTable.descriptions[s];
  }
  GradeTable.count = static_cast<std::int16_t>(k);
}

void ReadAttendanceCodes() {
  AttendanceCodeTable = AttendanceCodeTableData{};
  int i = 0;
  EngineTable t;
  if (!t.TryOpen("AttCodes")) return;
  for (bool more = t.First(); more && i < 12; more = t.Next()) {
    ++i;
    t.GetRecord();
    AttendanceCodeTable.codes[i] = t.Field<3>(1);
    AttendanceCodeTable.presentMarks[i] = t.Field<1>(2);
    AttendanceCodeTable.descriptions[i] = t.Field<30>(3);
  }
  t.Close();
  AttendanceCodeTable.count = static_cast<std::int16_t>(i);
}

Text<31> LookUpTeacherName(std::string_view teacherId) {
  return LookUpName("Teacher", teacherId);
}

Text<31> LookUpStudentName(std::string_view studentId) {
  return LookUpName("Student", studentId);
}

void LookUpClass(std::string_view classId) {
  CurrentClass = CurrentClassData{};
  EngineTable t;
  if (!t.TryOpen("Class")) return;
  if (t.SearchFirstKey(classId)) {
    t.GetRecord();
    CurrentClass.classId = t.Field<12>(1);
    CurrentClass.subject = t.Field<30>(2);
    CurrentClass.schedule = t.Field<30>(3);
    CurrentClass.location = t.Field<30>(4);
    CurrentClass.teacherId = t.Field<9>(5);
  }
  t.Close();
  CurrentClass.teacherName = LookUpTeacherName(CurrentClass.teacherId);
}
