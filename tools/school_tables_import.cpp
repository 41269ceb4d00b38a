// CSV to a new table.
#include <algorithm>
#include <cstring>
#include <numeric>

#include "base/ascii.h"
#include "engine/code_page.h"
#include "engine/file_io.h"
#include "engine/table_file.h"
#include "tools/csv.h"
#include "tools/import_text_check.h"
#include "tools/school_tables_build.h"
#include "tools/school_tables_commands.h"
#include "tools/school_tables_files.h"

namespace {

std::string FieldCount(std::size_t n) {
  return std::to_string(n) + (n == 1 ? " field" : " fields");
}

std::string Where(std::string_view csvName, std::size_t line) {
  return std::string(csvName) + ", line " + std::to_string(line) + ": ";
}

}  // namespace

bool ImportTable(const std::string& dir, std::string_view table, std::string_view csvText,
                 std::string_view csvName, bool replace, ImportOutcome& outcome, std::string& error,
                 const TableTextOptions& options) {
  outcome = {};
  if (!CheckTableNameFor(table, error)) return false;
  const std::string existing = FindTableFileIn(dir, table);
  if (!existing.empty() && !replace) {
    error =
        "table " + std::string(table) + " exists already (" + existing + "); --replace replaces it";
    return false;
  }

  // A byte order mark, as some spreadsheets write it, is no part of the first field name.
  if (csvText.size() >= 3 && std::memcmp(csvText.data(), "\xEF\xBB\xBF", 3) == 0)
    csvText.remove_prefix(3);
  std::vector<CsvRow> rows;
  CsvError csvError;
  if (!ParseCsv(csvText, rows, csvError)) {
    error = Where(csvName, csvError.line) + csvError.message;
    return false;
  }
  if (rows.empty()) {
    error = std::string(csvName) + ": the file is empty; its first row must name the fields";
    return false;
  }

  // Everything in the table's code page from here on.
  const std::uint16_t codePage = options.codePage ? options.codePage : kDefaultCodePage;
  std::size_t replaced = 0;
  auto translate = [&replaced, codePage](const std::string& utf8) {
    std::size_t n = 0;
    std::string text = Utf8ToCodePage(utf8, codePage, &n);
    replaced += n;
    return text;
  };
  std::vector<std::string> names;
  for (const auto& name : rows[0].fields) names.push_back(translate(name));
  const std::size_t fieldCount = names.size();
  if (fieldCount > static_cast<std::size_t>(kMaxFields)) {
    error = Where(csvName, rows[0].line) + std::to_string(fieldCount) +
            " fields; a table has at most " + std::to_string(kMaxFields);
    return false;
  }
  for (std::size_t i = 0; i < fieldCount; ++i) {
    const std::string field = "field " + std::to_string(i + 1);
    if (names[i].empty()) {
      error = Where(csvName, rows[0].line) + field + " has no name";
      return false;
    }
    if (names[i].find('\0') != std::string::npos) {
      error = Where(csvName, rows[0].line) + "the name of " + field + " holds a NUL character";
      return false;
    }
    if (names[i].size() > kMaxFieldNameLength) {
      error = Where(csvName, rows[0].line) + "the name of " + field + " is longer than " +
              std::to_string(kMaxFieldNameLength) + " characters";
      return false;
    }
    for (std::size_t j = 0; j < i; ++j)
      if (EqualIgnoringAsciiCase(names[i], names[j])) {
        error = Where(csvName, rows[0].line) + field + " (\"" + rows[0].fields[i] +
                "\") has the name of field " + std::to_string(j + 1);
        return false;
      }
  }

  std::vector<std::vector<std::string>> values;
  values.reserve(rows.size() - 1);
  for (std::size_t r = 1; r < rows.size(); ++r) {
    if (rows[r].fields.size() != fieldCount) {
      error = Where(csvName, rows[r].line) + FieldCount(rows[r].fields.size()) +
              ", where the first row names " + std::to_string(fieldCount);
      return false;
    }
    std::vector<std::string> row;
    row.reserve(fieldCount);
    for (const auto& v : rows[r].fields) row.push_back(translate(v));
    values.push_back(std::move(row));
  }
  if (!CheckNoControlCharacters(rows, csvName, error)) return false;

  TableData data;
  // column -> field: the school tables' columns by name, any other table's in their order.
  std::vector<std::size_t> fieldOf(fieldCount);
  std::iota(fieldOf.begin(), fieldOf.end(), std::size_t{0});
  const SchoolTableLayout* layout = FindSchoolTableLayout(table);
  if (layout) {
    data = MakeSchoolTable(*layout);
    std::vector<bool> given(data.fields.size(), false);
    for (std::size_t i = 0; i < fieldCount; ++i) {
      std::size_t k = 0;
      while (k < layout->fields.size() && !EqualIgnoringAsciiCase(names[i], layout->fields[k].name))
        ++k;
      if (k == layout->fields.size()) {
        std::string known;
        for (const auto& f : layout->fields) known += (known.empty() ? "" : ", ") + f.name;
        error = Where(csvName, rows[0].line) + "\"" + rows[0].fields[i] + "\" is no field of the " +
                layout->name + " table (its fields: " + known + ")";
        return false;
      }
      fieldOf[i] = k;
      given[k] = true;
    }
    for (int k = 0; k < layout->keyFields; ++k)
      if (!given[static_cast<std::size_t>(k)]) {
        error = Where(csvName, rows[0].line) + "no column for \"" + layout->fields[k].name +
                "\", a key field of the " + layout->name + " table";
        return false;
      }
  } else {
    data.versionByte = kDefaultVersionByte;
    for (std::size_t i = 0; i < fieldCount; ++i) {
      std::size_t width = 1;
      for (const auto& row : values) width = std::max(width, row[i].size());
      if (width > 255) {
        for (std::size_t r = 0; r < values.size(); ++r)
          if (values[r][i].size() > 255) {
            error = Where(csvName, rows[r + 1].line) + "the value of field \"" + rows[0].fields[i] +
                    "\" has " + std::to_string(values[r][i].size()) +
                    " characters, more than the 255 a text field holds";
            return false;
          }
      }
      data.fields.push_back(
          MakeField(names[i], FieldType::kAlpha, static_cast<std::uint8_t>(width)));
    }
    LayOutFields(data);
  }
  data.codePage = codePage;

  data.records.reserve(values.size() * data.recordSize);
  for (std::size_t r = 0; r < values.size(); ++r) {
    std::uint8_t* record = AppendBlankRecord(data);
    for (std::size_t i = 0; i < fieldCount; ++i) {
      std::string why;
      if (!PutFieldValue(data.fields[fieldOf[i]], record, values[r][i], why)) {
        error = Where(csvName, rows[r + 1].line) + "field \"" + rows[0].fields[i] + "\": " + why;
        return false;
      }
    }
  }

  // A keyed table holds its records in key order, each key once.
  if (data.keyFieldCount > 0 && data.RecordCount() > 1) {
    const std::size_t keyBytes = KeyPrefixBytes(data, data.keyFieldCount);
    std::vector<std::size_t> order(data.RecordCount());
    std::iota(order.begin(), order.end(), std::size_t{0});
    auto compare = [&](std::size_t a, std::size_t b) {
      return std::memcmp(data.Record(a), data.Record(b), keyBytes);
    };
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return compare(a, b) < 0; });
    for (std::size_t i = 1; i < order.size(); ++i)
      if (compare(order[i - 1], order[i]) == 0) {
        error = Where(csvName, rows[order[i] + 1].line) + "the same key as line " +
                std::to_string(rows[order[i - 1] + 1].line);
        return false;
      }
    std::vector<std::uint8_t> sorted(data.records.size());
    for (std::size_t i = 0; i < order.size(); ++i)
      std::memcpy(sorted.data() + i * data.recordSize, data.Record(order[i]), data.recordSize);
    data.records = std::move(sorted);
  }

  const std::string path = existing.empty() ? NewTablePathIn(dir, table) : existing;
  std::vector<std::uint8_t> bytes;
  const std::string tableName =
      path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
  EngineResult result = BuildTableBytes(data, tableName, bytes);
  if (result == kEngineOk) result = WriteFileAtomically(path, bytes, !existing.empty());
  if (result != kEngineOk) {
    error = "cannot write " + path + ": " + EngineErrorText(result);
    return false;
  }
  outcome.path = path;
  outcome.records = data.RecordCount();
  outcome.replaced = replaced;
  outcome.codePage = codePage;
  return true;
}
