#include "reports/program_main.h"

#include <cstdio>
#include <string>

#include "base/current_folder.h"
#include "core/program_info.h"

int RunReportsProgramMain(int argc, char** argv, const ReportsProgramMain& program) {
  const std::vector<UnattendedReportName> names =
      UnattendedReportNames(program.reports, program.reportCount);
  const ProgramInfo info{program.name, program.summary, names.data(), names.size()};
  ProgramOptions options = ReadProgramOptions(argc, argv, info, stdout, stderr);
  if (options.kind == ProgramOptions::Kind::kAnswered) return options.exitCode;
  // Before anything opens a file: the run is then the one started in that folder.
  std::string error;
  if (!options.folder.empty() && !EnterFolder(options.folder, error)) {
    std::fprintf(stderr, "%s: --folder %s\n", program.name, error.c_str());
    return 2;
  }
  switch (options.kind) {
    case ProgramOptions::Kind::kAnswered:
      return options.exitCode;
    case ProgramOptions::Kind::kUnattended:
      return RunUnattendedReport(options.request, program.reports[options.request.report]);
    case ProgramOptions::Kind::kStartScreen:
      break;
  }
  std::vector<char*>& words = options.programArguments;
  const int count = static_cast<int>(words.size());
  words.push_back(nullptr);
  return RunReportsProgram(count, words.data(), program.menu);
}
