#include "core/reference_data.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <ctime>
#include <numeric>
#include <optional>

#include "core/engine_table.h"
#include "core/program_state.h"
#include "core/status.h"
#include "engine/engine.h"

namespace {

// Gives read the table on each of its first `most` records in key order, copied into its
// buffer; nothing when the table is missing.
template <typename Read>
void ReadFirstRecords(std::string_view table, std::size_t most, Read read) {
  EngineTable t;
  if (!t.TryOpen(table)) return;
  std::size_t n = 0;
  for (bool more = t.First(); more && n < most; more = t.Next(), ++n) {
    t.GetRecord();
    read(t);
  }
}

Text<31> LookUpName(std::string_view table, std::string_view id) {
  Text<31> answer;
  ReadOneRecord(table, id, [&](const EngineTable& t) { answer = t.Field<31>(2); });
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
  ReadOneRecord("School", std::nullopt, [&](const EngineTable& t) {
    header.schoolName = t.Field<30>(1);
    header.line2 = t.Field<30>(2);
    header.line3 = t.Field<30>(3);
    header.line4 = t.Field<24>(4);
    header.schoolYear = t.Field<9>(5);
  });
}

void ReadGradeTable() {
  std::vector<GradeEntry>& grades = Program().GradeTable.entries;
  grades.clear();
  // The first 15 records, kept in the reverse of the key order.
  ReadFirstRecords("LGrades", kMaxGrades, [&](const EngineTable& t) {
    GradeEntry entry;
    EngineCheck(EngineGetShort(t.record, 1, entry.value));
    entry.letter = t.Field<3>(2);
    entry.description = t.Field<30>(3);
    grades.push_back(entry);
  });
  std::reverse(grades.begin(), grades.end());
}

void ReadAttendanceCodes() {
  std::vector<AttendanceCode>& codes = Program().AttendanceCodeTable.entries;
  codes.clear();
  ReadFirstRecords("AttCodes", kMaxAttendanceCodes, [&](const EngineTable& t) {
    codes.push_back(AttendanceCode{t.Field<3>(1), t.Field<1>(2), t.Field<30>(3)});
  });
}

Text<31> LookUpTeacherName(std::string_view teacherId) {
  return LookUpName("Teacher", teacherId);
}

Text<31> LookUpStudentName(std::string_view studentId) {
  return LookUpName("Student", studentId);
}

std::vector<std::size_t> InIdOrder(const std::vector<IdText>& studentIds) {
  std::vector<std::size_t> byId(studentIds.size());
  std::iota(byId.begin(), byId.end(), std::size_t{0});
  std::sort(byId.begin(), byId.end(), [&](std::size_t a, std::size_t b) {
    return studentIds[a].view() < studentIds[b].view();  // as CompareText orders them
  });
  return byId;
}

std::vector<Text<31>> LookUpStudentNames(const std::vector<IdText>& studentIds) {
  return LookUpStudentRecords<Text<31>>(studentIds,
                                        [](const EngineTable& t) { return t.Field<31>(2); });
}

CurrentClassData LookUpClass(std::string_view classId) {
  CurrentClassData found;
  ReadOneRecord("Class", classId, [&](const EngineTable& t) {
    found.classId = t.Field<12>(1);
    found.subject = t.Field<30>(2);
    found.schedule = t.Field<30>(3);
    found.location = t.Field<30>(4);
    found.teacherId = t.Field<9>(5);
  });
  found.teacherName = LookUpTeacherName(found.teacherId);
  return found;
}
