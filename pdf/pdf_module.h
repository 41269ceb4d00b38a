// The PDF writer as a module of its own, loaded by the report programs only when a report is
// asked for as PDF: cairo, fontconfig and the libraries under them are then mapped into the
// process for that run alone, and a run to a file, standard output or a printer starts as
// quickly as a program without them.
//
// The module exports one C function over plain buffers (no C++ object crosses between the
// program and the module, which may carry C++ run times of their own). LoadReportPdfWriter
// finds the module beside the program: installed, in the library folder the build names;
// in the build tree, in its pdf/ folder.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "pdf/report_pdf.h"

extern "C" {
struct SchoolReportsPdfOutcome {
  int status;  // a ReportPdfStatus
  std::size_t pages;
  char message[1024];  // why there is no PDF, NUL-ended
  char notes[1024];    // the notes of a PDF that was made, one a line, NUL-ended
};
// WriteReportPdfInto over plain buffers, into the open file fd (shown names it in messages);
// paper 0 letter, 1 A4. The program makes the file and moves it into place: the module only
// draws and writes.
typedef void SchoolReportsWritePdf(const char* report, std::size_t size, int paper,
                                   unsigned codePage, const char* name, const char* creator, int fd,
                                   const char* shown, SchoolReportsPdfOutcome* outcome);
}

inline constexpr const char* kPdfModuleEntry = "school_reports_write_pdf_into";
inline constexpr const char* kPdfModuleFile = "school_reports_pdf.so";

// WriteReportPdfInto through the module. No module, or one that cannot be loaded, gives
// NoPdfOutput with a message naming the file looked for.
ReportPdfResult WriteReportPdfThroughModule(std::string_view report,
                                            const ReportPdfOptions& options, int fd,
                                            const std::string& shown);
