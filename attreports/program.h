// attendance_reports described once: its two reports (the menu's items and the names
// --report takes: by-student, by-class) and its menu.
#pragma once

#include "reports/report_descriptor.h"

extern const ReportsProgramDescription kAttendanceReports;
