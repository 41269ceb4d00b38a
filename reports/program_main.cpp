#include "reports/program_main.h"

#include <malloc.h>

#include <cstdio>

#include "core/program_info.h"

int RunReportsProgramMain(int argc, char** argv, const ReportsProgramMain& program) {
  // Memory freed during a report (blocks read, a sort's records) stays with the process for
  // the next use rather than going back to the system and being faulted in again.
  ::mallopt(M_TRIM_THRESHOLD, 64 << 20);
  const std::vector<UnattendedReportName> names =
      UnattendedReportNames(program.reports, program.reportCount);
  const ProgramInfo info{program.name, program.summary, names.data(), names.size()};
  const ProgramOptions options = ReadProgramOptions(argc, argv, info, stdout, stderr);
  switch (options.kind) {
    case ProgramOptions::Kind::kAnswered:
      return options.exitCode;
    case ProgramOptions::Kind::kUnattended:
      return RunUnattendedReport(options.request, program.reports[options.request.report]);
    case ProgramOptions::Kind::kStartScreen:
      break;
  }
  return RunReportsProgram(argc, argv, program.menu);
}
