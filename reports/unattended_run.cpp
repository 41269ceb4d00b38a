#include "reports/unattended_run.h"

#include <cstdio>

#include "classsel/given_classes.h"
#include "core/message_sink.h"
#include "core/program_state.h"
#include "core/reference_data.h"
#include "core/start_up.h"
#include "core/status.h"
#include "output/printer_settings.h"
#include "output/report_output.h"
#include "pdf/report_pdf.h"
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

// Lays the printer run's bytes out as a PDF at path.
int WritePdf(const std::string& path) {
  const std::string bytes = TakeReportOutputBytes();
  ReportPdfOptions options;
  const ReportPdfResult result = WriteReportPdf(bytes, options, path);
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

int RunUnattendedReport(const UnattendedRequest& request, const UnattendedReport& report) {
  UseStandardErrorMessages();
  BuildAsOfLine();
  StartEngine();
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
