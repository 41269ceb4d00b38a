// The main of both report programs: reads the command line (program_info.h), then answers it,
// runs one report without the screen, or starts the menu on the terminal.
#pragma once

#include <cstddef>

#include "core/menu_frame.h"
#include "reports/unattended_run.h"

struct ReportsProgramMain {
  const char* name;     // "database_reports"
  const char* summary;  // one line on what the program does, for --help
  const ReportsProgram& menu;
  const UnattendedReport* reports;  // the reports that run without the screen
  std::size_t reportCount;
};

int RunReportsProgramMain(int argc, char** argv, const ReportsProgramMain& program);
