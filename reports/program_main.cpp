#include "reports/program_main.h"

#include <cstdio>

#include "core/program_info.h"

int RunReportsProgramMain(int argc, char** argv, const ReportsProgramMain& program) {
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
