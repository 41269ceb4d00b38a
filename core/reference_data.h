// The data every report header needs, read once at start-up, and the small lookups the
// reports make by ID. Each lookup opens, searches and closes its own table, so a report's
// open table and record buffer are never disturbed.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/text.h"

struct SchoolHeaderData {
  Text<30> schoolName;
  Text<30> line2;
  Text<30> line3;
  Text<24> line4;
  Text<9> schoolYear;
};

struct GradeTableData {
  std::int16_t count = 0;  // entries 1..count are valid
  Text<3> letters[16];      // index 0 unused, slots 1..15
  std::int16_t values[16] = {};
  Text<30> descriptions[16];
};

struct AttendanceCodeTableData {
  std::int16_t count = 0;  // entries 1..count are valid, ascending by code
  Text<3> codes[13];        // index 0 unused, entries 1..12
  Text<1> presentMarks[13];
  Text<30> descriptions[13];
};

struct CurrentClassData {
  Text<12> classId;
  Text<30> subject;
  Text<30> schedule;
  Text<30> location;
  Text<9> teacherId;
  Text<30> teacherName;
};

extern SchoolHeaderData SchoolHeader;
extern GradeTableData GradeTable;
extern AttendanceCodeTableData AttendanceCodeTable;
extern CurrentClassData CurrentClass;
extern Text<18> AsOfLine;

// "(As of mm/dd/yyyy)" from today's date; BuildAsOfLineFor takes the date (for tests).
void BuildAsOfLine();
void BuildAsOfLineFor(int year, int month, int day);

void ReadSchoolHeader();
void ReadGradeTable();
void ReadAttendanceCodes();

// The name (at most 31 characters) of the teacher or student with the given ID, or empty.
Text<31> LookUpTeacherName(std::string_view teacherId);
Text<31> LookUpStudentName(std::string_view studentId);

// Fills CurrentClass for the class ID (empty fields when not found).
void LookUpClass(std::string_view classId);
