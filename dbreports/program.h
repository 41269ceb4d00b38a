// database_reports described once: its four reports (the menu's items and the names --report
// takes: teachers, classes, students, roster) and its menu.
#pragma once

#include "reports/report_descriptor.h"

extern const ReportsProgramDescription kDatabaseReports;
