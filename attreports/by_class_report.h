// Attendance by class: for each selected class with attendance records, a class header, one
// line per student by name with the days under each attendance code, and the code list.
// The header of a class never ejects a page: the code list that closed the previous section
// has done so on the printer. A code list that would not fit the sheet goes on a sheet of
// its own.
#pragma once

#include "attreports/attendance_common.h"
#include "classsel/select_classes.h"
#include "reports/report_context.h"

// The report on an open run, over the classes that choice gives.
ReportResult WriteAttendanceByClass(ReportContext& report, const ClassChoice& choice);

// The order of the sort: by class ID, then by name; the student ID plays no part.
bool ByClassLess(const AttendanceSortRecord& a, const AttendanceSortRecord& b);
