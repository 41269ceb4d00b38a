/*
 * Writes small database tables for tests from rows of plain strings. A fixed list holds the fields
 * and key count of each school table; WriteSchoolTable looks a table up there and passes its
 * layout to WriteFixtureTable, which also takes layouts made by the caller. That function turns
 * the type codes into engine fields, encodes each value into one block of records, sorts it by key
 * and writes the file. Bad input or a failed write ends in an exception.
 */
#include "tests/support/school_fixture.h"

#include <charconv>
#include <stdexcept>

#include "base/ascii.h"
#include "engine/table_file.h"

namespace {

struct SchoolTable {
  const char* name;
  std::vector<FixtureField> fields;
  int keyFields;
};

std::vector<SchoolTable> MakeSchoolTables() {
  std::vector<FixtureField> attend = {{"Class ID", "A12"}, {"Student ID", "A9"}};
  // Together with the two identifiers this makes 46 fields, "Day 1" being at index 2.
  for (int day = 1; day <= 44; ++day) attend.push_back({"Day " + std::to_string(day), "A3"});
  return {
      {"School",
       {{"School Name", "A30"},
        {"Line 2", "A30"},
        {"Line 3", "A30"},
        {"Line 4", "A24"},
        {"Year", "A9"}},
       0},
      {"Teacher",
       {{"Teacher ID", "A9"},
        {"Name", "A30"},
        {"Address", "A31"},
        {"Address 2", "A31"},
        {"Telephone", "A31"}},
       1},
      {"Student",
       {{"Student ID", "A9"},
        {"Name", "A30"},
        {"Address", "A31"},
        {"Address 2", "A31"},
        {"Telephone", "A31"},
        {"Guardian", "A31"},
        {"Guardian Phone", "A31"}},
       1},
      {"Class",
       {{"Class ID", "A12"},
        {"Subject", "A30"},
        {"Schedule", "A30"},
        {"Location", "A30"},
        {"Teacher ID", "A9"}},
       1},
      {"Grades", {{"Class ID", "A12"}, {"Student ID", "A9"}}, 2},
      {"Attend", attend, 2},
      {"LGrades", {{"Value", "S"}, {"Grade", "A3"}, {"Description", "A30"}}, 1},
      {"AttCodes", {{"Code", "A3"}, {"Present", "A1"}, {"Description", "A30"}}, 1},
  };
}

// The list is built on the first call and lives until the program ends, so references into it stay
// valid for callers. Case is ignored: "attend" finds "Attend". An unknown name throws.
const SchoolTable& FindSchoolTable(std::string_view table) {
  static const std::vector<SchoolTable> tables = MakeSchoolTables();
  for (const SchoolTable& t : tables)
    if (EqualIgnoringAsciiCase(t.name, table)) return t;
  throw std::invalid_argument("not a table of the school: " + std::string(table));
}

// Understands "S" and "A" followed by a size from 1 to 255: "A12" becomes an alpha field of size
// 12.
FieldInfo FieldFor(const FixtureField& field) {
  const std::string& type = field.type;
  if (type == "S") return MakeField(field.name, FieldType::kShort, 2);
  if (type.size() >= 2 && type[0] == 'A') {
    int size = 0;
    // The whole rest of the code must be a number, so "A3x" falls through to the exception just as
    // "A0" and "A256" do.
    const auto [end, ec] = std::from_chars(type.data() + 1, type.data() + type.size(), size);
    if (ec == std::errc() && end == type.data() + type.size() && size >= 1 && size <= 255)
      return MakeField(field.name, FieldType::kAlpha, static_cast<std::uint8_t>(size));
  }
  throw std::invalid_argument("unsupported field type " + type + " of " + field.name);
}

// An empty string stands for a blank in either type of field, and so cannot be used to mean zero
// in a short one.
void EncodeValue(const FieldInfo& field, std::uint8_t* p, const std::string& value) {
  if (value.empty()) {
    EncodeBlank(p, field.width);
    return;
  }
  if (field.type == FieldType::kShort) {
    int n = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    // The range is symmetric: -32768 is refused although 16 bits could hold it. Trailing
    // characters, as in "12a", are refused too.
    if (ec != std::errc() || end != value.data() + value.size() || n < -32767 || n > 32767)
      throw std::invalid_argument("not a short number for " + field.name + ": " + value);
    EncodeShort(p, static_cast<std::int16_t>(n));
    return;
  }
  // A value that fills the field exactly is accepted; a longer one throws rather than being cut or
  // running into the next field.
  if (value.size() > field.width)
    throw std::invalid_argument("value too long for " + field.name + ": " + value);
  EncodeAlpha(p, field.width, value);
}

}  // namespace

const std::vector<FixtureField>& SchoolTableFields(std::string_view table) {
  return FindSchoolTable(table).fields;
}

int SchoolTableKeyFields(std::string_view table) {
  return FindSchoolTable(table).keyFields;
}

void WriteSchoolTable(std::string_view table, const FixtureRows& rows) {
  const SchoolTable& t = FindSchoolTable(table);
  WriteFixtureTable(t.name, t.fields, t.keyFields, rows);
}

void WriteFixtureTable(std::string_view fileName, const std::vector<FixtureField>& fields,
                       int keyFields, const FixtureRows& rows) {
  if (keyFields < 0 || keyFields > static_cast<int>(fields.size()))
    throw std::invalid_argument("key field count out of range");
  TableData data;
  data.keyFieldCount = static_cast<std::uint16_t>(keyFields);
  for (const FixtureField& f : fields) data.fields.push_back(FieldFor(f));
  // Has to come after all fields are added and before the records are allocated, since the record
  // size and the field offsets are used from here on.
  LayOutFields(data);
  // One zeroed block holds all records. A row with fewer values than fields leaves the rest of its
  // record as these zero bytes, without a call to EncodeBlank.
  data.records.assign(static_cast<std::size_t>(data.recordSize) * rows.size(), 0);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (rows[r].size() > data.fields.size())
      throw std::invalid_argument("row " + std::to_string(r + 1) + " has too many values");
    for (std::size_t f = 0; f < rows[r].size(); ++f) {
      const FieldInfo& field = data.fields[f];
      EncodeValue(field, data.Record(r) + field.offset, rows[r][f]);
    }
  }
  // Rows may therefore be given in any order; sorting waits until every record has been encoded.
  SortRecordsByKey(data);
  // "Attend" becomes ATTEND.DB, relative to the current directory, so a test should be in its own
  // folder before it writes.
  const std::string path = UpperAsciiCopy(fileName) + ".DB";
  const EngineResult result = WriteTableFile(path, data);
  if (result != kEngineOk)
    throw std::runtime_error("writing " + path + " failed: " + EngineErrorText(result));
}
