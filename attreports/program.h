// The menu items and actions of the program, run by the shared menu frame.
#pragma once

#include "core/menu_frame.h"

extern const ReportsProgram kAttendanceReports;
