#include "reports/program_main.h"

#include <signal.h>

#include <cstdio>

#include "base/control_escape.h"
#include "core/program_info.h"
#include "output/print_command.h"

namespace {

// A run that may print refuses a bound for print commands it cannot keep, as a usage error,
// before anything else: true when it did (the line is on standard error).
bool RefusedPrintCommandTimeout(const char* programName) {
  const std::string problem = PrintCommandTimeoutProblem();
  if (problem.empty()) return false;
  std::fprintf(stderr, "%s: %s\n", programName, EscapeControlBytes(problem).c_str());
  return true;
}

constexpr int kUsageError = 2;

}  // namespace

int RunReportsProgramMain(int argc, char** argv, const ReportsProgramMain& program) {
  // A file that grows past the size limit is a failed write, told and ended with its exit
  // code, never a signal that kills the program without a word.
  ::signal(SIGXFSZ, SIG_IGN);
  const std::vector<UnattendedReportName> names =
      UnattendedReportNames(program.reports, program.reportCount);
  const ProgramInfo info{program.name, program.summary, names.data(), names.size()};
  const ProgramOptions options = ReadProgramOptions(argc, argv, info, stdout, stderr);
  switch (options.kind) {
    case ProgramOptions::Kind::kAnswered:
      return options.exitCode;
    case ProgramOptions::Kind::kUnattended:
      if (options.request.output == UnattendedOutput::kPrinter &&
          RefusedPrintCommandTimeout(program.name))
        return kUsageError;
      return RunUnattendedReport(options.request, program.reports[options.request.report]);
    case ProgramOptions::Kind::kStartScreen:
      break;
  }
  // Any report of the menu may go to the printer.
  if (RefusedPrintCommandTimeout(program.name)) return kUsageError;
  return RunReportsProgram(argc, argv, program.menu);
}
