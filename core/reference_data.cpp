#include "core/reference_data.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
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
  // Lasts for the whole run, so a report with hundreds of names warns once for each table.
  // std::less<> lets count search with a string_view without building a string.
  static std::set<std::string, std::less<>> warned;
  if (warned.count(table) != 0) return;
  warned.emplace(table);
  CurrentMessageSink().Warn("table not found; the report leaves the names it holds blank",
                            UpperAsciiCopy(table) + ".DB");
}

void BuildAsOfLineFor(int year, int month, int day) {
  char line[32];
  // The remainders hold the fields to their widths: "(As of 12/31/1999)" is 18 characters, exactly
  // what AsOfLine holds.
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

TeacherNameMemo::Key::Key(const IdText& id) {
  static_assert(IdText::kCapacity < sizeof word);
  unsigned char bytes[sizeof word] = {};
  std::memcpy(bytes, id.data(), id.size());
  bytes[sizeof word - 1] = static_cast<unsigned char>(id.size());
  std::memcpy(word, bytes, sizeof word);
}

std::size_t TeacherNameMemo::SlotOf(const Key& id) const {
  // The key's two words mixed by multiplication, then along the slots from there to the ID or
  // a free one.
  const std::uint64_t hash =
      (id.word[0] * 0x9E3779B97F4A7C15u ^ id.word[1] * 0xC2B2AE3D27D4EB4Fu) >> 32;
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = static_cast<std::size_t>(hash) & mask;
  while (slots_[i].name != 0 && !(slots_[i].id == id)) i = (i + 1) & mask;
  return i;
}

const Text<31>* TeacherNameMemo::Find(std::uint64_t state, const Key& id) {
  if (state != state_) {
    slots_.clear();
    names_.clear();
    state_ = state;
  }
  if (slots_.empty()) return nullptr;
  const Slot& slot = slots_[SlotOf(id)];
  return slot.name == 0 ? nullptr : &names_[slot.name - 1];
}

void TeacherNameMemo::Grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.empty() ? 256 : 2 * old.size(), Slot{});
  for (const Slot& s : old)
    if (s.name != 0) slots_[SlotOf(s.id)] = s;
}

void TeacherNameMemo::Keep(const Key& id, const Text<31>& name) {
  if (names_.size() >= kMostKept) {
    slots_.clear();
    names_.clear();
  }
  if (2 * (names_.size() + 1) > slots_.size()) Grow();
  names_.push_back(name);
  Slot& slot = slots_[SlotOf(id)];
  slot.id = id;
  slot.name = static_cast<std::uint32_t>(names_.size());
}

Text<31> LookUpTeacherName(std::string_view teacherId) {
  const std::uint64_t state = EngineRunState();
  // An ID longer than the IDs kept is not kept: it must not be taken for the one it begins with.
  if (state == 0 || teacherId.size() > IdText::kCapacity)
    return LookUpName(schema::Teacher::kTable, schema::Teacher::kName, teacherId);
  TeacherNameMemo& memo = Program().TeacherNames;
  const TeacherNameMemo::Key id{IdText(teacherId)};
  if (const Text<31>* kept = memo.Find(state, id)) return *kept;
  // Kept only once the lookup has answered (one that fails does not return).
  const Text<31> name = LookUpName(schema::Teacher::kTable, schema::Teacher::kName, teacherId);
  memo.Keep(id, name);
  return name;
}

Text<31> LookUpStudentName(std::string_view studentId) {
  return LookUpName(schema::Student::kTable, schema::Student::kName, studentId);
}

std::vector<std::size_t> InIdOrder(const std::vector<IdText>& studentIds) {
  // Sorted by each ID's first eight characters as a big-endian number, zeros after a shorter
  // one (the order CompareText gives them: the IDs hold no NUL), and by CompareText where those
  // are the same.
  struct ById {
    std::uint64_t first;
    std::size_t at;
  };
  std::vector<ById> order(studentIds.size());
  for (std::size_t i = 0; i < studentIds.size(); ++i) {
    unsigned char bytes[8] = {};
    std::memcpy(bytes, studentIds[i].data(), std::min<std::size_t>(studentIds[i].size(), 8));
    std::uint64_t first = 0;
    for (const unsigned char c : bytes) first = first << 8 | c;
    order[i] = ById{first, i};
  }
  std::sort(order.begin(), order.end(), [&](const ById& a, const ById& b) {
    if (a.first != b.first) return a.first < b.first;
    return CompareText(studentIds[a.at], studentIds[b.at]) < 0;
  });
  std::vector<std::size_t> byId(order.size());
  for (std::size_t k = 0; k < order.size(); ++k) byId[k] = order[k].at;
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
