#include "core/reference_data.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <ctime>
#include <functional>
#include <numeric>
#include <optional>
#include <set>
#include <string>

#include "base/ascii.h"
#include "base/calendar.h"
#include "core/engine_table.h"
#include "core/message_sink.h"
#include "core/program_state.h"
#include "core/status.h"
#include "engine/engine.h"

namespace {

// Enough for the teachers of a large school; a larger one starts its memo afresh when it is
// full, so that the memory stays small whatever the table holds.
constexpr std::size_t kMaxKeptTeacherNames = 4096;

// Gives read the table on each of its first `most` records in key order, copied into its
// buffer; nothing when the table is missing.
template <typename Read>
void ReadFirstRecords(const SchemaTable& table, std::size_t most, Read read) {
  EngineTable t;
  if (!t.TryOpen(table)) return;
  std::size_t n = 0;
  for (bool more = t.First(); more && n < most; more = t.Next(), ++n) {
    t.GetRecord();
    read(t);
  }
}

// ReadOneRecord for a lookup of names: a missing table is warned of.
template <typename Read>
void LookUpRecord(const SchemaTable& table, std::string_view key, Read read) {
  if (!ReadOneRecord(table, key, read)) WarnOfMissingLookupTable(table.name);
}

// The name field of the record with the ID in a table of people (Teacher, Student).
Text<31> LookUpName(const SchemaTable& table, const SchemaField& name, std::string_view id) {
  Text<31> answer;
  LookUpRecord(table, id, [&](const EngineTable& t) { answer = t.Field<31>(name); });
  return answer;
}

}  // namespace

void WarnOfMissingLookupTable(std::string_view table) {
  static std::set<std::string, std::less<>> warned;
  if (warned.count(table) != 0) return;
  warned.emplace(table);
  CurrentMessageSink().Warn("table not found; the report leaves the names it holds blank",
                            UpperAsciiCopy(table) + ".DB");
}

void BuildAsOfLineFor(int year, int month, int day) {
  char line[32];
  std::snprintf(line, sizeof line, "(As of %02d/%02d/%04d)", month % 100, day % 100, year % 10000);
  Program().AsOfLine = line;
}

void BuildAsOfLine() {
  const std::tm local = LocalCalendarTime(std::time(nullptr));
  BuildAsOfLineFor(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

void ReadSchoolHeader() {
  SchoolHeaderData& header = Program().SchoolHeader;
  header = SchoolHeaderData{};
  ReadOneRecord(schema::School::kTable, std::nullopt, [&](const EngineTable& t) {
    header.schoolName = t.Field<30>(schema::School::kName);
    header.line2 = t.Field<30>(schema::School::kAddress);
    header.line3 = t.Field<30>(schema::School::kCity);
    header.line4 = t.Field<24>(schema::School::kTelephone);
    header.schoolYear = t.Field<9>(schema::School::kYear);
  });
}

void ReadGradeTable() {
  std::vector<GradeEntry>& grades = Program().GradeTable.entries;
  grades.clear();
  // The first 15 records, kept in the reverse of the key order.
  ReadFirstRecords(schema::LGrades::kTable, kMaxGrades, [&](const EngineTable& t) {
    GradeEntry entry;
    EngineCheck(EngineGetShort(t.record, schema::LGrades::kValue.number, entry.value));
    entry.letter = t.Field<3>(schema::LGrades::kGrade);
    entry.description = t.Field<30>(schema::LGrades::kDescription);
    grades.push_back(entry);
  });
  std::reverse(grades.begin(), grades.end());
}

void ReadAttendanceCodes() {
  std::vector<AttendanceCode>& codes = Program().AttendanceCodeTable.entries;
  codes.clear();
  ReadFirstRecords(schema::AttCodes::kTable, kMaxAttendanceCodes, [&](const EngineTable& t) {
    codes.push_back(AttendanceCode{t.Field<3>(schema::AttCodes::kCode),
                                   t.Field<1>(schema::AttCodes::kPresent),
                                   t.Field<30>(schema::AttCodes::kDescription)});
  });
}

Text<31> LookUpTeacherName(std::string_view teacherId) {
  const std::uint64_t state = EngineRunState();
  if (state == 0) return LookUpName(schema::Teacher::kTable, schema::Teacher::kName, teacherId);
  TeacherNameMemo& memo = Program().TeacherNames;
  if (memo.state != state) {
    memo.names.clear();
    memo.state = state;
  }
  const std::string id(teacherId);
  if (const auto kept = memo.names.find(id); kept != memo.names.end()) return kept->second;
  // Kept only once the lookup has answered (one that fails does not return).
  const Text<31> name = LookUpName(schema::Teacher::kTable, schema::Teacher::kName, teacherId);
  if (memo.names.size() >= kMaxKeptTeacherNames) memo.names.clear();
  memo.names.emplace(id, name);
  return name;
}

Text<31> LookUpStudentName(std::string_view studentId) {
  return LookUpName(schema::Student::kTable, schema::Student::kName, studentId);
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
  return LookUpStudentRecords<Text<31>>(
      studentIds, [](const EngineTable& t) { return t.Field<31>(schema::Student::kName); });
}

CurrentClassData LookUpClass(std::string_view classId) {
  CurrentClassData found;
  LookUpRecord(schema::Class::kTable, classId, [&](const EngineTable& t) {
    found.classId = t.Field<12>(schema::Class::kId);
    found.subject = t.Field<30>(schema::Class::kSubject);
    found.schedule = t.Field<30>(schema::Class::kSchedule);
    found.location = t.Field<30>(schema::Class::kLocation);
    found.teacherId = t.Field<9>(schema::Class::kTeacherId);
  });
  found.teacherName = LookUpTeacherName(found.teacherId);
  return found;
}
