// The data every report header needs, read once at start-up, and the small lookups the
// reports make by ID. Each lookup opens, searches and closes its own table, so a report's
// open table and record buffer are never disturbed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "core/engine_table.h"

struct SchoolHeaderData {
  Text<30> schoolName;
  Text<30> line2;
  Text<30> line3;
  Text<24> line4;
  Text<9> schoolYear;
};

inline constexpr std::size_t kMaxGrades = 15;
inline constexpr std::size_t kMaxAttendanceCodes = 12;

struct GradeEntry {
  std::int16_t value = 0;
  Text<3> letter;
  Text<30> description;
};

struct GradeTableData {
  std::vector<GradeEntry> entries;  // at most kMaxGrades, in the reverse of the key order
};

struct AttendanceCode {
  Text<3> code;
  Text<1> presentMark;
  Text<30> description;
};

struct AttendanceCodeTableData {
  std::vector<AttendanceCode> entries;  // at most kMaxAttendanceCodes, ascending by code
};

// The answers of the teacher lookups within one state of the engine's run (EngineRunState):
// a class report asks for each teacher's name once for every class of the teacher, and the
// run gives the same answer every time. Outside a run nothing is kept. The names are found by
// ID in a table of open addressing that doubles as it fills (a lookup for every class costs a
// hash of at most nine bytes); a school of more teachers than it keeps starts it afresh.
class TeacherNameMemo {
 public:
  static constexpr std::size_t kMostKept = 4096;

  // An ID as the table keeps it: its characters, zeros after them, its length last.
  struct Key {
    std::uint64_t word[2] = {0, 0};
    explicit Key(const IdText& id);
    bool operator==(const Key& o) const { return word[0] == o.word[0] && word[1] == o.word[1]; }
  };

  // The name kept for the ID in this state of the run, or null; a new state forgets them all.
  const Text<31>* Find(std::uint64_t state, const Key& id);
  // Keeps the name of an ID not kept (in the state Find was last asked in).
  void Keep(const Key& id, const Text<31>& name);

 private:
  struct Slot {
    Key id{IdText()};
    std::uint32_t name = 0;  // 1 + its place in names_; 0: a free slot
  };
  std::size_t SlotOf(const Key& id) const;
  void Grow();

  std::uint64_t state_ = 0;
  std::vector<Slot> slots_;  // a power of two of them, at most half in use
  std::vector<Text<31>> names_;
};

struct CurrentClassData {
  Text<12> classId;
  Text<30> subject;
  Text<30> schedule;
  Text<30> location;
  Text<9> teacherId;
  Text<30> teacherName;
};

// The functions below fill the members of Program() of the same names.

// AsOfLine, "(As of mm/dd/yyyy)", from today's date; BuildAsOfLineFor takes the date (tests).
void BuildAsOfLine();
void BuildAsOfLineFor(int year, int month, int day);

void ReadSchoolHeader();
void ReadGradeTable();
void ReadAttendanceCodes();

// The name (at most 31 characters) of the teacher or student with the given ID, or empty.
// Within a run, a teacher's name is read once for each state of the run (TeacherNameMemo).
Text<31> LookUpTeacherName(std::string_view teacherId);
Text<31> LookUpStudentName(std::string_view studentId);
// LookUpStudentName for each of the IDs (in any order, repeated or not), the names in the
// order of the IDs: the lookups are made in ascending ID order, each ID once, so that they
// read the Student table forward rather than here and there, on one opening of the table.
std::vector<Text<31>> LookUpStudentNames(const std::vector<IdText>& studentIds);

// Gives read the table on one record, copied into its buffer: the first record whose first
// key field is key or, with no key, the table's first record. Nothing is read when the table
// or the record is missing; false when the table is missing. (The lookups by ID are made of
// this.)
template <typename Read>
bool ReadOneRecord(const SchemaTable& table, std::optional<std::string_view> key, Read read) {
  EngineTable t;
  if (!t.TryOpen(table)) return false;
  if (key ? t.SearchFirstKey(*key) : t.First()) {
    t.GetRecord();
    read(t);
  }
  return true;
}

// A table the lookups read names from is missing: the names stay blank, as the lookups give
// them, and a run without the screen says so once for each table.
void WarnOfMissingLookupTable(std::string_view table);

// The same lookups giving, for each ID, what read(t) makes of the student's record (t the
// Student table on it), or R{} when there is no such student or no Student table.
template <typename R, typename Read>
std::vector<R> LookUpStudentRecords(const std::vector<IdText>& studentIds, Read read);

// The positions of the IDs in ascending ID order (the order of the lookups above).
std::vector<std::size_t> InIdOrder(const std::vector<IdText>& studentIds);

template <typename R, typename Read>
std::vector<R> LookUpStudentRecords(const std::vector<IdText>& studentIds, Read read) {
  std::vector<R> found(studentIds.size());
  if (studentIds.empty()) return found;
  EngineTable t;
  if (!t.TryOpen(schema::Student::kTable)) {
    WarnOfMissingLookupTable(schema::Student::kTable.name);
    return found;
  }
  const std::vector<std::size_t> byId = InIdOrder(studentIds);
  for (std::size_t k = 0; k < byId.size(); ++k) {
    const std::size_t i = byId[k];
    if (k > 0 && studentIds[byId[k - 1]] == studentIds[i]) {
      found[i] = found[byId[k - 1]];
      continue;
    }
    if (t.SearchFirstKey(studentIds[i])) {
      t.GetRecord();
      found[i] = read(t);
    }
  }
  return found;
}

// The class with the ID and the name of its teacher (empty fields when not found).
CurrentClassData LookUpClass(std::string_view classId);
