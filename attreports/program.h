// The menu items and actions of the program, run by the shared menu frame, and its reports
// as they run without the screen.
#pragma once

#include <cstddef>

#include "core/menu_frame.h"
#include "reports/unattended_run.h"

extern const ReportsProgram kAttendanceReports;

// The reports by the names --report takes: by-student, by-class.
extern const UnattendedReport kAttendanceUnattendedReports[];
extern const std::size_t kAttendanceUnattendedReportCount;
