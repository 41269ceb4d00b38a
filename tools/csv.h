// CSV text in and out, as RFC 4180 has it: fields separated by commas, a field that holds a
// comma, a quote or a line break enclosed in double quotes with its quotes doubled, records
// ending in CRLF (LF or CR alone is accepted on input). The text is UTF-8; on input a byte order
// mark before the first field is no part of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct CsvRow {
  std::vector<std::string> fields;
  std::size_t line = 0;         // the line of the file on which the row begins, from 1
  std::size_t extraFields = 0;  // fields past the reader's limit: counted, not kept
  // 1 + the number of the first field longer than the reader's limit (kept cut to that
  // length); 0 when there is none.
  std::size_t overlongField = 0;

  std::size_t FieldCount() const { return fields.size() + extraFields; }
};

struct CsvError {
  std::size_t line = 0;  // 0 when the error is no line's (the file could not be read)
  std::string message;
  // The character met after a closing quote where the separator or the line's end was due
  // (which may tell that the file has another separator); 0 for any other error.
  char afterQuote = 0;
};

// Where CSV text comes from: fills up to n bytes at buffer and gives how many it put there;
// 0 at the end of the text, -1 when it cannot be read (errno tells why).
using CsvInput = std::function<std::ptrdiff_t(char* buffer, std::size_t n)>;

// The text itself as input (it must outlive the input).
CsvInput CsvTextInput(std::string_view text);
// A file descriptor as input, read to its end (not closed).
CsvInput CsvFileInput(int fd);

// Reads rows one at a time, holding one buffer of the text and one row, whatever the size of
// the text. Fails on an unterminated quoted field, on characters after a closing quote other
// than the separator or the line end, on a quote inside an unquoted field, and on a file in
// UTF-16. An empty line stands for a row of one empty field, except at the end of the text,
// where empty lines are ignored.
class CsvReader {
 public:
  // separator: the character between fields; not a quote, CR, LF or NUL.
  explicit CsvReader(CsvInput input, char separator = ',');

  // Fields kept of each row from now on; those past it are counted (CsvRow::extraFields).
  void SetMaxFields(std::size_t n) { maxFields_ = n; }
  // Bytes of a field kept from now on; a longer one is cut and marked (CsvRow::overlongField).
  void SetMaxFieldBytes(std::size_t n) { maxFieldBytes_ = n; }

  // The next row into row (its strings are reused). False at the end of the text, with
  // error.message empty, or on malformed text or a failed read, with error saying which.
  bool Next(CsvRow& row, CsvError& error);

 private:
  bool Fill();
  bool Start(CsvError& error);
  bool ParseRow(CsvRow& row, bool& emptyLine, CsvError& error);
  bool ReadFailed(CsvError& error);
  static void MakeEmptyRow(CsvRow& row, std::size_t line);

  CsvInput input_;
  char separator_;
  std::size_t maxFields_ = static_cast<std::size_t>(-1);
  std::size_t maxFieldBytes_ = static_cast<std::size_t>(-1);
  std::vector<char> buffer_;
  std::size_t pos_ = 0, end_ = 0;
  bool started_ = false, atEnd_ = false;
  int readErrno_ = 0;
  std::size_t line_ = 1;
  // Empty lines met and not given yet (given only when a row follows them), and the row after
  // them, held while they are given.
  std::size_t pendingEmpty_ = 0, givingEmpty_ = 0, emptyLine_ = 0;
  bool holding_ = false;
  CsvRow held_;
};

// Splits text into rows with a CsvReader.
bool ParseCsv(std::string_view text, std::vector<CsvRow>& rows, CsvError& error);

// Whether the value has to be quoted in a CSV line.
inline bool CsvNeedsQuotes(std::string_view value) {
  for (const char c : value)
    if (c == ',' || c == '"' || c == '\r' || c == '\n') return true;
  return false;
}
// Appends the value as it goes into a CSV line: quoted when it has to be.
void AppendCsvField(std::string& out, std::string_view value);
// The value as it goes into a CSV line.
std::string CsvField(std::string_view value);

// Appends one record and its CRLF. A record of a single empty field is written as "" so
// that it cannot be taken for an empty line.
void AppendCsvRow(std::string& out, const std::vector<std::string>& fields);
