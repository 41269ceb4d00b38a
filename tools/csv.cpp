/*
 * Turns CSV text into rows through one reused buffer, and rows back into CSV text. Next asks
 * ParseRow for one record at a time, and ParseRow calls Fill wherever it may have run out of
 * bytes, so a record can span many buffers. Fill gives false both at the end and on a failed read;
 * ReadFailed then tells the two apart. Next also holds back empty lines until a later row shows
 * that they are not at the end.
 */
#include "tools/csv.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/file_descriptor.h"

namespace {

constexpr std::size_t kBufferBytes = 256 * 1024;

}  // namespace

CsvInput CsvTextInput(std::string_view text) {
  // The position lives in the function object, so each call goes on where the last one stopped.
  // Once at equals the text's size, take is 0, which means the end.
  return [text, at = std::size_t{0}](char* buffer, std::size_t n) mutable -> std::ptrdiff_t {
    const std::size_t take = std::min(n, text.size() - at);
    std::memcpy(buffer, text.data() + at, take);
    at += take;
    return static_cast<std::ptrdiff_t>(take);
  };
}

CsvInput CsvFileInput(int fd) {
  return [fd](char* buffer, std::size_t n) -> std::ptrdiff_t {
    std::size_t got = 0;
    return ReadAll(fd, buffer, n, got) ? static_cast<std::ptrdiff_t>(got) : -1;
  };
}

CsvReader::CsvReader(CsvInput input, char separator)
    : input_(std::move(input)), separator_(separator), buffer_(kBufferBytes) {}

// Makes pos_ < end_ true by reading on when the buffer is used up; false at the end of the
// text or when the read fails (readErrno_ then set).
bool CsvReader::Fill() {
  // A refill overwrites the buffer from its start, so text still needed must be copied out before
  // the call.
  if (pos_ < end_) return true;
  if (atEnd_) return false;
  const std::ptrdiff_t got = input_(buffer_.data(), buffer_.size());
  if (got <= 0) {
    // A failure that leaves errno at 0 is stored as EIO, since a zero readErrno_ means that no
    // read failed.
    if (got < 0) readErrno_ = errno ? errno : EIO;
    atEnd_ = true;
    return false;
  }
  pos_ = 0;
  end_ = static_cast<std::size_t>(got);
  return true;
}

bool CsvReader::ReadFailed(CsvError& error) {
  if (readErrno_ == 0) return false;
  error = {0, std::string("cannot read the file: ") + std::strerror(readErrno_)};
  return true;
}

// The first bytes: a UTF-8 byte order mark is skipped; a file in UTF-16 is refused.
bool CsvReader::Start(CsvError& error) {
  started_ = true;
  // An input may give fewer bytes than asked for, so reading goes on behind end_ until the four
  // bytes that the checks below look at are there, or the text ends.
  while (end_ < 4 && !atEnd_) {
    const std::ptrdiff_t got = input_(buffer_.data() + end_, buffer_.size() - end_);
    if (got <= 0) {
      if (got < 0) readErrno_ = errno ? errno : EIO;
      atEnd_ = true;
    } else {
      end_ += static_cast<std::size_t>(got);
    }
  }
  if (ReadFailed(error)) return false;
  const auto* b = reinterpret_cast<const unsigned char*>(buffer_.data());
  // A byte order mark of UTF-16, or none but the zero bytes of ASCII in UTF-16 (which no
  // UTF-8 text has).
  const bool utf16 =
      (end_ >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF))) ||
      (end_ >= 4 && ((b[0] != 0 && b[1] == 0 && b[2] != 0 && b[3] == 0) ||
                     (b[0] == 0 && b[1] != 0 && b[2] == 0 && b[3] != 0)));
  // Without a mark, "a," in UTF-16 begins 61 00 2C 00 or 00 61 00 2C.
  if (utf16) {
    error = {1, "the file is in UTF-16; save it as CSV in UTF-8"};
    return false;
  }
  if (end_ >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) pos_ = 3;
  return true;
}

void CsvReader::MakeEmptyRow(CsvRow& row, std::size_t line) {
  row.fields.resize(1);
  row.fields[0].clear();
  row.line = line;
  row.extraFields = 0;
  row.overlongField = 0;
}

// Reads one record, which may span several lines, and leaves pos_ after its line end. The caller
// must have seen Fill succeed: at the end of the text this would give a row of one empty field.
// emptyLine stays true only for a line with nothing on it; a line holding just "" is a row.
bool CsvReader::ParseRow(CsvRow& row, bool& emptyLine, CsvError& error) {
  row.line = line_;
  row.extraFields = 0;
  row.overlongField = 0;
  emptyLine = true;
  std::size_t used = 0;
  const char sep = separator_;
  for (;;) {
    std::string* field = nullptr;
    // Past the limit field stays null, but the text is still scanned, so that quotes and line
    // breaks are followed and the record ends in the right place.
    if (used < maxFields_) {
      if (used == row.fields.size()) row.fields.emplace_back();
      field = &row.fields[used];
      field->clear();
    }
    bool cut = false;
    auto append = [&](const char* p, std::size_t n) {
      if (field == nullptr) return;
      // The field never grows past the limit, so this cannot wrap. With a limit of 5, "abcdefg" is
      // kept as "abcde". The cut counts bytes and may split a UTF-8 character.
      const std::size_t room = maxFieldBytes_ - field->size();
      if (n > room) {
        cut = true;
        n = room;
      }
      field->append(p, n);
    };
    if (Fill() && buffer_[pos_] == '"') {
      emptyLine = false;
      // Kept for the error message: by the time the missing quote is noticed, line_ may be far
      // below the field's start.
      const std::size_t openLine = line_;
      ++pos_;
      for (;;) {
        if (!Fill()) {
          if (ReadFailed(error)) return false;
          error = {openLine, "unterminated quoted field"};
          return false;
        }
        const char* p = buffer_.data() + pos_;
        const char* e = buffer_.data() + end_;
        const char* q = p;
        while (q < e && *q != '"' && *q != '\n') ++q;
        append(p, static_cast<std::size_t>(q - p));
        pos_ = static_cast<std::size_t>(q - buffer_.data());
        // The buffer ran out inside the quotes; what it held is already appended, and the next
        // turn refills it.
        if (q == e) continue;
        ++pos_;
        // Line breaks in quotes belong to the field, and each LF counts as a line. A CR goes in
        // with the ordinary text.
        if (*q == '\n') {
          ++line_;
          append("\n", 1);
          continue;
        }
        // Fill comes first because the second quote may be in the next buffer. "a""b" gives a"b.
        if (Fill() && buffer_[pos_] == '"') {  // a doubled quote
          append("\"", 1);
          ++pos_;
          continue;
        }
        break;  // the closing quote
      }
      if (Fill()) {
        const char c = buffer_[pos_];
        if (c != sep && c != '\n' && c != '\r') {
          error = {line_, "unexpected character after a closing quote", c};
          return false;
        }
      }
    } else {
      bool any = false;
      while (Fill()) {
        const char* p = buffer_.data() + pos_;
        const char* e = buffer_.data() + end_;
        const char* q = p;
        while (q < e && *q != sep && *q != '\n' && *q != '\r' && *q != '"') ++q;
        if (q > p) any = true;
        append(p, static_cast<std::size_t>(q - p));
        pos_ = static_cast<std::size_t>(q - buffer_.data());
        if (q == e) continue;
        if (*q == '"') {
          error = {line_, "quote inside an unquoted field"};
          return false;
        }
        break;
      }
      if (any) emptyLine = false;
    }
    if (ReadFailed(error)) return false;
    if (field != nullptr) {
      ++used;
      // used has been raised already, so the number counts from 1: a cut in the second field gives
      // 2.
      if (cut && row.overlongField == 0) row.overlongField = used;
    } else {
      ++row.extraFields;
    }
    // A separator promises another field, even at the end of the text: "a," gives "a" and an empty
    // field.
    if (Fill() && buffer_[pos_] == sep) {
      emptyLine = false;
      ++pos_;
      continue;
    }
    // The end of the record: CR LF, LF, CR alone (as old Macintosh files end their lines), or
    // the end of the text.
    if (Fill() && (buffer_[pos_] == '\r' || buffer_[pos_] == '\n')) {
      // CR LF is taken as one line end, so line_ rises once. The LF may need a refill.
      if (buffer_[pos_++] == '\r' && Fill() && buffer_[pos_] == '\n') ++pos_;
      ++line_;
    }
    if (ReadFailed(error)) return false;
    break;
  }
  row.fields.resize(used);
  return true;
}

bool CsvReader::Next(CsvRow& row, CsvError& error) {
  error = {};
  if (!started_ && !Start(error)) return false;
  // The order matters: the counted empty lines come out before the row held behind them.
  if (givingEmpty_ > 0) {
    MakeEmptyRow(row, emptyLine_++);
    --givingEmpty_;
    return true;
  }
  if (holding_) {
    std::swap(row, held_);
    holding_ = false;
    return true;
  }
  for (;;) {
    if (!Fill()) {
      // Sets error only after a failed read; at a plain end the message stays empty, which is how
      // callers tell the two apart.
      ReadFailed(error);
      return false;  // empty lines at the end are no rows
    }
    bool empty = false;
    if (!ParseRow(row, empty, error)) return false;
    if (empty) {
      if (pendingEmpty_++ == 0) emptyLine_ = row.line;
      continue;
    }
    if (pendingEmpty_ == 0) return true;
    // The empty lines before this row are rows of one empty field each: they come first.
    std::swap(row, held_);
    holding_ = true;
    givingEmpty_ = pendingEmpty_ - 1;
    pendingEmpty_ = 0;
    MakeEmptyRow(row, emptyLine_++);
    return true;
  }
}

// On an error, rows keeps those read before it.
bool ParseCsv(std::string_view text, std::vector<CsvRow>& rows, CsvError& error) {
  rows.clear();
  CsvReader reader(CsvTextInput(text));
  CsvRow row;
  while (reader.Next(row, error)) rows.push_back(row);
  return error.message.empty();
}

void AppendCsvField(std::string& out, std::string_view value) {
  if (!CsvNeedsQuotes(value)) {
    out.append(value);
    return;
  }
  out.push_back('"');
  for (std::size_t at = 0;;) {
    const std::size_t quote = value.find('"', at);
    if (quote == std::string_view::npos) {
      out.append(value.substr(at));
      break;
    }
    // Copies up to and including the quote, and the push after it adds the second: a"b becomes
    // "a""b".
    out.append(value.substr(at, quote + 1 - at));
    out.push_back('"');  // doubled
    at = quote + 1;
  }
  out.push_back('"');
}

std::string CsvField(std::string_view value) {
  std::string out;
  AppendCsvField(out, value);
  return out;
}

void AppendCsvRow(std::string& out, const std::vector<std::string>& fields) {
  if (fields.size() == 1 && fields[0].empty()) {
    out += "\"\"\r\n";
    return;
  }
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i) out.push_back(',');
    AppendCsvField(out, fields[i]);
  }
  out += "\r\n";
}
