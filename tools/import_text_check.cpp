#include "tools/import_text_check.h"

std::size_t FindControlCharacter(std::string_view value) {
  for (std::size_t i = 0; i < value.size(); ++i) {
    const auto c = static_cast<unsigned char>(value[i]);
    if (c < 0x20 || c == 0x7F) return i;
  }
  return std::string_view::npos;
}

bool CheckNoControlCharacter(std::string_view value, std::string_view field, std::string& why) {
  const std::size_t at = FindControlCharacter(value);
  if (at == std::string_view::npos) return true;
  why = std::string(field) + " holds a control character (code " +
        std::to_string(static_cast<unsigned char>(value[at])) +
        "); a value may not hold codes 0 to 31 or 127";
  return false;
}
