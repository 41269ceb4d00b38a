/*
 * Asks fontconfig for the report font, accepts the answer only if it is that very family with a
 * readable file, and wraps it in a cairo font face. Open must succeed before UseIn puts the face
 * on a drawing context. The object owns both the pattern and the face until it is destroyed.
 */
#include "pdf/report_font.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <cstring>

namespace {

FcPattern* AsPattern(void* p) {
  return static_cast<FcPattern*>(p);
}

}  // namespace

// Either member may still be null when Open was not called or failed early.
ReportFont::~ReportFont() {
  if (face_) cairo_font_face_destroy(face_);
  if (match_) FcPatternDestroy(AsPattern(match_));
}

bool ReportFont::Open(std::string& error) {
  const std::string missing = std::string("the font ") + kReportFontFamily +
                              " is not installed (Debian package fonts-dejavu-core)";
  if (!FcInit()) {
    error = "fontconfig cannot read its configuration, so the font " +
            std::string(kReportFontFamily) + " cannot be found";
    return false;
  }
  FcPattern* wanted = FcPatternCreate();
  if (!wanted) {
    error = "out of memory looking for the font";
    return false;
  }
  FcPatternAddString(wanted, FC_FAMILY, reinterpret_cast<const FcChar8*>(kReportFontFamily));
  FcPatternAddInteger(wanted, FC_WEIGHT, FC_WEIGHT_REGULAR);
  FcPatternAddInteger(wanted, FC_SLANT, FC_SLANT_ROMAN);
  // FcFontMatch expects both substitutions, the configuration's and then the defaults, to have
  // been made on the pattern.
  FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
  FcDefaultSubstitute(wanted);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, wanted, &result);
  FcPatternDestroy(wanted);
  if (!match) {
    error = missing;
    return false;
  }
  // Stored before the checks, so the destructor frees it when one of them fails.
  match_ = match;
  FcChar8* family = nullptr;
  FcChar8* file = nullptr;
  // fontconfig answers with its nearest font whatever is installed: only the family itself
  // will do, and its file must be there.
  bool found = false;
  // A font can carry several family names; one exact match is enough.
  for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &family) == FcResultMatch; ++i)
    if (std::strcmp(reinterpret_cast<const char*>(family), kReportFontFamily) == 0) found = true;
  if (!found || FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch ||
      access(reinterpret_cast<const char*>(file), R_OK) != 0) {
    error = missing;
    return false;
  }
  // Copied, because the string belongs to the pattern.
  file_ = reinterpret_cast<const char*>(file);
  face_ = cairo_ft_font_face_create_for_pattern(match);
  // cairo reports failure through the face's status, not by a null pointer.
  if (cairo_font_face_status(face_) != CAIRO_STATUS_SUCCESS) {
    error = "cairo cannot open the font " + file_ + ": " +
            cairo_status_to_string(cairo_font_face_status(face_));
    return false;
  }
  return true;
}

// Sets no size; that is left to the caller. With metrics hinting off, advances are not rounded to
// whole device units.
void ReportFont::UseIn(cairo_t* cr) const {
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
  cairo_set_font_face(cr, face_);
}
