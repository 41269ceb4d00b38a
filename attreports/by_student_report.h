// Attendance by student: every student with an attendance record in the selected classes, by
// name, one line per class with the days under each attendance code, under one running page
// header; closed by the code list, which goes on a new page with the full header when it
// would not fit the sheet.
#pragma once

#include "attreports/attendance_common.h"
#include "classsel/select_classes.h"
#include "reports/report_context.h"

// The report on an open run, over the classes that choice gives.
ReportResult WriteAttendanceByStudent(ReportContext& report, const ClassChoice& choice);

// The order of the sort: by name, then by class ID; the student ID plays no part.
bool ByStudentLess(const AttendanceSortRecord& a, const AttendanceSortRecord& b);
