#include "tools/csv.h"

bool ParseCsv(std::string_view text, std::vector<CsvRow>& rows, CsvError& error) {
  rows.clear();
  std::size_t line = 1;
  std::size_t i = 0;
  const std::size_t n = text.size();
  // Rows made of one empty line each; those at the very end are dropped afterwards.
  std::size_t trailingEmpty = 0;
  while (i < n) {
    CsvRow row;
    row.line = line;
    bool emptyLine = true;
    for (;;) {
      std::string field;
      if (i < n && text[i] == '"') {
        emptyLine = false;
        const std::size_t openLine = line;
        ++i;
        for (;;) {
          if (i >= n) {
            error = {openLine, "unterminated quoted field"};
            return false;
          }
          const char c = text[i];
          if (c == '"') {
            if (i + 1 < n && text[i + 1] == '"') {
              field.push_back('"');
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          if (c == '\n') ++line;
          field.push_back(c);
          ++i;
        }
        if (i < n && text[i] != ',' && text[i] != '\n' &&
            !(text[i] == '\r' && i + 1 < n && text[i + 1] == '\n') &&
            !(text[i] == '\r' && i + 1 == n)) {
          error = {line, "unexpected character after a closing quote"};
          return false;
        }
      } else {
        while (i < n && text[i] != ',' && text[i] != '\n') {
          if (text[i] == '\r' && (i + 1 == n || text[i + 1] == '\n')) break;
          if (text[i] == '"') {
            error = {line, "quote inside an unquoted field"};
            return false;
          }
          field.push_back(text[i]);
          ++i;
        }
        if (!field.empty()) emptyLine = false;
      }
      row.fields.push_back(std::move(field));
      if (i < n && text[i] == ',') {
        emptyLine = false;
        ++i;
        continue;
      }
      // End of the record: CRLF, LF, a lone CR at the very end, or the end of the text.
      if (i < n && text[i] == '\r') ++i;
      if (i < n && text[i] == '\n') {
        ++i;
        ++line;
      }
      break;
    }
    trailingEmpty = emptyLine ? trailingEmpty + 1 : 0;
    rows.push_back(std::move(row));
  }
  rows.resize(rows.size() - trailingEmpty);
  return true;
}

std::string CsvField(std::string_view value) {
  if (value.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(value);
  std::string out;
  out.reserve(value.size() + 2);
  out.push_back('"');
  for (const char c : value) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

void AppendCsvRow(std::string& out, const std::vector<std::string>& fields) {
  if (fields.size() == 1 && fields[0].empty()) {
    out += "\"\"\r\n";
    return;
  }
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i) out.push_back(',');
    out += CsvField(fields[i]);
  }
  out += "\r\n";
}
