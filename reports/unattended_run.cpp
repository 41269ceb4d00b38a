#include "reports/unattended_run.h"

#include <errno.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "base/control_escape.h"
#include "base/exit_codes.h"
#include "base/version.h"
#include "classsel/given_classes.h"
#include "core/message_sink.h"
#include "core/program_state.h"
#include "core/reference_data.h"
#include "core/school_code_page.h"
#include "core/start_up.h"
#include "core/status.h"
#include "engine/code_page.h"
#include "engine/engine.h"
#include "output/output_file.h"
#include "output/printer_settings.h"
#include "output/report_output.h"
#include "pdf/pdf_module.h"
#include "reports/report_frame.h"

namespace {

constexpr int kDone = 0;
constexpr int kCannotRun = 1;

ReportTarget TargetOf(const UnattendedRequest& request) {
  switch (request.output) {
    case UnattendedOutput::kStandardOutput:
      return ReportTarget(Destination::kFile, request.utf8 ? ReportSink::kUtf8StandardOutput
                                                           : ReportSink::kStandardOutput);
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

// Lays the printer run's bytes out as a PDF in output (checked at path before the report ran),
// in the school's code page.
int WritePdf(const std::string& bytes, OutputFile& output, const std::string& path) {
  ReportPdfOptions options;
  options.codePage = SchoolCodePage();
  options.creator = std::string(program_invocation_short_name) + " " + SR_VERSION;
  std::string error;
  if (!output.Begin(error)) {
    StatusMessage(error, "");
    return kExitFileWriteError;
  }
  const ReportPdfResult result = WriteReportPdfThroughModule(bytes, options, output.fd(), path);
  if (result.status == ReportPdfStatus::EmptyReport) {
    StatusMessage("the report is empty; no PDF was written", path);
    return kDone;
  }
  if (!result.ok()) {
    // The layout's messages name the file where it matters.
    StatusMessage(result.message, result.message.find(path) == std::string::npos ? path : "");
    return result.status == ReportPdfStatus::WriteFailed ? kExitFileWriteError : kCannotRun;
  }
  // Checked again in the same folder: a school's file may have been made under that name while
  // the report ran.
  if (!output.Commit(error)) {
    StatusMessage(error, "");
    return kExitFileWriteError;
  }
  return kDone;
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
  if (!SetUpSchoolCodePage(program_invocation_short_name)) {
    ShutDown();
    return kCannotRun;
  }
  for (auto* texts : {&classIds, &prefixes})
    for (std::string& text : *texts) {
      if (const auto problem = ToSchoolCodePage(text)) {
        // The problem quotes the text as typed, in UTF-8 already.
        std::fprintf(stderr, "%s: %s\n", program_invocation_short_name,
                     EscapeControlBytes(*problem).c_str());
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
  return RunWithoutScreen(
      request.classIds, request.prefixes, report.takesClasses, report.readReferenceTable,
      [&](SelectedClassesData& classes) {
        if (request.output == UnattendedOutput::kPrinter) LoadPrinterSettings();
        // Refused before the report runs, so that it does not run for nothing; the place is
        // resolved here once, and the PDF made there.
        OutputFile pdf;
        std::string refusal;
        if (request.output == UnattendedOutput::kPdf &&
            !pdf.Check(request.outputPath, "PDF", refusal)) {
          StatusMessage(refusal, "");
          return kExitFileWriteError;
        }

        const ClassChoice choice = ClassChoice::Given(std::move(classes));
        // An output that cannot be opened runs no body. QJ.OUT that cannot be opened is a
        // report that could not be written; a printer that cannot be set up is one that
        // cannot run.
        ReportResult result = ReportResult::kCannotRun;
        std::string bytes;
        const bool opened = RunReport(
            TargetOf(request),
            [&](ReportContext& context) { result = report.write(context, choice); }, &bytes);
        int code = kDone;
        if (!opened && request.output == UnattendedOutput::kFile) {
          code = kExitFileWriteError;
        } else if (result == ReportResult::kCannotRun) {
          code = kCannotRun;
        }
        if (code == kDone && request.output == UnattendedOutput::kPdf)
          code = WritePdf(bytes, pdf, request.outputPath);
        return code;
      });
}
