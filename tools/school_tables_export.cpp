// A table out as CSV, and its description.
#include <cstdio>

#include "engine/code_page.h"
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

// One field's value as the export writes it; the empty text for a blank and for the types
// this system does not read.
std::string ExportValue(const FieldInfo& f, const std::uint8_t* record, std::uint16_t codePage) {
  const std::uint8_t* p = record + f.offset;
  std::int16_t s = 0;
  std::int32_t l = 0;
  double d = 0;
  bool b = false;
  switch (f.type) {
    case kFieldAlpha:
      return CodePageToUtf8(DecodeAlpha(p, f.width), codePage);
    case kFieldShort:
      return DecodeShort(p, s) ? std::to_string(s) : std::string();
    case kFieldLong:
    case kFieldAutoInc:
      return DecodeLong(p, l) ? std::to_string(l) : std::string();
    case kFieldDate:
      return DecodeLong(p, l) ? FormatDateValue(l) : std::string();
    case kFieldTime:
      return DecodeLong(p, l) ? FormatTimeValue(l) : std::string();
    case kFieldNumber:
    case kFieldMoney:
      return DecodeDouble(p, d) ? FormatNumberValue(d) : std::string();
    case kFieldTimestamp:
      return DecodeDouble(p, d) ? FormatTimestampValue(d) : std::string();
    case kFieldLogical:
      return DecodeLogical(p, b) ? (b ? "true" : "false") : std::string();
    default:
      return {};
  }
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
                 std::string& error) {
  TableData data;
  std::string path;
  if (!ReadTable(dir, table, data, path, error)) return false;
  const std::uint16_t codePage = data.codePage;
  csv.clear();
  std::vector<std::string> row;
  for (const auto& f : data.fields) row.push_back(CodePageToUtf8(f.name, codePage));
  AppendCsvRow(csv, row);
  for (std::size_t r = 0; r < data.RecordCount(); ++r) {
    row.clear();
    for (const auto& f : data.fields) row.push_back(ExportValue(f, data.Record(r), codePage));
    AppendCsvRow(csv, row);
  }
  return true;
}

bool DescribeTable(const std::string& dir, std::string_view table, std::string& text,
                   std::string& error) {
  TableData data;
  std::string path;
  if (!ReadTable(dir, table, data, path, error)) return false;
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
  add("Code page:", std::to_string(data.codePage));
  add("Records:", std::to_string(data.RecordCount()));
  std::string keys = std::to_string(data.keyFieldCount);
  if (data.keyFieldCount == 0) {
    keys = "none";
  } else {
    keys += " (";
    for (std::size_t i = 0; i < data.keyFieldCount && i < data.fields.size(); ++i) {
      if (i) keys += ", ";
      keys += CodePageToUtf8(data.fields[i].name, data.codePage);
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
    text += CodePageToUtf8(f.name, data.codePage);
    text += '\n';
  }
  return true;
}
