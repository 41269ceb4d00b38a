// A report made into a PDF: the report's bytes (as sent to a printer, or as QJ.OUT holds them)
// laid out on printer sheets (report_pages.h) and drawn with cairo (pdf_document.h). What the
// school_tables pdf filter and the programs' PDF output both call.
//
// An empty report, bytes that look like a binary file, an unknown code page, a missing font or
// PDF library give no PDF and a message that says so; a line longer than the page is wide is
// cut at its edge and counted in a note. The document's title is the one the report gives
// itself (ReportTitleOf), its creator the one in the options, its date as pdf_document.h says.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_writer.h"
#include "pdf/pdf_document.h"

struct ReportPdfOptions {
  PaperSize paper = PaperSize::Letter;
  std::uint16_t codePage = 437;     // the code page the report is written in
  std::string name = "the report";  // names the input in messages ("QJ.OUT", ...)
  std::string creator;              // the program and version the document names as its maker
};

enum class ReportPdfStatus {
  Made,         // pdf holds the document
  EmptyReport,  // nothing to print
  NotAReport,   // the bytes look like a binary file
  BadCodePage,  // the code page cannot be translated
  NoPdfOutput,  // the font or the PDF library is missing, or cairo failed
  WriteFailed,  // the file could not be written
};

struct ReportPdfResult {
  ReportPdfStatus status = ReportPdfStatus::Made;
  std::string message;             // why there is no PDF; empty when made
  std::vector<std::string> notes;  // what the reader should know of a PDF that was made
  std::size_t pages = 0;
  std::string pdf;  // the document (MakeReportPdf only)

  bool ok() const { return status == ReportPdfStatus::Made; }
};

ReportPdfResult MakeReportPdf(std::string_view report, const ReportPdfOptions& options);

// MakeReportPdf, then the document written into fd, the new file of a FileWriter
// (base/file_writer.h) that its caller moves into place; shown names it in messages. When no PDF
// is made nothing is written.
ReportPdfResult WriteReportPdfInto(std::string_view report, const ReportPdfOptions& options, int fd,
                                   const std::string& shown);

// MakeReportPdf, then the document written to path. When no PDF is made nothing is written.
// A file (or the file a symbolic link at path leads to, resolved once) gets the document whole
// or not at all: it is written beside its place (base/file_writer.h), flushed to disk and then
// moved over it, keeping an earlier file's permissions; a failed write leaves an earlier file as
// it was and removes the new one. Where no file can be made beside it, nothing is written. A
// folder, a device or a FIFO at path (or a link that leads nowhere) is refused at once.
ReportPdfResult WriteReportPdf(std::string_view report, const ReportPdfOptions& options,
                               const std::string& path);
