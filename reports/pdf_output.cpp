#include "reports/pdf_output.h"

#include <errno.h>

#include <string>
#include <utility>

#include "base/exit_codes.h"
#include "base/process.h"
#include "base/version.h"
#include "core/school_code_page.h"
#include "core/status.h"
#include "pdf/pdf_module.h"

std::unique_ptr<PdfOutput> PdfOutput::Open(const std::string& path) {
  std::unique_ptr<PdfOutput> output(new PdfOutput(path));
  std::string refusal;
  if (!output->file_.Check(path, "PDF", refusal)) {
    StatusMessage(refusal, "");
    return nullptr;
  }
  return output;
}

int PdfOutput::Deliver() {
  const std::string bytes = TakeBytes();
  ReportPdfOptions options;
  options.codePage = SchoolCodePage();
  options.creator = std::string(ProgramName()) + " " + SR_VERSION;
  std::string error;
  if (!file_.Begin(error)) {
    StatusMessage(error, "");
    return kExitFileWriteError;
  }
  const ReportPdfResult result = WriteReportPdfThroughModule(bytes, options, file_.fd(), path_);
  if (result.status == ReportPdfStatus::EmptyReport) {
    StatusMessage("the report is empty; no PDF was written", path_);
    return kExitDone;
  }
  if (!result.ok()) {
    // The layout's messages name the file where it matters.
    StatusMessage(result.message, result.message.find(path_) == std::string::npos ? path_ : "");
    return result.status == ReportPdfStatus::WriteFailed ? kExitFileWriteError : kExitFailed;
  }
  // Checked again in the same folder: a school's file may have been made under that name while
  // the report ran.
  if (!file_.Commit(error)) {
    StatusMessage(error, "");
    return kExitFileWriteError;
  }
  return kExitDone;
}
