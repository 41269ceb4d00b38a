// The main of both report programs: reads the command line (program_info.h), then answers it,
// runs one report without the screen, or starts the menu on the terminal, all from the
// program's description (report_descriptor.h).
#pragma once

#include "core/menu_frame.h"
#include "reports/report_descriptor.h"

// The menu frame's program for the description: " Options " and its pull-down, then an item
// for each report and " Main Menu "; the reports' items run them from the menu. The menu's
// items are kept in items, which must outlive the menu.
ReportsProgram MenuProgramOf(const ReportsProgramDescription& program,
                             std::vector<ReportsMenuItem>& items);

int RunReportsProgramMain(int argc, char** argv, const ReportsProgramDescription& program);
