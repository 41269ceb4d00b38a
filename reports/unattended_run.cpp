#include "reports/unattended_run.h"

#include <errno.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "base/control_escape.h"
#include "base/exit_codes.h"
#include "base/process.h"
#include "classsel/given_classes.h"
#include "core/message_sink.h"
#include "core/program_state.h"
#include "core/reference_data.h"
#include "core/school_code_page.h"
#include "core/start_up.h"
#include "core/status.h"
#include "engine/code_page.h"
#include "engine/engine.h"
#include "output/printer_settings.h"
#include "reports/destinations.h"
#include "reports/report_frame.h"

namespace {

constexpr int kDone = 0;
constexpr int kCannotRun = 1;

// A class ID or prefix from the command line, typed in UTF-8, in the school's code page; bytes
// that are not UTF-8 are taken as they are (already in that code page). The problem, when the
// code page lacks one of its letters.
std::optional<std::string> ToSchoolCodePage(std::string& text) {
  if (std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; }) ||
      !IsWellFormedUtf8(text))
    return std::nullopt;
  std::size_t replaced = 0;
  std::string converted = Utf8ToCodePage(text, SchoolCodePage(), &replaced);
  if (replaced > 0)
    return "\"" + text + "\" has a letter that code page " + std::to_string(SchoolCodePage()) +
           " lacks";
  text = std::move(converted);
  return std::nullopt;
}

}  // namespace

int RunWithoutScreen(std::vector<std::string> classIds, std::vector<std::string> prefixes,
                     bool takesClasses, const std::function<void()>& readReferenceTable,
                     const std::function<int(SelectedClassesData& classes)>& body) {
  UseStandardErrorMessages();
  StartEngine();
  // The report's output asks whether its tables changed before each write and at the end,
  // rather than the engine after every block it reads.
  EngineCheckRunTablesWhenAsked(true);
  // The whole run reads one state of each table, the start-up reads included: each table
  // file is looked up and checked once.
  EngineRunScope run;
  if (!SetUpSchoolCodePage(ProgramName())) {
    ShutDown();
    return kCannotRun;
  }
  for (auto* texts : {&classIds, &prefixes})
    for (std::string& text : *texts) {
      if (const auto problem = ToSchoolCodePage(text)) {
        // The problem quotes the text as typed, in UTF-8 already.
        std::fprintf(stderr, "%s: %s\n", ProgramName(), EscapeControlBytes(*problem).c_str());
        ShutDown();
        return kExitUsageError;
      }
    }
  BuildAsOfLine();
  ReadSchoolHeader();
  if (readReferenceTable) readReferenceTable();

  SelectedClassesData classes;
  if (takesClasses) {
    if (const auto problem = SelectGivenClasses(classIds, prefixes, classes)) {
      std::fprintf(stderr, "%s\n", MessageLine(*problem, {}).c_str());
      ShutDown();
      return kExitUsageError;
    }
  }
  const int code = body(classes);
  ShutDown();
  return code;
}

int RunUnattendedReport(const UnattendedRequest& request, const ReportDescriptor& report) {
  const Destination& destination = *DestinationsWithoutScreen().rows.at(request.destination);
  if (!destination.missing.empty()) {
    std::fprintf(stderr, "%s: %s\n", ProgramName(), std::string(destination.missing).c_str());
    return kExitUsageError;
  }
  return RunWithoutScreen(
      request.classIds, request.prefixes, report.takesClasses, report.readReferenceTable,
      [&](SelectedClassesData& classes) {
        if (destination.usesPrinter) LoadPrinterSettings();
        const ClassChoice choice = ClassChoice::Given(std::move(classes));
        // An output that cannot be opened runs no body; what that means for the exit code is
        // the destination's (QJ.OUT that cannot be opened is a report that could not be
        // written, a printer that cannot be set up one that cannot run).
        ReportResult result = ReportResult::kCannotRun;
        int delivered = kDone;
        const bool opened = RunReport(
            destination, [&](ReportContext& context) { result = report.write(context, choice); },
            DestinationRequest{request.outputPath, request.utf8},
            [&](ReportOutput& output) {
              if (result != ReportResult::kCannotRun) delivered = output.Deliver();
            });
        if (!opened) return destination.unopenedExit;
        if (result == ReportResult::kCannotRun) return kCannotRun;
        return delivered;
      });
}
