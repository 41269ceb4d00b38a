#include "reports/program_main.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "base/control_escape.h"
#include "base/current_folder.h"
#include "base/exit_codes.h"
#include "base/process.h"
#include "base/program_arguments.h"
#include "base/temporary_registry.h"
#include "core/program_info.h"
#include "output/print_command.h"
#include "output/printer_settings.h"
#include "reports/destinations.h"
#include "reports/unattended_run.h"

namespace {

// A run that may print refuses a bound for print commands it cannot keep, as a usage error,
// before anything else: true when it did (the line is on standard error).
bool RefusedPrintCommandTimeout(const char* programName) {
  const std::string problem = PrintCommandTimeoutProblem();
  if (problem.empty()) return false;
  std::fprintf(stderr, "%s: %s\n", programName, EscapeControlBytes(problem).c_str());
  return true;
}

}  // namespace

ReportsProgram MenuProgramOf(const ReportsProgramDescription& program,
                             std::vector<ReportsMenuItem>& items) {
  items.clear();
  // The programs number their own items after those of " Options ".
  const MenuItemId firstItem = FirstProgramItemId();
  const auto add = [&](const MenuEntry& entry, std::size_t index) {
    items.push_back({entry.label, false, entry.column, entry.hotkeyPos,
                     static_cast<MenuItemId>(firstItem + index), entry.help});
  };
  // The bar's items from left to right, whatever the order of the descriptions.
  std::vector<std::size_t> order(program.reports.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return program.reports[a].menu.column < program.reports[b].menu.column;
  });
  for (std::size_t i : order) add(program.reports[i].menu, i);
  add(program.quit, program.reports.size());
  const MenuItemId quitId = items.back().id;
  return ReportsProgram{program.menuTitle,
                        OptionsMenuItems(),
                        ReportsMenuItems{items.data(), static_cast<int>(items.size())},
                        program.readReferenceTable,
                        LoadStoredPrinterSettings,
                        quitId,
                        [&program, firstItem](MenuItemId id) {
                          if (ActOnOptionsItem(id)) return;
                          const std::size_t index = static_cast<std::size_t>(id - firstItem);
                          if (id >= firstItem && index < program.reports.size())
                            RunReportFromMenu(program.reports[index]);
                        }};
}

int RunReportsProgramMain(int argc, char** argv, const ReportsProgramDescription& program) {
  FailWritesPastTheSizeLimit();
  // Before any other handler (the terminal's, a print command's), which come back to it: the
  // files made on the way go however the program ends.
  InstallTemporaryFileRemoval();
  KeepFreedMemoryForReuse();
  // The words as typed, in UTF-8 on every system (a class ID in Cyrillic included).
  std::vector<std::string> typed = ProgramArguments(argc, argv);
  std::vector<char*> typedWords;
  for (std::string& word : typed) typedWords.push_back(word.data());
  typedWords.push_back(nullptr);
  argc = static_cast<int>(typed.size());
  argv = typedWords.data();
  std::vector<UnattendedReportName> names;
  for (const ReportDescriptor& report : program.reports)
    names.push_back({report.name, report.takesClasses});
  const UnattendedDestinations& destinations = DestinationsWithoutScreen();
  const ProgramInfo info{program.name, program.summary,           names.data(),
                         names.size(), destinations.names.data(), destinations.names.size()};
  ProgramOptions options = ReadProgramOptions(argc, argv, info, stdout, stderr);
  if (options.kind == ProgramOptions::Kind::kAnswered) return options.exitCode;
  // Before anything opens a file: the run is then the one started in that folder.
  std::string error;
  if (!options.folder.empty() && !EnterFolder(options.folder, error)) {
    // error names the folder, then what is wrong with it.
    std::fprintf(stderr, "%s: %s%s\n", program.name, options.folderOption.c_str(),
                 EscapeControlBytes(error).c_str());
    return kExitUsageError;
  }
  switch (options.kind) {
    case ProgramOptions::Kind::kAnswered:
      return options.exitCode;
    case ProgramOptions::Kind::kUnattended:
      if (destinations.rows[options.request.destination]->usesPrinter &&
          RefusedPrintCommandTimeout(program.name))
        return kExitUsageError;
      return RunUnattendedReport(options.request, program.reports[options.request.report]);
    case ProgramOptions::Kind::kStartScreen:
      break;
  }
  // Any report of the menu may go to the printer.
  if (RefusedPrintCommandTimeout(program.name)) return kExitUsageError;
  std::vector<char*>& words = options.programArguments;
  const int count = static_cast<int>(words.size());
  words.push_back(nullptr);
  std::vector<ReportsMenuItem> items;
  return RunReportsProgram(count, words.data(), MenuProgramOf(program, items));
}
