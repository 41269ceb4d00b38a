#include "pdf/pdf_document.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <memory>

#include "pdf/report_font.h"

namespace {

constexpr double kMargin = 36;  // half an inch on every side

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};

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
  cairo_set_font_size(cr, 1);
  cairo_text_extents_t glyph;
  cairo_text_extents(cr, "M", &glyph);
  cairo_font_extents_t font;
  cairo_font_extents(cr, &font);
  PageGeometry g;
  g.linePitch = (page.height - 2 * kMargin) / kReportPageLines;
  const double columnWidth = (page.width - 2 * kMargin) / kReportPageColumns;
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
  std::string out;
  std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
      cairo_pdf_surface_create_for_stream(AppendBytes, &out, page.width, page.height));
  std::unique_ptr<cairo_t, ContextDeleter> cr(cairo_create(surface.get()));
  if (!metadata.title.empty())
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, metadata.title.c_str());
  if (!metadata.creator.empty())
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR,
                                   metadata.creator.c_str());
  if (const auto epoch = SourceDateEpoch()) {
    const std::string date = PdfDateOf(*epoch);
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATE_DATE, date.c_str());
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_MOD_DATE, date.c_str());
  }

  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_set_font_options(cr.get(), options);
  cairo_font_options_destroy(options);
  cairo_set_font_face(cr.get(), font.face());
  const PageGeometry g = Measure(cr.get(), page);
  cairo_set_font_size(cr.get(), g.fontSize);
  cairo_set_source_rgb(cr.get(), 0, 0, 0);

  for (const auto& lines : pages.pages) {
    for (std::size_t k = 0; k < lines.size(); ++k) {
      if (lines[k].empty()) continue;
      cairo_move_to(cr.get(), g.left, g.firstBaseline + static_cast<double>(k) * g.linePitch);
      cairo_show_text(cr.get(), lines[k].c_str());
    }
    cairo_show_page(cr.get());
  }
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
