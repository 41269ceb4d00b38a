// Draws laid-out report pages into a PDF with cairo: one PDF page a sheet, the 66 lines filling
// the page between half-inch margins and the 80 columns, in the embedded monospaced font,
// standing centred across it. The text is drawn as text, so a PDF reader can search and copy it.
//
// The document says what it is (its title and the program that made it) and when it was made:
// the time given by the environment setting SOURCE_DATE_EPOCH (seconds since 1970, UTC), so
// that the same pages give the same bytes, or else the time of drawing.
#pragma once

#include <string>

#include "pdf/pdf_metadata.h"
#include "pdf/report_pages.h"

enum class PaperSize { Letter, A4 };

struct PaperDimensions {
  double width = 0;  // in points (1/72 inch)
  double height = 0;
};
inline PaperDimensions DimensionsOf(PaperSize paper) {
  if (paper == PaperSize::A4) return {595.2756, 841.8898};  // 210 x 297 mm
  return {612, 792};                                        // 8.5 x 11 in
}

// Appends the PDF of the pages to pdf. False, with error saying why, when the font or the
// PDF library is missing or cairo fails; pdf is then left as it was.
bool DrawReportPdf(const ReportPages& pages, PaperSize paper, const PdfMetadata& metadata,
                   std::string& pdf, std::string& error);
