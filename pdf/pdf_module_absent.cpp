// The report programs' side of the PDF writer in a build that has none: every PDF is refused
// with the words that say so (the programs refuse --to pdf before they begin, so this is the
// guard behind that).
#include "pdf/pdf_availability.h"
#include "pdf/pdf_module.h"

ReportPdfResult WriteReportPdfThroughModule(std::string_view, const ReportPdfOptions&, int,
                                            const std::string&) {
  ReportPdfResult result;
  result.status = ReportPdfStatus::NoPdfOutput;
  result.message = DrawingRefusal("PDF");
  return result;
}
