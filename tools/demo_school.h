// A made-up school: every table the two report programs read, filled with realistic names,
// addresses, classes, enrolments and attendance. The same options always give the same
// school, byte for byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/school_tables_layout.h"

struct DemoSchoolOptions {
  int students = 400;
  int classes = 30;
  std::uint64_t seed = 1;
  int minClassSize = 10;  // enrolments per class, drawn evenly from this range
  int maxClassSize = 40;  // (at most 45, what the reports accept for one class)
  // The code page of the tables; in another than 437 the names are in its script's letters.
  std::uint16_t codePage = 437;
};

// The most students a Student table holds: 65,535 blocks of ten 194-byte records.
inline constexpr int kDemoMaxStudents = 655350;
inline constexpr int kDemoMaxClasses = 20000;
inline constexpr int kDemoMaxClassSize = 45;

// Receives the tables one after the other, each with its rows in primary-key order. Values
// are UTF-8 texts (plain ASCII in code page 437); short numbers come as decimal texts.
class DemoRowSink {
 public:
  virtual ~DemoRowSink() = default;
  virtual void BeginTable(const SchoolTableLayout& layout) = 0;
  virtual void Row(const std::vector<std::string>& values) = 0;
  virtual void EndTable() = 0;
};

// The demo school's IDs that stand for its special cases.
inline constexpr const char* kDemoUnknownTeacherId = "T0000";   // no teacher has it
inline constexpr const char* kDemoUnknownAttendanceCode = "Z";  // not in AttCodes

// Sends School, Teacher, Student, Class, Grades, LGrades, AttCodes and Attend, in this
// order. Options out of range are clamped (students 1..kDemoMaxStudents, classes
// 1..kDemoMaxClasses, class sizes 1..kDemoMaxClassSize).
void GenerateDemoSchool(const DemoSchoolOptions& options, DemoRowSink& sink);

// Writes the demo school's tables into dir, creating it when missing, and PRINTER.LIB when
// the printer library writer is part of the build. A table of the same name already in dir
// is replaced only when replace is set (otherwise nothing is written), and so is a
// PRINTER.LIB there (otherwise it is kept). All files take their places together at the end.
// False with a message on failure.
bool WriteDemoSchool(const std::string& dir, const DemoSchoolOptions& options, bool replace,
                     std::string& error);
