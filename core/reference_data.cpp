#include "core/reference_data.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "core/engine_table.h"
#include "core/program_state.h"
#include "core/status.h"
#include "engine/engine.h"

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
  Program().AsOfLine = line;
}

void BuildAsOfLine() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  BuildAsOfLineFor(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

void ReadSchoolHeader() {
  SchoolHeaderData& header = Program().SchoolHeader;
  header = SchoolHeaderData{};
  EngineTable t;
  if (!t.TryOpen("School")) return;
  if (t.First()) {
    t.GetRecord();
    header.schoolName = t.Field<30>(1);
    header.line2 = t.Field<30>(2);
    header.line3 = t.Field<30>(3);
    header.line4 = t.Field<24>(4);
    header.schoolYear = t.Field<9>(5);
  }
  t.Close();
}

void ReadGradeTable() {
  std::vector<GradeEntry>& grades = Program().GradeTable.entries;
  grades.clear();
  // The first 15 records, kept in the reverse of the key order.
  EngineTable t;
  if (!t.TryOpen("LGrades")) return;
  for (bool more = t.First(); more && grades.size() < kMaxGrades; more = t.Next()) {
    t.GetRecord();
    GradeEntry entry;
    EngineCheck(EngineGetShort(t.record, 1, entry.value));
    entry.letter = t.Field<3>(2);
    entry.description = t.Field<30>(3);
    grades.push_back(entry);
  }
  t.Close();
  std::reverse(grades.begin(), grades.end());
}

void ReadAttendanceCodes() {
  std::vector<AttendanceCode>& codes = Program().AttendanceCodeTable.entries;
  codes.clear();
  EngineTable t;
  if (!t.TryOpen("AttCodes")) return;
  for (bool more = t.First(); more && codes.size() < kMaxAttendanceCodes; more = t.Next()) {
    t.GetRecord();
    codes.push_back(AttendanceCode{t.Field<3>(1), t.Field<1>(2), t.Field<30>(3)});
  }
  t.Close();
}

Text<31> LookUpTeacherName(std::string_view teacherId) {
  return LookUpName("Teacher", teacherId);
}

Text<31> LookUpStudentName(std::string_view studentId) {
  return LookUpName("Student", studentId);
}

CurrentClassData LookUpClass(std::string_view classId) {
  CurrentClassData found;
  {
    EngineTable t;
    if (!t.TryOpen("Class")) return found;
    if (t.SearchFirstKey(classId)) {
      t.GetRecord();
      found.classId = t.Field<12>(1);
      found.subject = t.Field<30>(2);
      found.schedule = t.Field<30>(3);
      found.location = t.Field<30>(4);
      found.teacherId = t.Field<9>(5);
    }
    t.Close();
  }
  found.teacherName = LookUpTeacherName(found.teacherId);
  return found;
}
