// DrawReportPdf in a build made without cairo: every PDF is refused with a message that says
// what the build lacks.
#include "pdf/pdf_availability.h"
#include "pdf/pdf_document.h"

bool DrawReportPdf(const ReportPages&, PaperSize, const PdfMetadata&, std::string&,
                   std::string& error) {
  if (kDrawingMissing.empty())
    error =
        "this build has no PDF output: the cairo library (Debian package libcairo2-dev) was "
        "missing when it was built";
  else
    error = "PDF output is " + std::string(kDrawingMissing);
  return false;
}
