#include "pdf/report_pdf.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/file_descriptor.h"
#include "pdf/report_pages.h"

namespace {

ReportPdfResult Failure(ReportPdfStatus status, std::string message) {
  ReportPdfResult r;
  r.status = status;
  r.message = std::move(message);
  return r;
}

}  // namespace

ReportPdfResult MakeReportPdf(std::string_view report, const ReportPdfOptions& options) {
  if (!IsKnownCodePage(options.codePage))
    return Failure(ReportPdfStatus::BadCodePage,
                   "code page " + std::to_string(options.codePage) +
                       " is not a single-byte code page that iconv knows (437, 850, 852, 866, "
                       "...)");
  const ReportPages pages = LayOutReportPages(report, options.codePage);
  if (LooksBinary(pages))
    return Failure(ReportPdfStatus::NotAReport,
                   options.name +
                       " does not look like a report: " + std::to_string(pages.strayControls) +
                       " of its " + std::to_string(pages.bytes) +
                       " bytes are control bytes that are not text (a binary file?); no PDF "
                       "written");
  if (IsEmptyReport(pages))
    return Failure(ReportPdfStatus::EmptyReport,
                   options.name + " is empty: " +
                       (report.empty() ? std::string("it holds no bytes")
                                       : std::string("it holds nothing to print")) +
                       "; no PDF written");
  ReportPdfResult r;
  if (!DrawReportPdf(pages, options.paper, r.pdf, r.message))
    return Failure(ReportPdfStatus::NoPdfOutput, "cannot make a PDF: " + r.message);
  r.pages = pages.pages.size();
  if (pages.cutLines > 0)
    r.notes.push_back("note: " + std::to_string(pages.cutLines) +
                      (pages.cutLines == 1 ? " line is" : " lines are") + " longer than " +
                      std::to_string(kReportPageColumns) + " columns and " +
                      (pages.cutLines == 1 ? "was" : "were") + " cut at the page's edge");
  return r;
}

ReportPdfResult WriteReportPdf(std::string_view report, const ReportPdfOptions& options,
                               const std::string& path) {
  ReportPdfResult r = MakeReportPdf(report, options);
  if (!r.ok()) return r;
  // A file made here is removed again when writing it fails; one that was there already (a
  // device, a pipe, an earlier PDF) is written into and never removed.
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  const bool created = fd.valid();
  if (!created && errno == EEXIST) fd.reset(::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
  if (!fd.valid())
    return Failure(ReportPdfStatus::WriteFailed,
                   "cannot write " + path + ": " + std::strerror(errno));
  int error = 0;
  if (!WriteAll(fd.get(), r.pdf.data(), r.pdf.size())) error = errno != 0 ? errno : ENOSPC;
  if (!fd.Close() && error == 0) error = errno;
  if (error != 0) {
    if (created) ::unlink(path.c_str());
    return Failure(ReportPdfStatus::WriteFailed,
                   "cannot write " + path + ": " + std::strerror(error));
  }
  r.pdf.clear();
  return r;
}
