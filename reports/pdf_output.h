// The PDF as a destination of a run without the screen: the report written on the printer's
// sheets into memory (output/report_stream.h's MemoryOutput), then laid out as a PDF in the
// school's code page through the PDF module.
#pragma once

#include <memory>
#include <string>

#include "output/output_file.h"
#include "output/report_stream.h"

class PdfOutput : public MemoryOutput {
 public:
  // Refuses path before the report runs, so that it does not run for nothing: the place is
  // resolved here once, and the PDF made there. Null after the refusal (on standard error).
  static std::unique_ptr<PdfOutput> Open(const std::string& path);

  // Lays the run's bytes out as the PDF: 0 when it is written, or when the report is empty
  // (no PDF then, and a message says so); 101 when it cannot be written, 1 when it cannot be
  // laid out.
  int Deliver() override;

 private:
  explicit PdfOutput(std::string path) : path_(std::move(path)) {}

  std::string path_;
  OutputFile file_;
};
