/*
 * Sets laid-out report pages as text in a PDF, one sheet for each page. Measure derives the font
 * size and the line positions from the paper and the font, and DrawReportPdf applies them to every
 * line. The font has to be in use before measuring, and the PDF reaches the caller only if cairo
 * reports no error.
 */
#include "pdf/pdf_document.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <memory>

#include "pdf/cairo_output.h"
#include "pdf/report_font.h"

namespace {

constexpr double kMargin = 36;  // half an inch on every side

// Where the lines go: the font size and the first baseline and column.
struct PageGeometry {
  double fontSize = 0;
  double left = 0;
  double firstBaseline = 0;
  double linePitch = 0;
};

// The largest font size at which 80 columns fit between the side margins and a line is no
// taller than the pitch that puts 66 lines between the top and bottom margins.
PageGeometry Measure(cairo_t* cr, PaperDimensions page) {
  // At size 1 the extents are factors that can be multiplied by any font size. The caller has to
  // set the real size afterwards.
  cairo_set_font_size(cr, 1);
  cairo_text_extents_t glyph;
  cairo_text_extents(cr, "M", &glyph);
  cairo_font_extents_t font;
  cairo_font_extents(cr, &font);
  PageGeometry g;
  g.linePitch = (page.height - 2 * kMargin) / kReportPageLines;
  const double columnWidth = (page.width - 2 * kMargin) / kReportPageColumns;
  // Which limit wins depends on the paper. With an advance of 0.6, Letter allows 11.25 points by
  // width but 10.9 by pitch, so the pitch decides; A4 allows 10.9 by width and 11.7 by pitch, so
  // the width does.
  g.fontSize = std::min(columnWidth / glyph.x_advance, g.linePitch);
  const double textWidth = kReportPageColumns * glyph.x_advance * g.fontSize;
  g.left = (page.width - textWidth) / 2;
  const double height = (font.ascent + font.descent) * g.fontSize;
  g.firstBaseline = kMargin + (g.linePitch - height) / 2 + font.ascent * g.fontSize;
  return g;
}

}  // namespace

bool DrawReportPdf(const ReportPages& pages, PaperSize paper, const PdfMetadata& metadata,
                   std::string& pdf, std::string& error) {
  ReportFont font;
  if (!font.Open(error)) return false;
  const PaperDimensions page = DimensionsOf(paper);
  // Must outlive the surface, which writes into it until it is finished.
  std::string out;
  std::unique_ptr<cairo_surface_t, CairoSurfaceDeleter> surface(
      cairo_pdf_surface_create_for_stream(AppendCairoBytes, &out, page.width, page.height));
  std::unique_ptr<cairo_t, CairoContextDeleter> cr(cairo_create(surface.get()));
  SetPdfMetadata(surface.get(), metadata);

  font.UseIn(cr.get());
  const PageGeometry g = Measure(cr.get(), page);
  cairo_set_font_size(cr.get(), g.fontSize);
  cairo_set_source_rgb(cr.get(), 0, 0, 0);

  for (const auto& lines : pages.pages) {
    for (std::size_t k = 0; k < lines.size(); ++k) {
      // An empty line draws nothing but still counts in k, so the lines after it keep their
      // places.
      if (lines[k].empty()) continue;
      cairo_move_to(cr.get(), g.left, g.firstBaseline + static_cast<double>(k) * g.linePitch);
      cairo_show_text(cr.get(), lines[k].c_str());
    }
    cairo_show_page(cr.get());
  }
  // The context keeps its first error, so this one check covers every page; finishing the surface
  // then writes the rest and can fail on its own.
  const cairo_status_t drawn = cairo_status(cr.get());
  cr.reset();
  cairo_surface_finish(surface.get());
  const cairo_status_t finished = cairo_surface_status(surface.get());
  surface.reset();
  if (drawn != CAIRO_STATUS_SUCCESS || finished != CAIRO_STATUS_SUCCESS) {
    error = std::string("cairo could not make the PDF: ") +
            cairo_status_to_string(drawn != CAIRO_STATUS_SUCCESS ? drawn : finished);
    return false;
  }
  pdf += out;
  return true;
}
