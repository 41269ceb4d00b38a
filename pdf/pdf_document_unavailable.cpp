// DrawReportPdf in a build made without cairo: every PDF is refused with a message that says
// what the build lacks.
#include "pdf/pdf_availability.h"
#include "pdf/pdf_document.h"

bool DrawReportPdf(const ReportPages&, PaperSize, const PdfMetadata&, std::string&,
                   std::string& error) {
  error = DrawingRefusal("PDF");
  return false;
}
