// CSV into a table: a new one, one replaced, or one updated record by record.
//
// The rows are taken one at a time and turned into records at once, so that a fault is found
// at its line and the table's capacity is checked as the rows come; what is held is the
// records themselves (or, for a table whose text fields grow with the values, the values
// packed), then the order of their keys. The table is written block by block beside its
// place (TableWriter), an updated one merged with the records it holds as they are read.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "base/ascii.h"
#include "base/current_folder.h"
#include "base/path_parts.h"
#include "engine/code_page.h"
#include "engine/file_io.h"
#include "engine/table_file.h"
#include "engine/table_reader.h"
#include "engine/table_writer.h"
#include "tools/csv.h"
#include "tools/import_text_check.h"
#include "tools/school_tables_build.h"
#include "tools/school_tables_commands.h"
#include "tools/school_tables_files.h"

namespace {

// Bytes of a value kept from the file: far more than the longest text a field holds (255
// characters of up to 4 bytes each in UTF-8), so that one longer is told by its length.
constexpr std::size_t kMaxValueBytes = 64 * 1024;

// Where the code page the texts go into came from, for the message about a character it lacks.
enum class CodePageFrom { kOption, kSetting, kTable, kSchool };

std::string FieldCount(std::size_t n) {
  return std::to_string(n) + (n == 1 ? " field" : " fields");
}

std::string Where(std::string_view csvName, std::size_t line) {
  return std::string(csvName) + ", line " + std::to_string(line) + ": ";
}

std::string Hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

// A character shown in a message: itself and its code point, or the code point alone for one
// that would not show as itself (a control, a mark that joins the one before, a direction or
// other format character).
std::string ShowCharacter(std::string_view utf8, std::size_t at) {
  char32_t c = 0;
  if (!DecodeUtf8At(utf8, at, c)) return "byte 0x" + Hex(static_cast<unsigned char>(utf8[at]), 2);
  const std::string code = "U+" + Hex(static_cast<unsigned>(c), c > 0xFFFF ? 6 : 4);
  const bool hidden = c < 0xA0 || c == 0xAD || (c >= 0x300 && c <= 0x36F) ||
                      (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) ||
                      (c >= 0x2060 && c <= 0x206F) || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF ||
                      (c >= 0xFFF0 && c <= 0xFFFF) || c >= 0xE0000;
  if (hidden) return code;
  std::size_t length = 1;
  while (at + length < utf8.size() &&
         (static_cast<unsigned char>(utf8[at + length]) & 0xC0) == 0x80)
    ++length;
  return "\"" + std::string(utf8.substr(at, length)) + "\" (" + code + ")";
}

// The part of a message that says which code page lacks a character.
std::string CodePageNamed(std::uint16_t codePage, CodePageFrom from) {
  const std::string cp = "code page " + std::to_string(codePage);
  switch (from) {
    case CodePageFrom::kOption:
      return cp + ", which --code-page names";
    case CodePageFrom::kSetting:
      return cp + ", which SCHOOL_CODE_PAGE names";
    case CodePageFrom::kTable:
      return cp + ", the table's";
    case CodePageFrom::kSchool:
      break;
  }
  return cp + ", the school's (--code-page N writes another)";
}

// Texts of the CSV into the table's code page, every character or none.
class TextInto {
 public:
  TextInto(std::uint16_t codePage, CodePageFrom from) : encoder_(codePage), from_(from) {}
  std::uint16_t CodePage() const { return encoder_.CodePage(); }

  // Converts utf8 into out; false with what it lacks in why.
  bool Convert(std::string_view utf8, std::string& out, std::string& why) const {
    out.clear();
    std::size_t at = 0;
    if (encoder_.Append(utf8, out, at)) return true;
    char32_t c = 0;
    if (!DecodeUtf8At(utf8, at, c)) {
      why = ShowCharacter(utf8, at) + " is not UTF-8 (save the file as UTF-8)";
      return false;
    }
    why = ShowCharacter(utf8, at) + " is not in " + CodePageNamed(CodePage(), from_);
    return false;
  }

 private:
  Utf8Encoder encoder_;
  CodePageFrom from_;
};

// Records of one size, appended blank one after another, kept in chunks so that the store
// grows without moving what it holds.
class RecordStore {
 public:
  explicit RecordStore(std::size_t recordSize)
      : recordSize_(recordSize), perChunk_(std::max<std::size_t>(1, kChunkBytes / recordSize)) {}

  std::size_t Count() const { return count_; }
  std::uint8_t* Append() {
    // A chunk is cleared a record at a time, so that memory is taken as the records come.
    if (count_ == chunks_.size() * perChunk_)
      chunks_.push_back(std::unique_ptr<std::uint8_t[]>(new std::uint8_t[perChunk_ * recordSize_]));
    std::uint8_t* record = Record(count_++);
    std::memset(record, 0, recordSize_);
    return record;
  }
  std::uint8_t* Record(std::size_t i) const {
    return chunks_[i / perChunk_].get() + (i % perChunk_) * recordSize_;
  }

 private:
  static constexpr std::size_t kChunkBytes = 1 << 20;
  std::size_t recordSize_, perChunk_;
  std::size_t count_ = 0;
  std::vector<std::unique_ptr<std::uint8_t[]>> chunks_;
};

// Rows of texts packed one after another (each value a length byte and its bytes), for a
// table whose text fields are made as wide as their longest value once every row is in.
class PackedRows {
 public:
  void Add(const std::vector<std::string>& values) {
    std::size_t bytes = values.size();
    for (const auto& v : values) bytes += v.size();
    if (chunks_.empty() || chunks_.back().size() + bytes > chunks_.back().capacity()) {
      chunks_.emplace_back();
      chunks_.back().reserve(std::max(kChunkBytes, bytes));
    }
    std::string& chunk = chunks_.back();
    for (const auto& v : values) {
      chunk.push_back(static_cast<char>(v.size()));
      chunk.append(v);
    }
    ++count_;
  }
  std::size_t Count() const { return count_; }

  // Calls take(values) for each row in order, values reused.
  template <typename Take>
  bool ForEach(std::size_t fieldCount, Take take) const {
    std::vector<std::string_view> values(fieldCount);
    for (const auto& chunk : chunks_) {
      std::size_t at = 0;
      while (at < chunk.size()) {
        for (auto& v : values) {
          const auto length = static_cast<unsigned char>(chunk[at]);
          v = std::string_view(chunk).substr(at + 1, length);
          at += 1 + length;
        }
        if (!take(values)) return false;
      }
    }
    return true;
  }

 private:
  static constexpr std::size_t kChunkBytes = 1 << 20;
  std::vector<std::string> chunks_;
  std::size_t count_ = 0;
};

// What every import shares: the CSV, its columns, the texts' code page and the messages.
struct ImportRun {
  std::string_view csvName;
  std::string tableName;            // as named on the command line, without .DB
  std::vector<std::string> header;  // the first row, as in the file (UTF-8)
  std::vector<std::string> names;   // the same in the table's code page
  std::size_t headerLine = 1;
  std::size_t blankRows = 0;  // rows of blank fields passed over
  std::string error;

  // A fault of the file at a line (0: of the file as a whole), or of what is written.
  bool Fail(std::size_t line, const std::string& message) {
    error = line ? Where(csvName, line) + message : std::string(csvName) + ": " + message;
    return false;
  }
  bool FailPlain(const std::string& message) {
    error = message;
    return false;
  }
  std::string Column(std::size_t i) const { return "field \"" + header[i] + "\""; }
};

// The separators a spreadsheet writes, by name, and how the import is told to read a file of
// one: "the fields look separated by ;, which --separator ';' reads".
std::string SeparatorHint(char separator) {
  switch (separator) {
    case ';':
      return "the fields look separated by ;, which --separator ';' reads";
    case '\t':
      return "the fields look separated by tabs, which --separator tab reads";
    default:
      break;
  }
  return "the fields look separated by commas, which the import reads without --separator";
}

bool IsSpreadsheetSeparator(char c) {
  return c == ',' || c == ';' || c == '\t';
}

// A first row of one column that holds semicolons or tabs, read with commas: the file was
// meant to be read with the other separator.
bool CheckOneColumnHeader(ImportRun& run) {
  const std::string& only = run.header[0];
  const auto semicolons = std::count(only.begin(), only.end(), ';');
  const auto tabs = std::count(only.begin(), only.end(), '\t');
  if (semicolons == 0 && tabs == 0) return true;
  const bool semicolon = semicolons >= tabs;
  return run.Fail(run.headerLine, std::string("found one column, whose name holds ") +
                                      (semicolon ? "semicolons (;): " : "tabs: ") +
                                      SeparatorHint(semicolon ? ';' : '\t'));
}

// A first row of quoted names ("Student ID";"Name", as a spreadsheet quotes every text cell)
// whose closing quotes are followed by another separator than the one the file is read
// with: the file was meant to be read with that one.
bool FailQuotedHeader(ImportRun& run, const CsvError& error, char separator) {
  const char found = error.afterQuote;
  if (!IsSpreadsheetSeparator(found) || found == separator)
    return run.Fail(error.line, error.message);
  const std::string shown = found == '\t' ? "a tab" : std::string("\"") + found + "\"";
  const std::string expected = separator == '\t' ? "a tab" : std::string("\"") + separator + "\"";
  return run.Fail(error.line, "a quoted name is followed by " + shown + " where " + expected +
                                  " was due: " + SeparatorHint(found));
}

bool CheckHeader(ImportRun& run, const TextInto& text) {
  const std::size_t n = run.header.size();
  run.names.assign(n, std::string());
  for (std::size_t i = 0; i < n; ++i) {
    const std::string field = "field " + std::to_string(i + 1);
    std::string why;
    if (run.header[i].empty()) return run.Fail(run.headerLine, field + " has no name");
    if (run.header[i].find('\0') != std::string::npos)
      return run.Fail(run.headerLine, "the name of " + field + " holds a NUL character");
    const std::size_t control = FindControlCharacter(run.header[i]);
    if (control != std::string::npos)
      return run.Fail(run.headerLine,
                      "the name of " + field + " holds a control character (code " +
                          std::to_string(static_cast<unsigned char>(run.header[i][control])) + ")");
    if (!text.Convert(run.header[i], run.names[i], why))
      return run.Fail(run.headerLine, "the name of " + field + ": " + why);
    if (run.names[i].size() > kMaxFieldNameLength)
      return run.Fail(run.headerLine, "the name of " + field + " is longer than " +
                                          std::to_string(kMaxFieldNameLength) + " characters");
    for (std::size_t j = 0; j < i; ++j)
      if (EqualIgnoringAsciiCase(run.names[i], run.names[j]))
        return run.Fail(run.headerLine, field + " (\"" + run.header[i] +
                                            "\") has the name of field " + std::to_string(j + 1));
  }
  return true;
}

// Matches the columns to the fields of layout by name; columnOf receives, for each field, its
// column or npos. What a column names must be a field import can write.
bool MatchColumns(ImportRun& run, const TableData& layout, const std::string& layoutName,
                  std::vector<std::size_t>& columnOf) {
  columnOf.assign(layout.fields.size(), std::string::npos);
  for (std::size_t i = 0; i < run.names.size(); ++i) {
    std::size_t k = 0;
    while (k < layout.fields.size() && !EqualIgnoringAsciiCase(run.names[i], layout.fields[k].name))
      ++k;
    if (k == layout.fields.size()) {
      std::string known;
      for (const auto& f : layout.fields)
        known += (known.empty() ? "" : ", ") + CodePageToUtf8(f.name, layout.codePage);
      return run.Fail(run.headerLine, "\"" + run.header[i] + "\" is no field of the " + layoutName +
                                          " table (its fields: " + known + ")");
    }
    const FieldType type = layout.fields[k].type;
    if (type != FieldType::kAlpha && type != FieldType::kShort)
      return run.Fail(run.headerLine, "\"" + run.header[i] + "\" is a field of type " +
                                          FieldTypeLetter(type) +
                                          ", and import writes only text (A) and short number "
                                          "(S) fields");
    columnOf[k] = i;
  }
  for (std::size_t k = 0; k < layout.keyFieldCount; ++k)
    if (columnOf[k] == std::string::npos)
      return run.Fail(run.headerLine, "no column for \"" +
                                          CodePageToUtf8(layout.fields[k].name, layout.codePage) +
                                          "\", a key field of the " + layoutName + " table");
  return true;
}

// A row of as many fields as the first and every one of them empty or blanks, such as a
// spreadsheet leaves below its data: no record, passed over and counted. (A row of other
// fields than the first is refused for that; one that holds any value is a record, refused
// when its key is blank.)
bool SkipBlankRow(ImportRun& run, const CsvRow& row) {
  if (row.FieldCount() != run.header.size() || row.extraFields != 0) return false;
  for (const std::string& field : row.fields)
    if (field.find_first_not_of(' ') != std::string::npos) return false;
  ++run.blankRows;
  return true;
}

// Checks the parts of a data row every table shares and converts its values into values.
bool TakeRow(ImportRun& run, const CsvRow& row, const TextInto& text,
             std::vector<std::string>& values) {
  const std::size_t n = run.header.size();
  if (row.FieldCount() != n) {
    const bool empty = row.FieldCount() == 1 && !row.fields.empty() && row.fields[0].empty();
    return run.Fail(row.line, (empty ? std::string("an empty row") : FieldCount(row.FieldCount())) +
                                  ", where the first row names " + std::to_string(n));
  }
  if (row.overlongField != 0)
    return run.Fail(row.line, run.Column(row.overlongField - 1) + ": a value of more than " +
                                  std::to_string(kMaxValueBytes) + " bytes");
  values.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t control = FindControlCharacter(row.fields[i]);
    if (control != std::string::npos)
      return run.Fail(row.line,
                      ControlCharacterProblem(run.Column(i),
                                              static_cast<unsigned char>(row.fields[i][control])));
    std::string why;
    if (!text.Convert(row.fields[i], values[i], why))
      return run.Fail(row.line, run.Column(i) + ": " + why);
  }
  return true;
}

std::string TableFull(std::size_t capacity) {
  return EngineErrorText(kEngineTableFull) + ": the table holds at most " +
         std::to_string(capacity) + " records";
}

// The table's file in place: the error text for a failed write.
std::string CannotWrite(const std::string& path, EngineResult r) {
  return "cannot write " + path + ": " + EngineErrorText(r);
}

// The records of a table with a given layout, taken from the rows: checked, in key order.
struct FixedRecords {
  RecordStore store;
  std::vector<std::uint32_t> lines;  // the CSV line of each record
  std::vector<std::uint32_t> order;  // the records in key order; empty when they came in it

  explicit FixedRecords(std::size_t recordSize) : store(recordSize) {}
  std::size_t Count() const { return store.Count(); }
  const std::uint8_t* InOrder(std::size_t i) const {
    return store.Record(order.empty() ? i : order[i]);
  }
  std::uint8_t* InOrderMutable(std::size_t i) { return store.Record(order.empty() ? i : order[i]); }
};

// A row whose key fields are all empty or blanks alone (spaces, no-break spaces, ...) has no
// key that could name its record. A row of another number of fields is left to TakeRow.
bool CheckKeyNotBlank(ImportRun& run, const CsvRow& row, const TableData& layout,
                      const std::vector<std::size_t>& columnOf) {
  if (layout.keyFieldCount == 0 || row.FieldCount() != run.header.size()) return true;
  for (std::size_t k = 0; k < layout.keyFieldCount; ++k)
    if (!IsBlankText(row.fields[columnOf[k]])) return true;
  std::string keys;
  for (std::size_t k = 0; k < layout.keyFieldCount; ++k)
    keys += (k ? ", \"" : "\"") + run.header[columnOf[k]] + "\"";
  return run.Fail(row.line, layout.keyFieldCount == 1
                                ? "the key field " + keys + " is blank"
                                : "the key fields " + keys + " are all blank");
}

bool ReadFixedRows(ImportRun& run, CsvReader& reader, const TextInto& text, const TableData& layout,
                   const std::vector<std::size_t>& columnOf, FixedRecords& records) {
  const std::size_t keyBytes = KeyPrefixBytes(layout, layout.keyFieldCount);
  const std::size_t capacity = TableRecordCapacity(layout.recordSize);
  std::vector<std::string> values;
  CsvRow row;
  CsvError csvError;
  while (reader.Next(row, csvError)) {
    if (SkipBlankRow(run, row)) continue;
    if (!CheckKeyNotBlank(run, row, layout, columnOf) || !TakeRow(run, row, text, values))
      return false;
    if (records.Count() == capacity) return run.Fail(row.line, TableFull(capacity));
    std::uint8_t* record = records.store.Append();
    for (std::size_t k = 0; k < layout.fields.size(); ++k) {
      const std::size_t column = columnOf[k];
      if (column == std::string::npos) continue;
      std::string why;
      if (!PutFieldValue(layout.fields[k], record, values[column], why))
        return run.Fail(row.line, run.Column(column) + ": " + why);
    }
    records.lines.push_back(static_cast<std::uint32_t>(row.line));
  }
  if (!csvError.message.empty()) return run.Fail(csvError.line, csvError.message);
  if (keyBytes == 0 || records.Count() < 2) return true;

  // Key order, each key once: a file in key order (as the export writes it) is checked in one
  // pass; any other is sorted by the keys' first bytes, then the whole keys.
  const std::size_t n = records.Count();
  auto compare = [&](std::size_t a, std::size_t b) {
    return std::memcmp(records.store.Record(a), records.store.Record(b), keyBytes);
  };
  auto duplicate = [&](std::size_t earlier, std::size_t later) {
    return run.Fail(records.lines[later],
                    "the same key as line " + std::to_string(records.lines[earlier]));
  };
  std::size_t i = 1;
  while (i < n && compare(i - 1, i) < 0) ++i;
  if (i == n) return true;
  if (compare(i - 1, i) == 0) return duplicate(i - 1, i);
  struct Entry {
    std::uint64_t prefix;
    std::uint32_t index;
  };
  std::vector<Entry> entries(n);
  const std::size_t prefixBytes = std::min<std::size_t>(keyBytes, 8);
  for (std::size_t r = 0; r < n; ++r) {
    const std::uint8_t* key = records.store.Record(r);
    std::uint64_t prefix = 0;
    for (std::size_t b = 0; b < 8; ++b) prefix = prefix << 8 | (b < prefixBytes ? key[b] : 0);
    entries[r] = {prefix, static_cast<std::uint32_t>(r)};
  }
  std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    const int c = keyBytes > 8 ? compare(a.index, b.index) : 0;
    return c != 0 ? c < 0 : a.index < b.index;
  });
  for (std::size_t r = 1; r < n; ++r)
    if (entries[r - 1].prefix == entries[r].prefix &&
        compare(entries[r - 1].index, entries[r].index) == 0)
      return duplicate(entries[r - 1].index, entries[r].index);
  records.order.resize(n);
  for (std::size_t r = 0; r < n; ++r) records.order[r] = entries[r].index;
  return true;
}

// Rows into a table of text fields as wide as their values, made once every row is in.
bool ReadGrowingRows(ImportRun& run, CsvReader& reader, const TextInto& text, TableData& layout,
                     PackedRows& rows) {
  const std::size_t n = run.header.size();
  for (std::size_t i = 0; i < n; ++i)
    layout.fields.push_back(MakeField(run.names[i], FieldType::kAlpha, 1));
  LayOutFields(layout);
  std::size_t capacity = TableRecordCapacity(layout.recordSize);
  std::vector<std::string> values;
  CsvRow row;
  CsvError csvError;
  while (reader.Next(row, csvError)) {
    if (SkipBlankRow(run, row)) continue;
    if (!TakeRow(run, row, text, values)) return false;
    bool wider = false;
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t width = values[i].size();
      if (width > 255)
        return run.Fail(row.line, "the value of " + run.Column(i) + " has " +
                                      std::to_string(width) +
                                      " characters, more than the 255 a text field holds");
      if (width > layout.fields[i].sizeByte) {
        layout.fields[i].sizeByte = static_cast<std::uint8_t>(width);
        wider = true;
      }
    }
    if (wider) {
      LayOutFields(layout);
      const EngineResult r = CheckTableForWriting(layout);
      if (r != kEngineOk)
        return run.Fail(row.line, "the values make a record too large: " + EngineErrorText(r));
      capacity = TableRecordCapacity(layout.recordSize);
    }
    if (rows.Count() >= capacity) return run.Fail(row.line, TableFull(capacity));
    rows.Add(values);
  }
  if (!csvError.message.empty()) return run.Fail(csvError.line, csvError.message);
  return true;
}

// The table there, opened to be read record by record.
struct Existing {
  std::string path;     // where the table is, or goes when it is new
  bool exists = false;  // a table is there
  FileStatus status;
  std::shared_ptr<TableReader> reader;  // null when it could not be read
  EngineResult result = kEngineOk;
  TargetLock lock;  // an update's, from the read to the move of the new table
};

// An update holds the table locked from before its read until its new content is in place
// (base/file_writer.h): a second update waits for it, or stops.
bool LockForUpdate(ImportRun& run, Existing& e) {
  FileTarget target;
  if (ResolveFileTarget(e.path, TargetLinks::kReplace, target) &&
      e.lock.Acquire(target.folder.get(), target.name))
    return true;
  if (errno != EBUSY) return run.FailPlain(e.path + ": " + std::strerror(errno));
  return run.FailPlain("cannot update " + std::string(LastPathPart(e.path)) +
                       ": another program is writing it; try again when it has ended");
}

void OpenExisting(Existing& e) {
  std::shared_ptr<const TableSource> source;
  e.result = OpenFileSource(e.path, source, e.status);
  if (e.result == kEngineOk) e.result = TableReader::Open(std::move(source), e.reader);
  if (e.result != kEngineOk) e.reader.reset();
}

// Merges the records of the CSV (in key order) into those of the table there (in key order)
// as they are read: a record of a key the CSV holds is replaced, its fields without a column
// kept; the others are kept; the CSV's other records are added.
bool WriteUpdated(ImportRun& run, Existing& existing, FixedRecords& records,
                  const TableData& layout, const std::vector<std::size_t>& columnOf,
                  TableWriter& writer, ImportOutcome& outcome) {
  const std::size_t keyBytes = KeyPrefixBytes(layout, layout.keyFieldCount);
  const std::size_t n = records.Count();
  std::size_t next = 0;
  auto fail = [&](EngineResult r) {
    if (r == kEngineTableFull)
      return run.FailPlain(TableFull(TableRecordCapacity(layout.recordSize)));
    return run.FailPlain(CannotWrite(existing.path, r));
  };
  TableReader& reader = *existing.reader;
  RecordPlace at;
  bool found = false;
  EngineResult r = reader.First(at, found);
  std::shared_ptr<const void> keep;
  while (r == kEngineOk && found) {
    const std::uint8_t* old = nullptr;
    r = reader.Record(at, old, keep);
    if (r != kEngineOk) break;
    int c = 1;
    while (next < n && (c = std::memcmp(records.InOrder(next), old, keyBytes)) < 0) {
      if ((r = writer.Append(records.InOrder(next++))) != kEngineOk) return fail(r);
      ++outcome.added;
    }
    if (next < n && c == 0) {
      std::uint8_t* record = records.InOrderMutable(next++);
      for (std::size_t k = 0; k < layout.fields.size(); ++k)
        if (columnOf[k] == std::string::npos)
          std::memcpy(record + layout.fields[k].offset, old + layout.fields[k].offset,
                      layout.fields[k].width);
      if ((r = writer.Append(record)) != kEngineOk) return fail(r);
      ++outcome.replaced;
    } else {
      if ((r = writer.Append(old)) != kEngineOk) return fail(r);
      ++outcome.kept;
    }
    r = reader.Next(at, found);
  }
  if (r != kEngineOk) return run.FailPlain(existing.path + ": " + EngineErrorText(r));
  for (; next < n; ++next) {
    if ((r = writer.Append(records.InOrder(next))) != kEngineOk) return fail(r);
    ++outcome.added;
  }
  return true;
}

// The code page the texts go into: the one asked for, or the table's, or (for a table made
// new, or one whose header cannot be read) the school's.
TextInto ChooseCodePage(const std::string& dir, const TableTextOptions& o,
                        const Existing& existing) {
  if (o.codePage != 0) return TextInto(o.codePage, CodePageFrom::kOption);
  if (existing.reader != nullptr) {
    const std::uint16_t declared = existing.reader->Layout()->codePage;
    const std::uint16_t codePage = TextCodePageFor(declared, 0, o.schoolCodePage);
    return TextInto(codePage, codePage == EffectiveCodePage(declared) ? CodePageFrom::kTable
                                                                      : CodePageFrom::kSetting);
  }
  return TextInto(SchoolCodePageIn(dir, o.schoolCodePage),
                  o.schoolCodePage != 0 ? CodePageFrom::kSetting : CodePageFrom::kSchool);
}

// The first row: the field names, checked and in the table's code page.
bool ReadHeader(ImportRun& run, CsvReader& reader, const ImportOptions& options,
                const TextInto& text) {
  CsvRow first;
  CsvError csvError;
  if (!reader.Next(first, csvError)) {
    if (csvError.message.empty())
      return run.Fail(0, "the file is empty; its first row must name the fields");
    return FailQuotedHeader(run, csvError, options.separator ? options.separator : ',');
  }
  run.headerLine = first.line;
  if (first.FieldCount() > static_cast<std::size_t>(kMaxFields))
    return run.Fail(first.line, "more than " + std::to_string(kMaxFields) +
                                    " fields; a table has at most " + std::to_string(kMaxFields));
  run.header = first.fields;
  if (run.header.size() == 1 && options.separator == 0 && !CheckOneColumnHeader(run)) return false;
  if (!CheckHeader(run, text)) return false;
  reader.SetMaxFields(run.header.size());
  return true;
}

// A table of a given layout (a school table's, or the one updated): records as the rows come,
// then written in key order, or merged with the table's records.
bool WriteFixed(ImportRun& run, CsvReader& reader, const TextInto& text, const TableData& layout,
                const std::string& layoutName, Existing& existing, bool update, TableWriter& writer,
                ImportOutcome& outcome) {
  std::vector<std::size_t> columnOf;
  FixedRecords records(layout.recordSize);
  if (!MatchColumns(run, layout, layoutName, columnOf) ||
      !ReadFixedRows(run, reader, text, layout, columnOf, records))
    return false;
  const std::string& path = existing.path;
  EngineResult r = writer.Begin(path, layout, existing.exists);
  if (r != kEngineOk) return run.FailPlain(CannotWrite(path, r));
  if (update) {
    if (!WriteUpdated(run, existing, records, layout, columnOf, writer, outcome)) return false;
    // The table must be the one read: written over since, its new records would be lost.
    FileStatus now;
    if (!StatusOfPath(path, now) || !SameFileVersion(now, existing.status))
      return run.FailPlain(path + ": " + EngineErrorText(kEngineTableChangedWhileRead));
    return true;
  }
  for (std::size_t i = 0; i < records.Count(); ++i)
    if ((r = writer.Append(records.InOrder(i))) != kEngineOk)
      return run.FailPlain(CannotWrite(path, r));
  return true;
}

// Any other table: the rows packed as they come, the fields as wide as their longest value,
// the records written in the file's order.
bool WriteGrowing(ImportRun& run, CsvReader& reader, const TextInto& text, TableData& layout,
                  const Existing& existing, TableWriter& writer) {
  const std::string& path = existing.path;
  PackedRows rows;
  if (!ReadGrowingRows(run, reader, text, layout, rows)) return false;
  EngineResult r = writer.Begin(path, layout, existing.exists);
  if (r != kEngineOk) return run.FailPlain(CannotWrite(path, r));
  std::vector<std::uint8_t> record(layout.recordSize);
  return rows.ForEach(layout.fields.size(), [&](const std::vector<std::string_view>& values) {
    for (std::size_t i = 0; i < values.size(); ++i)
      EncodeAlpha(record.data() + layout.fields[i].offset, layout.fields[i].width, values[i]);
    r = writer.Append(record.data());
    return r == kEngineOk || run.FailPlain(CannotWrite(path, r));
  });
}

// The checks before any row is read: the table's name, whether it may or must exist, and
// for an update that it can be read and has a key.
bool CheckTarget(const std::string& dir, const ImportOptions& options, ImportRun& run,
                 Existing& existing) {
  if (!CheckTableNameFor(run.tableName, run.error)) return false;
  existing.path = FindTableFileIn(dir, run.tableName);
  if (!existing.path.empty() && options.mode == ImportMode::kNew)
    return run.FailPlain("table " + run.tableName + " exists already (" + existing.path +
                         "); --replace replaces it, --update updates it");
  const bool update = options.mode == ImportMode::kUpdate;
  if (existing.path.empty()) {
    if (update)
      return run.FailPlain("no table " + run.tableName + " in " + ShownFolder(dir) +
                           " to update; without --update the import makes it");
    return true;
  }
  existing.exists = true;
  if (update && !LockForUpdate(run, existing)) return false;
  OpenExisting(existing);
  if (!update) return true;  // a table replaced may be damaged: it is what the import mends
  if (existing.reader == nullptr)
    return run.FailPlain(existing.path + ": " + EngineErrorText(existing.result));
  if (existing.reader->Layout()->keyFieldCount == 0)
    return run.FailPlain("table " + run.tableName + " (" + existing.path +
                         ") has no key, which --update needs to match the rows to its records");
  return true;
}

}  // namespace

bool ImportTable(const std::string& dir, std::string_view table, const CsvInput& input,
                 std::string_view csvName, const ImportOptions& options, ImportOutcome& outcome,
                 std::string& error) {
  outcome = {};
  ImportRun run;
  run.csvName = csvName;
  run.tableName = std::string(TableNameArgument(table));
  Existing existing;
  if (!CheckTarget(dir, options, run, existing)) {
    error = run.error;
    return false;
  }
  if (!existing.exists) existing.path = NewTablePathIn(dir, run.tableName);

  const TextInto text = ChooseCodePage(dir, options.text, existing);
  CsvReader reader(input, options.separator ? options.separator : ',');
  reader.SetMaxFields(static_cast<std::size_t>(kMaxFields));
  reader.SetMaxFieldBytes(kMaxValueBytes);
  bool ok = ReadHeader(run, reader, options, text);

  // The layout: the table's own when it is updated, a school table's, or text fields that grow.
  TableData layout;
  std::string layoutName = run.tableName;
  const SchoolTableLayout* school = FindSchoolTableLayout(run.tableName);
  const bool update = options.mode == ImportMode::kUpdate;
  if (update && ok) {
    layout = *existing.reader->Layout();
    layout.records.clear();
  } else if (school != nullptr) {
    layout = MakeSchoolTable(*school);
    layoutName = school->name;
  } else {
    layout.versionByte = kDefaultVersionByte;
  }
  layout.codePage = text.CodePage();

  TableWriter writer;
  if (ok && (update || school != nullptr))
    ok = WriteFixed(run, reader, text, layout, layoutName, existing, update, writer, outcome);
  else if (ok)
    ok = WriteGrowing(run, reader, text, layout, existing, writer);
  if (ok) {
    // A new table takes its place only if none has appeared there meanwhile.
    const EngineResult r = writer.Commit();
    if (r != kEngineOk) ok = run.FailPlain(CannotWrite(existing.path, r));
  }
  if (!ok) {
    error = run.error;
    outcome = {};
    return false;
  }
  outcome.path = existing.path;
  outcome.records = writer.RecordCount();
  outcome.codePage = text.CodePage();
  outcome.blankRows = run.blankRows;
  return true;
}

bool ImportTable(const std::string& dir, std::string_view table, std::string_view csvText,
                 std::string_view csvName, const ImportOptions& options, ImportOutcome& outcome,
                 std::string& error) {
  return ImportTable(dir, table, CsvTextInput(csvText), csvName, options, outcome, error);
}
