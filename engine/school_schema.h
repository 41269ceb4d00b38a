// The school's tables as the suite writes them, described once: each table's name as the
// programs open it, how many leading fields form its primary key, and its fields in order,
// each with its number (from 1), type, width, name and, for a field that names a record of
// another table by that table's key, the table it refers to. This is the one vocabulary of
// the tables: the reports and the lookups open tables by their entry and read fields by
// their names here, the printer settings create their table from its entry, and
// school_tables builds the tables' layouts (the demo school, the import of a school table)
// and the SQLite export's foreign keys from the same lists. A run of like fields (the
// attendance entries, the control codes) is one SchemaRepeat: its count, first number, type,
// width and the pattern of its names. A new school table is one entry here, listed in
// kTables.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "engine/field_type.h"

struct SchemaTable;

struct SchemaField {
  std::int16_t number;
  FieldType type;      // kAlpha or kShort
  std::uint8_t width;  // characters of a text field; 2 for a short number
  std::string_view name;
  // The table whose single key this field holds a value of (Class's Teacher ID: a teacher),
  // or null.
  const SchemaTable* references = nullptr;
};

// count fields from number `first` on, the k-th (from 1) named by pattern with k in two
// digits ("Day %02d": "Day 01", "Day 02", ...).
struct SchemaRepeat {
  std::int16_t first;
  int count;
  FieldType type;
  std::uint8_t width;
  const char* pattern;

  // The k-th field of the run, k from 1; its name is left empty (see pattern and NameAt).
  constexpr SchemaField At(int k) const {
    assert(k >= 1 && k <= count && "a field of the run");
    return {static_cast<std::int16_t>(first + k - 1), type, width, {}};
  }
  // The name of the k-th field of the run ("Day 07").
  std::string NameAt(int k) const;
};

struct SchemaTable {
  std::string_view name;
  int keyFields;  // 0 for an unkeyed table
  std::span<const SchemaField> fields;
  SchemaRepeat repeat;  // count 0 when the table has no such run
};

namespace schema {

constexpr SchemaField Alpha(std::int16_t number, std::uint8_t width, std::string_view name,
                            const SchemaTable* references = nullptr) {
  return {number, FieldType::kAlpha, width, name, references};
}
constexpr SchemaField Short(std::int16_t number, std::string_view name) {
  return {number, FieldType::kShort, 2, name};
}

struct School {
  static constexpr SchemaField kName = Alpha(1, 30, "School Name");
  static constexpr SchemaField kAddress = Alpha(2, 30, "Address");
  static constexpr SchemaField kCity = Alpha(3, 30, "City");
  static constexpr SchemaField kTelephone = Alpha(4, 24, "Telephone");
  static constexpr SchemaField kYear = Alpha(5, 9, "School Year");
  static constexpr SchemaField kFields[] = {kName, kAddress, kCity, kTelephone, kYear};
  static constexpr SchemaTable kTable{"School", 0, kFields, {}};
};

struct Teacher {
  static constexpr SchemaField kId = Alpha(1, 9, "Teacher ID");
  static constexpr SchemaField kName = Alpha(2, 30, "Name");
  static constexpr SchemaField kAddress = Alpha(3, 31, "Address");
  static constexpr SchemaField kAddress2 = Alpha(4, 31, "Address 2");
  static constexpr SchemaField kTelephone = Alpha(5, 31, "Telephone");
  static constexpr SchemaField kFields[] = {kId, kName, kAddress, kAddress2, kTelephone};
  static constexpr SchemaTable kTable{"Teacher", 1, kFields, {}};
};

struct Student {
  static constexpr SchemaField kId = Alpha(1, 9, "Student ID");
  static constexpr SchemaField kName = Alpha(2, 30, "Name");
  static constexpr SchemaField kAddress = Alpha(3, 31, "Address");
  static constexpr SchemaField kAddress2 = Alpha(4, 31, "Address 2");
  static constexpr SchemaField kTelephone = Alpha(5, 31, "Telephone");
  static constexpr SchemaField kGuardian = Alpha(6, 31, "Guardian");
  static constexpr SchemaField kGuardianTelephone = Alpha(7, 31, "Guardian Telephone");
  static constexpr SchemaField kFields[] = {kId,        kName,     kAddress,          kAddress2,
                                            kTelephone, kGuardian, kGuardianTelephone};
  static constexpr SchemaTable kTable{"Student", 1, kFields, {}};
};

struct Class {
  static constexpr SchemaField kId = Alpha(1, 12, "Class ID");
  static constexpr SchemaField kSubject = Alpha(2, 30, "Subject");
  static constexpr SchemaField kSchedule = Alpha(3, 30, "Schedule");
  static constexpr SchemaField kLocation = Alpha(4, 30, "Location");
  static constexpr SchemaField kTeacherId = Alpha(5, 9, "Teacher ID", &Teacher::kTable);
  static constexpr SchemaField kFields[] = {kId, kSubject, kSchedule, kLocation, kTeacherId};
  static constexpr SchemaTable kTable{"Class", 1, kFields, {}};
};

// The enrolments: one record a student in a class.
struct Grades {
  static constexpr SchemaField kClassId = Alpha(1, 12, "Class ID", &Class::kTable);
  static constexpr SchemaField kStudentId = Alpha(2, 9, "Student ID", &Student::kTable);
  static constexpr SchemaField kFields[] = {kClassId, kStudentId};
  static constexpr SchemaTable kTable{"Grades", 2, kFields, {}};
};

// A student's attendance in a class: the 44 entries of the grading period, each an
// attendance code or blank.
struct Attend {
  static constexpr SchemaField kClassId = Alpha(1, 12, "Class ID", &Class::kTable);
  static constexpr SchemaField kStudentId = Alpha(2, 9, "Student ID", &Student::kTable);
  static constexpr SchemaRepeat kEntries{3, 44, FieldType::kAlpha, 3, "Day %02d"};
  static constexpr SchemaField kFields[] = {kClassId, kStudentId};
  static constexpr SchemaTable kTable{"Attend", 2, kFields, kEntries};
};

struct LGrades {
  static constexpr SchemaField kValue = Short(1, "Value");
  static constexpr SchemaField kGrade = Alpha(2, 3, "Grade");
  static constexpr SchemaField kDescription = Alpha(3, 30, "Description");
  static constexpr SchemaField kFields[] = {kValue, kGrade, kDescription};
  static constexpr SchemaTable kTable{"LGrades", 1, kFields, {}};
};

struct AttCodes {
  static constexpr SchemaField kCode = Alpha(1, 3, "Code");
  static constexpr SchemaField kPresent = Alpha(2, 1, "Present");
  static constexpr SchemaField kDescription = Alpha(3, 30, "Description");
  static constexpr SchemaField kFields[] = {kCode, kPresent, kDescription};
  static constexpr SchemaTable kTable{"AttCodes", 1, kFields, {}};
};

// The printer settings: one record, unkeyed, with up to ten control codes in hexadecimal.
struct Printer {
  static constexpr SchemaField kType = Short(1, "PType");
  static constexpr SchemaField kPort = Short(2, "PPort");
  static constexpr SchemaField kUseCodes = Short(3, "PCodes");
  static constexpr SchemaRepeat kCodes{4, 10, FieldType::kAlpha, 2, "PCode%02d"};
  static constexpr SchemaField kFields[] = {kType, kPort, kUseCodes};
  static constexpr SchemaTable kTable{"Printer", 0, kFields, kCodes};
};

// Every school table, in the order school_tables lists them.
inline constexpr SchemaTable kTables[] = {
    School::kTable, Teacher::kTable, Student::kTable,  Class::kTable,   Grades::kTable,
    Attend::kTable, LGrades::kTable, AttCodes::kTable, Printer::kTable,
};

// Each table's fields are numbered 1, 2, ... in order, each a text of 1 to 255 characters
// or a short number of 2 bytes, its run of like fields goes on from the last of them, and
// its key is among its leading fields.
constexpr bool WellFormed(const SchemaField& f) {
  return (f.type == FieldType::kAlpha && f.width >= 1) ||
         (f.type == FieldType::kShort && f.width == 2);
}
constexpr bool NumberedInOrder(const SchemaTable& table) {
  std::int16_t next = 1;
  for (const SchemaField& f : table.fields)
    if (f.number != next++ || !WellFormed(f)) return false;
  if (table.repeat.count > 0 && (table.repeat.first != next || !WellFormed(table.repeat.At(1))))
    return false;
  return table.keyFields >= 0 && static_cast<std::size_t>(table.keyFields) <= table.fields.size();
}
// A field that refers to a table holds a value of that table's single key field, of its type
// and width.
constexpr bool RefersToAKey(const SchemaTable& table) {
  for (const SchemaField& f : table.fields) {
    if (f.references == nullptr) continue;
    const SchemaTable& parent = *f.references;
    if (parent.keyFields != 1 || parent.fields[0].type != f.type ||
        parent.fields[0].width != f.width)
      return false;
  }
  return true;
}
static_assert([] {
  for (const SchemaTable& table : kTables)
    if (!NumberedInOrder(table) || !RefersToAKey(table)) return false;
  return true;
}());

// A field of a table with its name written out (a field of the run named by its pattern).
struct NamedSchemaField {
  SchemaField field;
  std::string name;
};

// Every field of the table in order: its fields, then its run of like fields.
std::vector<NamedSchemaField> AllFieldsOf(const SchemaTable& table);

// The number of fields a record of the table has.
constexpr int FieldCountOf(const SchemaTable& table) {
  return static_cast<int>(table.fields.size()) + table.repeat.count;
}

// The entry of kTables of that name, compared without regard to case, or null.
const SchemaTable* FindTable(std::string_view name);

// Creates the table, empty, as its entry describes it (EngineCreateTable: the engine creates
// unkeyed tables, so a keyed entry gives kEngineBadArgument and creates nothing).
EngineResult CreateTable(const SchemaTable& table);

}  // namespace schema
