// CSV text in and out, as RFC 4180 has it: fields separated by commas, a field that holds a
// comma, a quote or a line break enclosed in double quotes with its quotes doubled, records
// ending in CRLF (LF alone is accepted on input).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct CsvRow {
  std::vector<std::string> fields;
  std::size_t line = 0;  // the line of the file on which the row begins, from 1
};

struct CsvError {
  std::size_t line = 0;
  std::string message;
};

// Splits text into rows. Fails on an unterminated quoted field and on characters after a
// closing quote other than a comma or the line end. An empty line stands for a row of one
// empty field, except at the end of the text, where empty lines are ignored.
bool ParseCsv(std::string_view text, std::vector<CsvRow>& rows, CsvError& error);

// The value as it goes into a CSV line: quoted when it has to be.
std::string CsvField(std::string_view value);

// Appends one record and its CRLF. A record of a single empty field is written as "" so
// that it cannot be taken for an empty line.
void AppendCsvRow(std::string& out, const std::vector<std::string>& fields);
