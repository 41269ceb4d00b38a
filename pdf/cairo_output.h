// What every drawing with cairo here shares: owners of its surface and context, and the
// stream that collects what a surface writes into a string.
#pragma once

#include <cairo-pdf.h>
#include <cairo.h>

#include <string>

#include "pdf/pdf_metadata.h"

struct CairoSurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct CairoContextDeleter {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};

// A cairo write function: closure is the std::string the bytes are appended to.
inline cairo_status_t AppendCairoBytes(void* closure, const unsigned char* data,
                                       unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// Gives a PDF surface the document's title and creator, and, when SOURCE_DATE_EPOCH is set,
// its dates (so that the same document gives the same bytes).
inline void SetPdfMetadata(cairo_surface_t* surface, const PdfMetadata& metadata) {
  if (!metadata.title.empty())
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, metadata.title.c_str());
  if (!metadata.creator.empty())
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, metadata.creator.c_str());
  if (const auto epoch = SourceDateEpoch()) {
    const std::string date = PdfDateOf(*epoch);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, date.c_str());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_MOD_DATE, date.c_str());
  }
}
