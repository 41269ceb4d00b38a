#include "tools/import_text_check.h"

std::size_t FindControlCharacter(std::string_view value) {
  for (std::size_t i = 0; i < value.size(); ++i) {
    const auto c = static_cast<unsigned char>(value[i]);
    if (c < 0x20 || c == 0x7F) return i;
  }
  return std::string_view::npos;
}

bool CheckNoControlCharacters(const std::vector<CsvRow>& rows, std::string_view csvName,
                              std::string& error) {
  for (std::size_t r = 1; r < rows.size(); ++r) {
    const std::vector<std::string>& values = rows[r].fields;
    for (std::size_t i = 0; i < values.size(); ++i) {
      const std::size_t at = FindControlCharacter(values[i]);
      if (at == std::string_view::npos) continue;
      const std::string field = i < rows[0].fields.size() ? "field \"" + rows[0].fields[i] + "\""
                                                          : "field " + std::to_string(i + 1);
      error = std::string(csvName) + ", line " + std::to_string(rows[r].line) + ": " + field +
              " holds a control character (code " +
              std::to_string(static_cast<unsigned char>(values[i][at])) +
              "); a value may not hold codes 0 to 31 or 127";
      return false;
    }
  }
  return true;
}
