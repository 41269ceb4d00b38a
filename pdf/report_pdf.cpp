#include "pdf/report_pdf.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/file_descriptor.h"
#include "base/temp_files.h"
#include "base/test_hold.h"
#include "pdf/report_pages.h"

namespace {

ReportPdfResult Failure(ReportPdfStatus status, std::string message) {
  ReportPdfResult r;
  r.status = status;
  r.message = std::move(message);
  return r;
}

// The errno of a failed write (a write that takes nothing: no room).
int WriteError() {
  return errno != 0 ? errno : ENOSPC;
}

// Writes the document into a device or pipe that is there already. 0, or the errno.
int WriteInto(const std::string& path, const std::string& pdf) {
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY));
  if (!fd.valid()) return errno;
  if (!WriteAll(fd.get(), pdf.data(), pdf.size())) return WriteError();
  return fd.Close() ? 0 : errno;
}

// Writes the document beside target and renames it over target once it is whole and on disk;
// existing holds target's status when there is a file. 0, or the errno; the new file is
// removed on failure.
int WriteBeside(const std::string& target, const struct stat* existing, const std::string& pdf) {
  std::string temp;
  UniqueFd fd = CreateFileBeside(target, temp);
  if (!fd.valid()) return errno;
  if (existing != nullptr) ::fchmod(fd.get(), existing->st_mode & 07777);
  int error = 0;
  if (!WriteAll(fd.get(), pdf.data(), pdf.size())) {
    error = WriteError();
  } else if (::fsync(fd.get()) != 0 || ::rename(temp.c_str(), target.c_str()) != 0) {
    error = errno;
  }
  if (error != 0) ::unlink(temp.c_str());
  return error;
}

// Writes the document to path as WriteReportPdf says. 0, or the errno.
int WriteDocument(const std::string& path, const std::string& pdf) {
  HoldForTest("before-move");
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    if (errno != ENOENT) return errno;
    // A link that leads nowhere is not followed to make a file.
    if (::lstat(path.c_str(), &st) == 0) return ENOENT;
    return WriteBeside(path, nullptr, pdf);
  }
  if (S_ISDIR(st.st_mode)) return EISDIR;
  if (!S_ISREG(st.st_mode)) return WriteInto(path, pdf);
  // The file a link leads to gets the document; the link stays a link.
  const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr),
                                                         &std::free);
  if (!real) return errno;
  return WriteBeside(real.get(), &st, pdf);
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
  const PdfMetadata metadata{ReportTitleOf(pages), options.creator};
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

ReportPdfResult WriteReportPdf(std::string_view report, const ReportPdfOptions& options,
                               const std::string& path) {
  ReportPdfResult r = MakeReportPdf(report, options);
  if (!r.ok()) return r;
  if (const int error = WriteDocument(path, r.pdf); error != 0)
    return Failure(ReportPdfStatus::WriteFailed,
                   "cannot write " + path + ": " + std::strerror(error));
  r.pdf.clear();
  return r;
}
