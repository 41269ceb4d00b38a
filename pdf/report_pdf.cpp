/*
 * Turns report bytes into a PDF in three layers, each calling the one before. MakeReportPdf checks
 * the input, lays it out and draws it in memory; WriteReportPdfInto sends that to an open
 * descriptor; WriteReportPdf supplies the descriptor from a FileWriter and puts the finished file
 * in place. A refusal at a lower layer is passed up unchanged as a status and message, so the
 * writing and placing steps run only for a PDF that was made.
 */
#include "pdf/report_pdf.h"

#include <cerrno>
#include <cstring>
#include <memory>

#include "base/file_descriptor.h"
#include "base/file_writer.h"
#include "pdf/report_pages.h"

namespace {

// Builds a fresh result, so pages, notes or PDF bytes gathered before the failure do not travel
// with it.
ReportPdfResult Failure(ReportPdfStatus status, std::string message) {
  ReportPdfResult r;
  r.status = status;
  r.message = std::move(message);
  return r;
}

// The errno of a failed write (a write that takes nothing: no room).
int WriteError() {
  // With errno at 0 strerror would describe success inside a failure message.
  return errno != 0 ? errno : ENOSPC;
}

}  // namespace

ReportPdfResult MakeReportPdf(std::string_view report, const ReportPdfOptions& options) {
  // Has to come before the layout, which translates each line with this code page.
  if (!IsKnownCodePage(options.codePage))
    return Failure(ReportPdfStatus::BadCodePage,
                   "code page " + std::to_string(options.codePage) +
                       " is not a single-byte code page that iconv knows (437, 850, 852, 866, "
                       "...)");
  const ReportPages pages = LayOutReportPages(report, options.codePage);
  // Must precede the empty test: twenty NUL bytes hold no visible character and would otherwise be
  // called empty. Both limits count: 11 stray bytes in 1000 are refused (1100 > 1000), 11 in 1100
  // are not.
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
  const PdfMetadata metadata{ReportTitleOf(pages), options.creator};
  // r.message serves as the error text here; on failure it is copied into a new result, and r is
  // dropped.
  if (!DrawReportPdf(pages, options.paper, metadata, r.pdf, r.message))
    return Failure(ReportPdfStatus::NoPdfOutput, "cannot make a PDF: " + r.message);
  r.pages = pages.pages.size();
  if (pages.cutLines > 0)
    r.notes.push_back("note: " + std::to_string(pages.cutLines) +
                      (pages.cutLines == 1 ? " line is" : " lines are") + " longer than " +
                      std::to_string(kReportPageColumns) + " columns and " +
                      (pages.cutLines == 1 ? "was" : "were") + " cut at the page's edge");
  return r;
}

ReportPdfResult WriteReportPdfInto(std::string_view report, const ReportPdfOptions& options, int fd,
                                   const std::string& shown) {
  ReportPdfResult r = MakeReportPdf(report, options);
  if (!r.ok()) return r;
  if (!WriteAll(fd, r.pdf.data(), r.pdf.size()))
    return Failure(ReportPdfStatus::WriteFailed,
                   "cannot write " + shown + ": " + std::strerror(WriteError()));
  // The bytes are in the file now, so the result goes back without a second copy of the document.
  r.pdf.clear();
  return r;
}

ReportPdfResult WriteReportPdf(std::string_view report, const ReportPdfOptions& options,
                               const std::string& path) {
  FileTarget target;
  if (!ResolveFileTarget(path, TargetLinks::kFollow, target))
    return Failure(ReportPdfStatus::WriteFailed,
                   "cannot write " + path + ": " + std::strerror(errno));
  // Asked before Begin for two reasons: a place that cannot take a file is refused before any work
  // on a new one, and target is moved from in Begin, so its kind must be read first.
  if (const std::string refusal = CannotMakeFileAt(path, KindOf(target), "PDF"); !refusal.empty())
    return Failure(ReportPdfStatus::WriteFailed, refusal);
  FileWriter writer;
  if (!writer.Begin(std::move(target)))
    return Failure(ReportPdfStatus::WriteFailed,
                   "cannot write " + path + ": " + std::strerror(errno));
  // The new file is opened before the report is checked, so a refused report also reaches this
  // point with a writer begun but not committed.
  ReportPdfResult r = WriteReportPdfInto(report, options, writer.fd(), path);
  // The && keeps Commit from running unless the whole document was written; otherwise an earlier
  // file at path would be replaced by an incomplete one.
  if (r.ok() && !writer.Commit(FileWriter::Placing::kReplace))
    return Failure(ReportPdfStatus::WriteFailed,
                   "cannot write " + path + ": " + std::strerror(errno));
  return r;
}
