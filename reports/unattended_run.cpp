#include "reports/unattended_run.h"

#include <errno.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "classsel/given_classes.h"
#include "core/message_sink.h"
#include "core/program_state.h"
#include "core/reference_data.h"
#include "core/school_code_page.h"
#include "core/start_up.h"
#include "core/status.h"
#include "engine/code_page.h"
#include "engine/engine.h"
#include "output/folder_files.h"
#include "output/printer_settings.h"
#include "output/report_output.h"
#include "pdf/pdf_module.h"
#include "reports/report_frame.h"

namespace {

constexpr int kDone = 0;
constexpr int kCannotRun = 1;
constexpr int kUsageError = 2;
constexpr int kFileWriteError = 101;

ReportTarget TargetOf(UnattendedOutput output) {
  switch (output) {
    case UnattendedOutput::kStandardOutput:
      return ReportTarget(Destination::kFile, ReportSink::kStandardOutput);
    case UnattendedOutput::kPrinter:
      return ReportTarget(Destination::kPrinter);
    case UnattendedOutput::kPdf:
      return ReportTarget(Destination::kPrinter, ReportSink::kMemory);
    case UnattendedOutput::kFile:
      break;
  }
  return ReportTarget(Destination::kFile);
}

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

// A PDF never takes the place of one of the school's files: whether path is refused, with the
// message given.
bool RefusedPdfOutput(const std::string& path) {
  const std::string refusal = FolderFileOutputRefusal(path);
  if (refusal.empty()) return false;
  StatusMessage(refusal, "");
  return true;
}

// Lays the printer run's bytes out as a PDF at path, in the school's code page.
int WritePdf(const std::string& path) {
  const std::string bytes = TakeReportOutputBytes();
  ReportPdfOptions options;
  options.codePage = SchoolCodePage();
  // Checked again: a school's file may have been made under that name while the report ran.
  if (RefusedPdfOutput(path)) return kFileWriteError;
  const ReportPdfResult result = WriteReportPdfThroughModule(bytes, options, path);
  if (result.status == ReportPdfStatus::EmptyReport) {
    StatusMessage("the report is empty; no PDF was written", path);
    return kDone;
  }
  if (!result.ok()) {
    // The layout's messages name the file where it matters.
    StatusMessage(result.message, result.message.find(path) == std::string::npos ? path : "");
    return result.status == ReportPdfStatus::WriteFailed ? kFileWriteError : kCannotRun;
  }
  return kDone;
}

}  // namespace

std::vector<UnattendedReportName> UnattendedReportNames(const UnattendedReport* reports,
                                                        std::size_t count) {
  std::vector<UnattendedReportName> names;
  for (std::size_t i = 0; i < count; ++i) names.push_back(reports[i].name);
  return names;
}

int RunUnattendedReport(const UnattendedRequest& given, const UnattendedReport& report) {
  UseStandardErrorMessages();
  StartEngine();
  // The report's output asks whether its tables changed before each write and at the end,
  // rather than the engine after every block it reads.
  EngineCheckRunTablesWhenAsked(true);
  // The whole run reads one state of each table, the start-up reads included: each table
  // file is looked up and checked once.
  EngineRunScope run;
  if (!SetUpSchoolCodePage(program_invocation_short_name)) {
    ShutDown();
    return kCannotRun;
  }
  UnattendedRequest request = given;
  for (auto* texts : {&request.classIds, &request.prefixes})
    for (std::string& text : *texts) {
      if (const auto problem = ToSchoolCodePage(text)) {
        // The problem quotes the text as typed, in UTF-8 already.
        std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, problem->c_str());
        ShutDown();
        return kUsageError;
      }
    }
  BuildAsOfLine();
  ReadSchoolHeader();
  if (report.readReferenceTable) report.readReferenceTable();

  SelectedClassesData classes;
  if (report.name.takesClasses) {
    if (const auto problem = SelectGivenClasses(request.classIds, request.prefixes, classes)) {
      std::fprintf(stderr, "%s\n", MessageLine(*problem, {}).c_str());
      ShutDown();
      return kUsageError;
    }
  }
  if (request.output == UnattendedOutput::kPrinter) LoadPrinterSettings();
  // Refused before the report runs, so that it does not run for nothing.
  if (request.output == UnattendedOutput::kPdf && RefusedPdfOutput(request.outputPath)) {
    ShutDown();
    return kFileWriteError;
  }

  const std::size_t messagesBefore = StatusMessageCount();
  const ClassChoice choice = ClassChoice::Given(std::move(classes));
  RunReport(TargetOf(request.output),
            [&](ReportContext& context) { report.write(context, choice); });
  int code = StatusMessageCount() == messagesBefore ? kDone : kCannotRun;
  if (code == kDone && request.output == UnattendedOutput::kPdf)
    code = WritePdf(request.outputPath);
  ShutDown();
  return code;
}
