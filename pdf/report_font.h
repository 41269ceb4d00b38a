// The font reports are drawn in: DejaVu Sans Mono, found through fontconfig and opened as a
// cairo font face, so that the PDF embeds it. A match that fontconfig makes with some other
// family (its fallback when the font is not installed) is refused, never drawn with.
#pragma once

#include <cairo.h>

#include <string>

inline constexpr const char kReportFontFamily[] = "DejaVu Sans Mono";

class ReportFont {
 public:
  ReportFont() = default;
  ReportFont(const ReportFont&) = delete;
  ReportFont& operator=(const ReportFont&) = delete;
  ~ReportFont();

  // Finds the font; on failure error says what is missing.
  bool Open(std::string& error);

  cairo_font_face_t* face() const { return face_; }

  // Draws cr's text in the font, unhinted, so that its metrics are the font's own.
  void UseIn(cairo_t* cr) const;
  const std::string& file() const { return file_; }

 private:
  void* match_ = nullptr;  // the fontconfig pattern of the font file, kept by the face
  cairo_font_face_t* face_ = nullptr;
  std::string file_;
};
