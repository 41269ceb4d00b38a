/*
 * Scans a value byte by byte for control characters and words the refusal.
 */
#include "tools/import_text_check.h"

std::size_t FindControlCharacter(std::string_view value) {
  for (std::size_t i = 0; i < value.size(); ++i) {
    // Where char is signed, bytes from 0x80 up would be negative without the cast and count as
    // below 0x20.
    const auto c = static_cast<unsigned char>(value[i]);
    if (c < 0x20 || c == 0x7F) return i;
  }
  return std::string_view::npos;
}

std::string ControlCharacterProblem(std::string_view field, unsigned char c) {
  return std::string(field) + " holds a control character (code " + std::to_string(c) +
         "); a value may not hold codes 0 to 31 or 127";
}
