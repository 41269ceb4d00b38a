// The settings and reference data that are the program's, not a report's: the one place they
// are reached (Program()). The destination is set by the " Options " menu; the school header,
// the date line and the program's reference table are read at start-up. Everything a single
// report needs beyond these is handed to it.
#pragma once

#include <cstdint>

#include "core/reference_data.h"

// Where reports go: the viewer over "QJ.OUT", the file "QJ.OUT" itself, or the printer.
enum class Destination : std::uint8_t { kScreen = 0, kFile = 1, kPrinter = 2 };

struct ProgramState {
  Destination ReportDestination = Destination::kScreen;  // Screen at every start, never stored
  SchoolHeaderData SchoolHeader;
  Text<18> AsOfLine;                            // "(As of mm/dd/yyyy)"
  GradeTableData GradeTable;                    // database_reports
  AttendanceCodeTableData AttendanceCodeTable;  // attendance_reports
};

ProgramState& Program();
