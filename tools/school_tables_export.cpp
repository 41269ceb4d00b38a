// A table out as CSV, and its description.
#include <cstdio>
#include <map>

#include "engine/bcd_value.h"
#include "engine/code_page.h"
#include "engine/file_io.h"
#include "engine/memo_file.h"
#include "engine/table_file.h"
#include "tools/csv.h"
#include "tools/school_tables_commands.h"
#include "tools/school_tables_files.h"
#include "tools/school_tables_values.h"

namespace {

bool ReadTable(const std::string& dir, std::string_view table, TableData& data, std::string& path,
               std::string& error) {
  if (!CheckTableNameFor(table, error)) return false;
  path = FindTableFileIn(dir, table);
  if (path.empty()) {
    error = "no table " + std::string(table) + " in " + (dir.empty() ? "." : dir);
    return false;
  }
  const EngineResult result = ReadTableFile(path, data);
  if (result != kEngineOk) {
    error = path + ": " + EngineErrorText(result);
    return false;
  }
  return true;
}

// The table's memo file, read when a field first needs it.
class MemoSource {
 public:
  explicit MemoSource(const std::string& tablePath) : tablePath_(tablePath) {}

  // The file's bytes, or null with the reason in why.
  const std::vector<std::uint8_t>* Bytes(std::string& why) {
    if (!tried_) {
      tried_ = true;
      path_ = FindMemoFileFor(tablePath_);
      if (path_.empty()) {
        const std::size_t dot = tablePath_.rfind('.');
        problem_ = "the memo file " + tablePath_.substr(0, dot) + ".MB is missing";
      } else {
        struct stat st;
        const EngineResult r = ReadWholeFile(path_, bytes_, st);
        if (r != kEngineOk) problem_ = "cannot read " + path_ + ": " + EngineErrorText(r);
      }
    }
    if (!problem_.empty()) {
      why = problem_;
      return nullptr;
    }
    return &bytes_;
  }

 private:
  std::string tablePath_, path_, problem_;
  bool tried_ = false;
  std::vector<std::uint8_t> bytes_;
};

// One field's value as the export writes it; the empty text for a blank. False with the
// reason in why for a value it cannot carry.
bool ExportValue(const FieldInfo& f, const std::uint8_t* record, std::uint16_t codePage,
                 MemoSource& memos, std::string& text, std::string& why) {
  const std::uint8_t* p = record + f.offset;
  std::int16_t s = 0;
  std::int32_t l = 0;
  double d = 0;
  bool b = false;
  text.clear();
  switch (f.type) {
    case FieldType::kAlpha:
      text = CodePageToUtf8(DecodeAlpha(p, f.width), codePage);
      return true;
    case FieldType::kShort:
      if (DecodeShort(p, s)) text = std::to_string(s);
      return true;
    case FieldType::kLong:
    case FieldType::kAutoInc:
      if (DecodeLong(p, l)) text = std::to_string(l);
      return true;
    case FieldType::kDate:
      if (DecodeLong(p, l)) text = FormatDateValue(l);
      return true;
    case FieldType::kTime:
      if (DecodeLong(p, l)) text = FormatTimeValue(l);
      return true;
    case FieldType::kNumber:
    case FieldType::kMoney:
      if (DecodeDouble(p, d)) text = FormatNumberValue(d);
      return true;
    case FieldType::kTimestamp:
      if (DecodeDouble(p, d)) text = FormatTimestampValue(d);
      return true;
    case FieldType::kLogical:
      if (DecodeLogical(p, b)) text = b ? "true" : "false";
      return true;
    case FieldType::kBcd:
      if (DecodeBcd(p, text) == BcdDecode::kBad) {
        text.clear();
        why = "a BCD value with bytes that are no decimal digits";
        return false;
      }
      return true;
    case FieldType::kBytes:
      // All the field's bytes: a zero byte at the end may be part of the value.
      if (!IsBlankValue(p, f.width))
        text = FormatBase64(std::string_view(reinterpret_cast<const char*>(p), f.width));
      return true;
    case FieldType::kMemo:
    case FieldType::kBinary:
    case FieldType::kFormattedMemo:
    case FieldType::kOle:
    case FieldType::kGraphic:
      break;
  }
  if (!IsBlobField(f.type) || f.width < kBlobReferenceBytes) {
    why = "a field type this tool cannot read";
    return false;
  }
  const BlobReference ref = DecodeBlobReference(p, f.width);
  if (ref.length == 0) return true;
  const std::vector<std::uint8_t>* file = memos.Bytes(why);
  if (!file) return false;
  std::string value;
  if (!ReadBlobValue(*file, ref, value, why)) return false;
  if (f.type == FieldType::kMemo || f.type == FieldType::kFormattedMemo) {
    text = CodePageToUtf8(value, codePage);
  } else if (f.type == FieldType::kGraphic) {
    if (value.size() < kGraphicHeaderBytes) {
      why = "a picture shorter than its own header";
      return false;
    }
    text = FormatBase64(std::string_view(value).substr(kGraphicHeaderBytes));
  } else {
    text = FormatBase64(value);
  }
  return true;
}

std::string FormatName(int versionByte) {
  if (versionByte == 3) return "3.0";
  if (versionByte == 4) return "3.5";
  if (versionByte >= 5 && versionByte <= 9) return "4.x";
  if (versionByte == 10 || versionByte == 11) return "5.x";
  if (versionByte == 12) return "7";
  return "unknown";
}

}  // namespace

bool ExportTable(const std::string& dir, std::string_view table, std::string& csv,
                 ExportOutcome& outcome, std::string& error, const TableTextOptions& options) {
  outcome = {};
  TableData data;
  std::string path;
  if (!ReadTable(dir, table, data, path, error)) return false;
  const std::uint16_t codePage = options.codePage ? options.codePage : data.codePage;
  MemoSource memos(path);
  struct Loss {
    std::size_t count = 0, firstRecord = 0;
    std::string why;
  };
  std::map<std::size_t, Loss> losses;  // by field number
  csv.clear();
  std::vector<std::string> row;
  for (const auto& f : data.fields) row.push_back(CodePageToUtf8(f.name, codePage));
  AppendCsvRow(csv, row);
  row.assign(data.fields.size(), std::string());
  for (std::size_t r = 0; r < data.RecordCount(); ++r) {
    for (std::size_t i = 0; i < data.fields.size(); ++i) {
      std::string why;
      if (!ExportValue(data.fields[i], data.Record(r), codePage, memos, row[i], why)) {
        Loss& loss = losses[i];
        if (loss.count++ == 0) {
          loss.firstRecord = r + 1;
          loss.why = why;
        }
      }
    }
    AppendCsvRow(csv, row);
  }
  for (const auto& [field, loss] : losses)
    outcome.incomplete.push_back("field \"" + CodePageToUtf8(data.fields[field].name, codePage) +
                                 "\": " + std::to_string(loss.count) +
                                 (loss.count == 1 ? " value" : " values") + " left empty (" +
                                 (loss.count == 1 ? "record " : "first at record ") +
                                 std::to_string(loss.firstRecord) + ": " + loss.why + ")");
  return true;
}

bool DescribeTable(const std::string& dir, std::string_view table, std::string& text,
                   std::string& error, const TableTextOptions& options) {
  TableData data;
  std::string path;
  if (!ReadTable(dir, table, data, path, error)) return false;
  const std::uint16_t codePage = options.codePage ? options.codePage : data.codePage;
  const std::string file =
      path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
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
  add("Records:", std::to_string(data.RecordCount()));
  std::string keys = std::to_string(data.keyFieldCount);
  if (data.keyFieldCount == 0) {
    keys = "none";
  } else {
    keys += " (";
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
    std::snprintf(line, sizeof line, "%5zu  %-4c  %4u  ", i + 1, FieldTypeLetter(f.type),
                  static_cast<unsigned>(f.sizeByte));
    text += line;
    text += CodePageToUtf8(f.name, codePage);
    text += '\n';
  }
  return true;
}
