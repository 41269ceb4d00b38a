// The settings and reference data that are the program's, not a report's: the one place they
// are reached (Program()). The school header, the date line and the program's reference table
// are read at start-up; the destination the " Options " menu chose is kept beside the
// programs' table of destinations. Everything a single report needs beyond these is
// handed to it.
#pragma once

#include <cstdint>

#include "core/reference_data.h"

struct ProgramState {
  SchoolHeaderData SchoolHeader;
  Text<18> AsOfLine;                            // "(As of mm/dd/yyyy)"
  GradeTableData GradeTable;                    // database_reports
  AttendanceCodeTableData AttendanceCodeTable;  // attendance_reports
  TeacherNameMemo TeacherNames;                 // the teacher lookups' answers of the run
};

ProgramState& Program();
