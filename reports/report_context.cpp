/*
 * Breaks between pages and sections, which depend on the run's destination.
 */
#include "reports/report_context.h"

#include <cassert>

void ReportContext::NewPage() const {
  assert(OnPrinter() && "only the printer ejects pages");
  if (output_) output_->NewPage();
}

void ReportContext::BeginPageHeader() {
  BeginSection([this] {
    if (OnPrinter()) NewPage();
  });
}

void ReportContext::EndSection() {
  if (OnPrinter()) {
    NewPage();
  } else {
    SectionSeparator();
  }
}

void ReportContext::SectionSeparator() {
  // Gives an empty line only when the text before it has ended its own line.
  EndLine();
  WriteRun(static_cast<char>(0xCD), 80);
  EndLine();
  EndLine();
}
