// The module's one entry: WriteReportPdfInto, its outcome copied into plain buffers.
#include <algorithm>
#include <cstring>
#include <exception>
#include <string>

#include "pdf/pdf_module.h"

namespace {

// Copies at most size - 1 bytes and ends them with NUL, so longer text is cut; size must be at
// least 1, or size - 1 wraps round.
void CopyText(const std::string& text, char* into, std::size_t size) {
  const std::size_t n = std::min(text.size(), size - 1);
  std::memcpy(into, text.data(), n);
  into[n] = '\0';
}

}  // namespace

// The name must stay equal to kPdfModuleEntry, because the loader finds the function by that
// string; extern "C" keeps the name unmangled and the visibility attribute keeps it exported.
extern "C" __attribute__((visibility("default"))) void school_reports_write_pdf_into(
    const char* report, std::size_t size, int paper, unsigned codePage, const char* name,
    const char* creator, int fd, const char* shown, SchoolReportsPdfOutcome* outcome) {
  ReportPdfOptions options;
  options.paper = paper == 1 ? PaperSize::A4 : PaperSize::Letter;
  options.codePage = static_cast<std::uint16_t>(codePage);
  options.name = name;
  options.creator = creator;
  // A std::exception from the drawing is turned into a status and message here, since the caller
  // may have a different C++ run time and could not be relied on to catch it.
  try {
    const ReportPdfResult r =
        WriteReportPdfInto(std::string_view(report, size), options, fd, shown);
    outcome->status = static_cast<int>(r.status);
    outcome->pages = r.pages;
    CopyText(r.message, outcome->message, sizeof outcome->message);
    std::string notes;
    // The newline after each note is what the loader splits on, so a note must not hold one
    // itself.
    for (const std::string& note : r.notes) notes += note + "\n";
    CopyText(notes, outcome->notes, sizeof outcome->notes);
  } catch (const std::exception& e) {
    outcome->status = static_cast<int>(ReportPdfStatus::NoPdfOutput);
    outcome->pages = 0;
    CopyText(std::string("the PDF could not be made: ") + e.what(), outcome->message,
             sizeof outcome->message);
    outcome->notes[0] = '\0';
  }
}
