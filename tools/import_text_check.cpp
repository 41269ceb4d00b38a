/*
 * Scans an import value for control characters, byte by byte since the bytes of longer UTF-8
 * characters are all 0x80 or above, and separately for text that is nothing but blanks.
 */
#include "tools/import_text_check.h"

#include "engine/code_page.h"

std::size_t FindControlCharacter(std::string_view value) {
  for (std::size_t i = 0; i < value.size(); ++i) {
    const auto c = static_cast<unsigned char>(value[i]);
    if (c < 0x20 || c == 0x7F) return i;
  }
  return std::string_view::npos;
}

std::string ControlCharacterProblem(std::string_view field, unsigned char c) {
  return std::string(field) + " holds a control character (code " + std::to_string(c) +
         "); a value may not hold codes 0 to 31 or 127";
}

namespace {

bool IsBlank(char32_t c) {
  return c == U'\t' || c == U' ' || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
         c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

}  // namespace

bool IsBlankText(std::string_view value) {
  for (std::size_t at = 0; at < value.size();) {
    char32_t c = 0;
    if (!DecodeUtf8At(value, at, c) || !IsBlank(c)) return false;
    // Steps over the character just decoded by its length in UTF-8: U+00A0 takes 2 bytes, U+3000
    // takes 3.
    at += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
  }
  return true;
}
