#include "core/reference_data.h"

#include <cstdio>
#include <ctime>

#include "core/status.h"
#include "engine/engine.h"

SchoolHeaderData SchoolHeader;
GradeTableData GradeTable;
AttendanceCodeTableData AttendanceCodeTable;
CurrentClassData CurrentClass;
Text<18> AsOfLine;

namespace {

bool TableExists(std::string_view name) {
  bool exists = false;
  EngineCheck(EngineTableExists(name, exists));
  return exists;
}

// A table and a record buffer of one reader, opened together and closed together.
struct OpenTable {
  TableHandle table = 0;
  RecordHandle record = 0;

  explicit OpenTable(std::string_view name) {
    EngineCheck(EngineOpenTable(name, table, 0, false));
    EngineCheck(EngineOpenRecordBuffer(table, record));
  }
  ~OpenTable() {
    EngineCheck(EngineCloseRecordBuffer(record));
    EngineCheck(EngineCloseTable(table));
  }
  OpenTable(const OpenTable&) = delete;
  OpenTable& operator=(const OpenTable&) = delete;

  LongText GetText(std::int16_t field) const {
    LongText value;
    EngineCheck(EngineGetText(record, field, value));
    return value;
  }

  // Puts the ID into field 1 and searches on one key field; copies the record when found.
  bool FindById(std::string_view id) const {
    EngineCheck(EnginePutText(record, 1, id));
    if (EngineSearchKey(table, record, 1, 0) != 0) return false;
    EngineCheck(EngineGetRecord(table, record));
    return true;
  }
};

Text<31> LookUpName(std::string_view table, std::string_view id) {
  Text<31> answer;
  if (!TableExists(table)) return answer;
  OpenTable t(table);
  if (t.FindById(id)) answer = t.GetText(2);
  return answer;
}

}  // namespace

void BuildAsOfLineFor(int year, int month, int day) {
  char line[32];
  std::snprintf(line, sizeof line, "(As of %02d/%02d/%04d)", month % 100, day % 100,
                year % 10000);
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
  if (!TableExists("School")) return;
  OpenTable t("School");
  if (EngineFirstRecord(t.table) == 0) {
    EngineCheck(EngineGetRecord(t.table, t.record));
    SchoolHeader.schoolName = t.GetText(1);
    SchoolHeader.line2 = t.GetText(2);
    SchoolHeader.line3 = t.GetText(3);
    SchoolHeader.line4 = t.GetText(4);
    SchoolHeader.schoolYear = t.GetText(5);
  }
}

void ReadGradeTable() {
  GradeTable = GradeTableData{};
  if (!TableExists("LGrades")) return;
  // The slots are filled from 15 downwards and then moved to the bottom, so that the table
  // ends in the reverse of the key order.
  int slot = 16;
  {
    OpenTable t("LGrades");
    EngineResult r = EngineFirstRecord(t.table);
    while (r == 0) {
      if (slot > 1) {
        --slot;
        EngineCheck(EngineGetRecord(t.table, t.record));
        EngineCheck(EngineGetShort(t.record, 1, GradeTable.values[slot]));
        GradeTable.letters[slot] = t.GetText(2);
        GradeTable.descriptions[slot] = t.GetText(3);
        r = EngineNextRecord(t.table);
      } else {
        r = 1;
      }
    }
  }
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
  if (!TableExists("AttCodes")) return;
  int i = 0;
  {
    OpenTable t("AttCodes");
    EngineResult r = EngineFirstRecord(t.table);
    while (r == 0) {
      if (i < 12) {
        ++i;
        EngineCheck(EngineGetRecord(t.table, t.record));
        AttendanceCodeTable.codes[i] = t.GetText(1);
        AttendanceCodeTable.presentMarks[i] = t.GetText(2);
        AttendanceCodeTable.descriptions[i] = t.GetText(3);
        r = EngineNextRecord(t.table);
      } else {
        r = 1;
      }
    }
  }
  AttendanceCodeTable.count = static_cast<std::int16_t>(i);
}

Text<31> LookUpTeacherName(std::string_view teacherId) { return LookUpName("Teacher", teacherId); }

Text<31> LookUpStudentName(std::string_view studentId) { return LookUpName("Student", studentId); }

void LookUpClass(std::string_view classId) {
  CurrentClass = CurrentClassData{};
  if (!TableExists("Class")) return;
  {
    OpenTable t("Class");
    if (t.FindById(classId)) {
      CurrentClass.classId = t.GetText(1);
      CurrentClass.subject = t.GetText(2);
      CurrentClass.schedule = t.GetText(3);
      CurrentClass.location = t.GetText(4);
      CurrentClass.teacherId = t.GetText(5);
    }
  }
  CurrentClass.teacherName = LookUpTeacherName(CurrentClass.teacherId);
}
