// A table out as CSV, and its description.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include "base/current_folder.h"
#include "base/path_parts.h"
#include "engine/bcd_value.h"
#include "engine/code_page.h"
#include "engine/field_value.h"
#include "engine/file_io.h"
#include "engine/memo_file.h"
#include "engine/table_file.h"
#include "engine/table_reader.h"
#include "engine/table_source.h"
#include "tools/csv.h"
#include "tools/school_tables_commands.h"
#include "tools/school_tables_files.h"
#include "tools/school_tables_values.h"

namespace {

// The table's file in dir, opened to be read record by record.
bool OpenTable(const std::string& dir, std::string_view table, std::shared_ptr<TableReader>& reader,
               std::string& path, std::string& error) {
  const std::string_view name = TableNameArgument(table);
  if (!CheckTableNameFor(name, error)) return false;
  path = FindTableFileIn(dir, name);
  if (path.empty()) {
    error = "no table " + std::string(name) + " in " + ShownFolder(dir);
    return false;
  }
  std::shared_ptr<const TableSource> source;
  FileStatus st;
  EngineResult result = OpenFileSource(path, source, st);
  if (result == kEngineOk) result = TableReader::Open(std::move(source), reader);
  if (result != kEngineOk) {
    error = path + ": " + EngineErrorText(result);
    return false;
  }
  return true;
}

// One field's value as the export writes it; the empty text for a blank. False with the
// reason in why for a value it cannot carry.
bool ExportValue(const FieldInfo& f, const std::uint8_t* record, const CodePageMaps& codePage,
                 MemoSource& memos, FieldValue& value, std::string& text, std::string& why) {
  // text is emptied before the read, so a value that fails and a blank one both leave it empty;
  // only the return value tells a loss from a blank.
  text.clear();
  if (!ReadFieldValue(f, record, codePage, memos, value, why)) return false;
  switch (value.kind) {
    case FieldValue::Kind::kBlank:
      break;
    case FieldValue::Kind::kInteger:
      text = std::to_string(value.integer);
      break;
    case FieldValue::Kind::kLogical:
      text = value.integer ? "true" : "false";
      break;
    case FieldValue::Kind::kReal:
      text = FormatNumberValue(value.real);
      break;
    case FieldValue::Kind::kText:
      // Swapping hands the text over without a copy and gives value the emptied buffer back, so
      // both keep their room for the next field.
      text.swap(value.bytes);
      break;
    case FieldValue::Kind::kBytes:
      text = FormatBase64(value.bytes);
      break;
  }
  return true;
}

// A byte outside 3 to 12 gives "unknown". DescribeTable prints the byte beside the name, so 12
// shows as "7 (version byte 12)" and an unlisted one can still be told.
std::string FormatName(int versionByte) {
  if (versionByte == 3) return "3.0";
  if (versionByte == 4) return "3.5";
  if (versionByte >= 5 && versionByte <= 9) return "4.x";
  if (versionByte == 10 || versionByte == 11) return "5.x";
  if (versionByte == 12) return "7";
  return "unknown";
}

}  // namespace

bool ExportTable(const std::string& dir, std::string_view table, const CsvSink& sink,
                 ExportOutcome& outcome, std::string& error, const TableTextOptions& options) {
  // Cleared up front and filled only after the last flush, so a failed export leaves no loss
  // messages in outcome.
  outcome = {};
  std::shared_ptr<TableReader> reader;
  std::string path;
  if (!OpenTable(dir, table, reader, path, error)) return false;
  const TableData& layout = *reader->Layout();
  const std::uint16_t codePage =
      TextCodePageFor(layout.codePage, options.codePage, options.schoolCodePage);
  const CodePageMaps& maps = MapsForCodePage(codePage);
  MemoSource memos(path, FindMemoFileFor);
  struct Loss {
    std::size_t count = 0, firstRecord = 0;
    std::string why;
  };
  std::map<std::size_t, Loss> losses;  // by field number

  // The CSV goes out in pieces of about kFlushBytes.
  constexpr std::size_t kFlushBytes = 128 * 1024;
  std::string out;
  // The size is tested only after a whole row, so the buffer can pass kFlushBytes; the extra 64
  // KiB takes a row of up to that length without growing it.
  out.reserve(kFlushBytes + 64 * 1024);
  // An empty buffer counts as success without calling the sink. When the sink fails, errno must be
  // read before another call can change it. Clearing out keeps its room for the next piece.
  auto flush = [&] {
    if (out.empty()) return true;
    if (!sink(out)) {
      error = std::string("cannot write the output: ") + std::strerror(errno);
      return false;
    }
    out.clear();
    return true;
  };
  std::vector<std::string> names;
  for (const auto& f : layout.fields) names.push_back(CodePageToUtf8(f.name, codePage));
  AppendCsvRow(out, names);

  const std::size_t fieldCount = layout.fields.size();
  std::string value, why;
  FieldValue read;  // kept from one field to the next, with the room it has grown
  RecordPlace at;
  bool found = false;
  std::shared_ptr<const void> keep;
  EngineResult r = reader->First(at, found);
  // number counts the records from 1 for the loss messages. The loop ends both after the last
  // record and on an error, so r has to be tested after it.
  for (std::size_t number = 1; r == kEngineOk && found; ++number) {
    const std::uint8_t* record = nullptr;
    r = reader->Record(at, record, keep);
    if (r != kEngineOk) break;
    const std::size_t rowStart = out.size();
    for (std::size_t i = 0; i < fieldCount; ++i) {
      if (i) out.push_back(',');
      value.clear();
      if (!ExportValue(layout.fields[i], record, maps, memos, read, value, why)) {
        Loss& loss = losses[i];
        // Only the first loss sets the record and the reason. Losses in records 3 and 7 end as
        // count 2 and firstRecord 3, told as "2 values left empty (first at record 3: ...)".
        if (loss.count++ == 0) {
          loss.firstRecord = number;
          loss.why = why;
        }
      }
      AppendCsvField(out, value);
    }
    // A record of a single empty field is written as "", so that it is no empty line.
    if (out.size() == rowStart) out += "\"\"";
    out += "\r\n";
    // Flushing waits for the end of a row, so no record is split between two calls of the sink.
    if (out.size() >= kFlushBytes && !flush()) return false;
    r = reader->Next(at, found);
  }
  if (r != kEngineOk) {
    error = path + ": " + EngineErrorText(r);
    return false;
  }
  // Sends what is left under kFlushBytes; for a table without records that is the header row
  // alone.
  if (!flush()) return false;
  for (const auto& [field, loss] : losses)
    outcome.incomplete.push_back("field \"" + names[field] + "\": " + std::to_string(loss.count) +
                                 (loss.count == 1 ? " value" : " values") + " left empty (" +
                                 (loss.count == 1 ? "record " : "first at record ") +
                                 std::to_string(loss.firstRecord) + ": " + loss.why + ")");
  return true;
}

bool ExportTable(const std::string& dir, std::string_view table, std::string& csv,
                 ExportOutcome& outcome, std::string& error, const TableTextOptions& options) {
  csv.clear();
  const bool ok = ExportTable(
      dir, table,
      [&csv](std::string_view bytes) {
        csv.append(bytes);
        return true;
      },
      outcome, error, options);
  // The sink above never refuses bytes, so a failure comes from the table, perhaps after some rows
  // were appended; they are dropped here.
  if (!ok) csv.clear();
  return ok;
}

bool DescribeTable(const std::string& dir, std::string_view table, std::string& text,
                   std::string& error, const TableTextOptions& options) {
  std::shared_ptr<TableReader> reader;
  std::string path;
  if (!OpenTable(dir, table, reader, path, error)) return false;
  const TableData& data = *reader->Layout();
  // Every record is walked to: a table damaged anywhere is told, not described.
  std::size_t records = 0;
  RecordPlace at;
  bool found = false;
  // The count comes from this walk and not from a number in the header. text is not touched until
  // the walk has succeeded, so a failure leaves the caller's text as it was.
  EngineResult r = reader->First(at, found);
  while (r == kEngineOk && found) {
    ++records;
    r = reader->Next(at, found);
  }
  if (r != kEngineOk) {
    error = path + ": " + EngineErrorText(r);
    return false;
  }
  // Both pages are shown when they differ: a header declaring 437 with a school code page of 850
  // and no option gives "437 (texts read as 850)".
  const std::uint16_t codePage =
      TextCodePageFor(data.codePage, options.codePage, options.schoolCodePage);
  const std::string file(LastPathPart(path));
  char line[64];
  text.clear();
  auto add = [&](const char* label, const std::string& value) {
    std::snprintf(line, sizeof line, "%-12s", label);
    text += line;
    text += value;
    text += '\n';
  };
  add("Table:", file);
  add("Format:",
      FormatName(data.versionByte) + " (version byte " + std::to_string(data.versionByte) + ")");
  add("Code page:",
      std::to_string(data.codePage) + (codePage != data.codePage
                                           ? " (texts read as " + std::to_string(codePage) + ")"
                                           : std::string()));
  add("Records:", std::to_string(records));
  std::string keys = std::to_string(data.keyFieldCount);
  if (data.keyFieldCount == 0) {
    keys = "none";
  } else {
    keys += " (";
    // The key is made of the first keyFieldCount fields. The second bound keeps the loop within
    // the fields should the count be larger.
    for (std::size_t i = 0; i < data.keyFieldCount && i < data.fields.size(); ++i) {
      if (i) keys += ", ";
      keys += CodePageToUtf8(data.fields[i].name, codePage);
    }
    keys += ")";
  }
  add("Key fields:", keys);
  add("Fields:", std::to_string(data.fields.size()));
  text += "  No.  Type  Size  Name\n";
  for (std::size_t i = 0; i < data.fields.size(); ++i) {
    const FieldInfo& f = data.fields[i];
    // The widths 5, 4 and 4 with two spaces after each line up with the heading above. Size is the
    // field's size byte as stored.
    std::snprintf(line, sizeof line, "%5zu  %-4c  %4u  ", i + 1, FieldTypeLetter(f.type),
                  static_cast<unsigned>(f.sizeByte));
    text += line;
    text += CodePageToUtf8(f.name, codePage);
    text += '\n';
  }
  return true;
}
