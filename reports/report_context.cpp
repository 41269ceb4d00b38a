/*
 * Divides a report by its output's kind: sheets are ejected, other outputs get a ruled line.
 */
#include "reports/report_context.h"

#include <cassert>

void ReportContext::NewPage() const {
  assert(HasSheets() && "only an output with sheets ejects pages");
  if (output_) output_->NewPage();
}

void ReportContext::BeginPageHeader() {
  BeginSection([this] {
    if (HasSheets()) NewPage();
  });
}

void ReportContext::EndSection() {
  if (HasSheets()) {
    NewPage();
  } else {
    // Only here; a later page header without sheets writes no separator.
    SectionSeparator();
  }
}

void ReportContext::SectionSeparator() {
  EndLine();
  WriteRun(static_cast<char>(0xCD), 80);
  EndLine();
  EndLine();
}
