// The import as an office uses it: the code page a table is written in, the characters it
// cannot hold, what spreadsheets send, the table's capacity, and --update.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "base/ascii.h"
#include "engine/code_page.h"
#include "engine/school_schema.h"
#include "engine/table_file.h"
#include "tests/support/sample_shaped_tables.h"
#include "tests/tools/tools_test_support.h"
#include "tools/csv.h"
#include "tools/demo_school.h"
#include "tools/school_tables_commands.h"

namespace {

struct Imported {
  bool ok = false;
  std::string error;
  ImportOutcome outcome;
};

Imported Import(const std::string& dir, const std::string& table, const std::string& csv,
                ImportMode mode = ImportMode::kNew, const TableTextOptions& text = {},
                char separator = 0) {
  ImportOptions options;
  options.mode = mode;
  options.text = text;
  options.separator = separator;
  Imported r;
  r.ok = ImportTable(dir, table, std::string_view(csv), "in.csv", options, r.outcome, r.error);
  return r;
}

std::string Export(const std::string& dir, const std::string& table,
                   const TableTextOptions& text = {}) {
  std::string csv, error;
  ExportOutcome outcome;
  EXPECT_TRUE(ExportTable(dir, table, csv, outcome, error, text)) << table << ": " << error;
  return csv;
}

std::uint16_t CodePageOf(const std::string& path) {
  TableData t;
  EXPECT_EQ(ReadTableFile(path, t), kEngineOk) << path;
  return t.codePage;
}

// A table of one field holding word, in the code page it declares.
void WordTable(const std::string& path, std::uint16_t codePage, const std::string& utf8Word) {
  TableData t;
  t.codePage = codePage;
  t.fields.push_back(MakeField("Word", FieldType::kAlpha, 20));
  LayOutFields(t);
  t.records.resize(t.recordSize);
  EncodeAlpha(t.records.data(), 20, Utf8ToCodePage(utf8Word, codePage));
  ASSERT_EQ(WriteTableFile(path, t), kEngineOk);
}

void DemoSchool(const std::string& dir, std::uint16_t codePage, int students, int classes = 6) {
  DemoSchoolOptions options;
  options.students = students;
  options.classes = classes;
  options.codePage = codePage;
  std::string error;
  ASSERT_TRUE(WriteDemoSchool(dir, options, false, error)) << error;
  std::filesystem::remove(std::filesystem::path(dir) / "PRINTER.LIB");
}

// The manual page's round trip in a school of Cyrillic names: every table goes out and back
// in with --replace and is the same file, byte for byte. (Two class IDs of Cyrillic letters
// differ only in those letters: any loss of them makes the keys collide.)
TEST(ToolsImportCodePage, ACyrillicSchoolRoundTripsThroughReplace) {
  TempFolder school;
  DemoSchool(school.path(), 866, 60);
  for (const char* table :
       {"School", "Teacher", "Student", "Class", "Grades", "LGrades", "AttCodes", "Attend"}) {
    const std::string file = school / (UpperAsciiCopy(table) + ".DB");
    const std::string before = ReadFile(file);
    const std::string csv = Export(school.path(), table);
    const Imported r = Import(school.path(), table, csv, ImportMode::kReplace);
    ASSERT_TRUE(r.ok) << table << ": " << r.error;
    EXPECT_EQ(r.outcome.codePage, 866) << table;
    EXPECT_EQ(ReadFile(file), before) << table;
  }
  EXPECT_NE(Export(school.path(), "Student").find("S000001,\"\u0415\u0433\u043e\u0440\u043e\u0432"),
            std::string::npos);  // Егоров
  EXPECT_NE(Export(school.path(), "Class").find("\r\n\u0410\u041b\u0413-01,"),
            std::string::npos);  // АЛГ-01
}

// Which code page the texts are written in, for a table there and a new one.
TEST(ToolsImportCodePage, TheTablesOwnTheSchoolsOrTheOneAskedFor) {
  const struct {
    const char* what;
    std::uint16_t notes;    // the Notes table there and its code page; 0: none
    std::uint16_t school;   // the School table's; 0: none
    std::uint16_t student;  // the Student table's; 0: none
    std::uint16_t option;   // --code-page
    std::uint16_t setting;  // SCHOOL_CODE_PAGE
    std::uint16_t written;
  } cases[] = {
      {"the table's own, not the school's", 866, 850, 0, 0, 0, 866},
      {"a new table: the School table's", 0, 866, 852, 0, 0, 866},
      {"a new table, no School table: the Student table's", 0, 0, 852, 0, 0, 852},
      {"a new table in a folder of no tables", 0, 0, 0, 0, 0, 437},
      {"a School table in a code page the programs do not run in", 0, 1252, 0, 0, 0, 437},
      {"--code-page over the table's", 866, 0, 0, 1251, 0, 1251},
      {"--code-page over the setting", 437, 0, 0, 850, 866, 850},
      {"the setting over a header of 437", 437, 0, 0, 0, 866, 866},
      {"a header of another code page over the setting", 850, 0, 0, 0, 866, 850},
      {"a new table: the setting over the school's", 0, 850, 0, 0, 852, 852},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    if (c.notes) WordTable(folder / "NOTES.DB", c.notes, "old");
    if (c.school) WordTable(folder / "SCHOOL.DB", c.school, "school");
    if (c.student) WordTable(folder / "STUDENT.DB", c.student, "student");
    TableTextOptions text;
    text.codePage = c.option;
    text.schoolCodePage = c.setting;
    const Imported r = Import(folder.path(), "Notes", "Word\nnew\n",
                              c.notes ? ImportMode::kReplace : ImportMode::kNew, text);
    ASSERT_TRUE(r.ok) << c.what << ": " << r.error;
    EXPECT_EQ(r.outcome.codePage, c.written) << c.what;
    EXPECT_EQ(CodePageOf(folder / "NOTES.DB"), c.written) << c.what;
  }
}

// A character the code page lacks is refused with its line, field and the character; the
// table stays as it was and nothing else is written.
TEST(ToolsImportCodePage, ACharacterTheCodePageLacksIsRefused) {
  const struct {
    std::uint16_t table;  // the Student table there (0: none; the school is then in 437)
    std::uint16_t option, setting;
    std::string csv;
    std::string error;
  } cases[] = {
      {437, 0, 0, "Student ID,Name\nS1,Ann\nS2,\u0416anna\n",
       "in.csv, line 3: field \"Name\": \"\u0416\" (U+0416) is not in code page 437, the "
       "table's"},
      {866, 0, 0, "Student ID,Name\nS1,\"Smith, Jos\u00e9\"\n",
       "in.csv, line 2: field \"Name\": \"\u00e9\" (U+00E9) is not in code page 866, the "
       "table's"},
      {0, 0, 0, "Student ID,Name\nS1,\u041f\u0451\u0442\u0440\n",
       "in.csv, line 2: field \"Name\": \"\u041f\" (U+041F) is not in code page 437, the "
       "school's (--code-page N writes another)"},
      {866, 850, 0, "Student ID,Name\nS1,\u041f\u0451\u0442\u0440\n",
       "in.csv, line 2: field \"Name\": \"\u041f\" (U+041F) is not in code page 850, which "
       "--code-page names"},
      {437, 0, 852, "Student ID,Name\nS1,Ana\nS2,Pe\u00f1a\n",
       "in.csv, line 3: field \"Name\": \"\u00f1\" (U+00F1) is not in code page 852, which "
       "SCHOOL_CODE_PAGE names"},
      {437, 0, 0, "Student ID,Name\nS1,Jos\xe9\n",  // Latin-1, as a spreadsheet may save it
       "in.csv, line 2: field \"Name\": byte 0xE9 is not UTF-8 (save the file as UTF-8)"},
      {866, 0, 0, "Student ID,Name\nS1,\u202e\u0410\u043d\u043d\u0430\n",
       "in.csv, line 2: field \"Name\": U+202E is not in code page 866, the table's"},
      {437, 0, 0, "Student ID,Name\nS1,Ann \U0001F600\n",
       "in.csv, line 2: field \"Name\": \"\U0001F600\" (U+01F600) is not in code page 437, the "
       "table's"},
      {437, 0, 0, "Student ID,\u0418\u043c\u044f\nS1,Ann\n",
       "in.csv, line 1: the name of field 2: \"\u0418\" (U+0418) is not in code page 437, the "
       "table's"},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    std::string before;
    if (c.table) {
      TableTextOptions as;
      as.codePage = c.table;
      ASSERT_TRUE(
          Import(folder.path(), "Student", "Student ID,Name\nS9,Old\n", ImportMode::kNew, as).ok);
      before = ReadFile(folder / "STUDENT.DB");
    }
    TableTextOptions text;
    text.codePage = c.option;
    text.schoolCodePage = c.setting;
    for (const ImportMode mode : {ImportMode::kReplace, ImportMode::kUpdate}) {
      if (!c.table && mode == ImportMode::kUpdate) continue;
      const Imported r = Import(folder.path(), "Student", c.csv, mode, text);
      EXPECT_FALSE(r.ok) << c.csv;
      EXPECT_EQ(r.error, c.error) << c.csv;
      EXPECT_EQ(ListFolder(folder.path()), c.table ? "STUDENT.DB " : "") << c.csv;
      if (c.table) {
        EXPECT_EQ(ReadFile(folder / "STUDENT.DB"), before) << c.csv;
      }
    }
  }
}

// What spreadsheets send that is taken as the rows it means.
TEST(ToolsImportSpreadsheets, ByteOrderMarksLineEndsQuotesAndSeparators) {
  const struct {
    const char* what;
    const char* table;
    char separator;
    std::string csv;
    std::string exported;
  } cases[] = {
      {"a byte order mark, CR LF and an empty line at the end", "Notes", 0,
       "\xEF\xBB\xBFWord,Note\r\nb,\"Lee, Amy\"\r\na,x\r\n\r\n",
       "Word,Note\r\nb,\"Lee, Amy\"\r\na,x\r\n"},
      {"semicolons, one in a quoted value", "Notes", ';',
       "Word;Note;More\nx;\"Ng; Al\";\"1 Elm St, Apt \"\"B\"\"\"\n",
       "Word,Note,More\r\nx,Ng; Al,\"1 Elm St, Apt \"\"B\"\"\"\r\n"},
      {"tabs", "Notes", '\t', "Word\tNote\nx\ty\nz\t\n", "Word,Note\r\nx,y\r\nz,\r\n"},
      {"one column holding a comma, read with semicolons", "Notes", ';', "Word, plural\nx\n",
       "\"Word, plural\"\r\nx\r\n"},
      {"a lone CR at the very end", "Notes", 0, "Word\r\nx\r", "Word\r\nx\r\n"},
      {"CR alone ending the lines, as old Macintosh files do", "Notes", 0,
       "Word,Note\r\"a, b\",x\ry,\"z\"\r", "Word,Note\r\n\"a, b\",x\r\ny,z\r\n"},
      {"the field names alone", "Grades", 0, "Class ID,Student ID\r\n", "Class ID,Student ID\r\n"},
      {"one row", "Grades", 0, "Class ID,Student ID\r\nC1,S1", "Class ID,Student ID\r\nC1,S1\r\n"},
      {"a key blank in one of its two fields", "Grades", 0, "Class ID,Student ID\nC1,\n,S1\n",
       "Class ID,Student ID\r\n,S1\r\nC1,\r\n"},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    const Imported r = Import(folder.path(), c.table, c.csv, ImportMode::kNew, {}, c.separator);
    ASSERT_TRUE(r.ok) << c.what << ": " << r.error;
    EXPECT_EQ(Export(folder.path(), c.table), c.exported) << c.what;
  }
}

// The rows of blank fields a spreadsheet leaves below its data (or among it) make no record:
// they are passed over and counted, in every kind of import; a row with any value is a row.
TEST(ToolsImportSpreadsheets, RowsOfBlankFieldsArePassedOverAndCounted) {
  const struct {
    const char* what;
    const char* table;
    ImportMode mode;
    char separator;
    std::string csv;
    std::size_t records, blankRows;
  } cases[] = {
      {"commas below the data", "Student", ImportMode::kNew, 0,
       "Student ID,Name\r\nS1,Ann\r\nS2,Bo\r\n,\r\n,\r\n,\r\n", 2, 3},
      {"semicolons, quoted names, blanks in the cells", "Grades", ImportMode::kNew, ';',
       "\"Class ID\";\"Student ID\"\nC1;S1\n;\n  ; \n", 1, 2},
      {"among the rows", "Student", ImportMode::kNew, 0, "Student ID,Name\nS1,Ann\n,\nS2,Bo\n", 2,
       1},
      {"a table of text fields", "Notes", ImportMode::kNew, 0, "Word,Note\nx,\n,\n\"\",\"\"\n", 1,
       2},
      {"an update", "Student", ImportMode::kUpdate, 0, "Student ID,Name\nS1,Al\n,\n", 2, 1},
      {"none", "Student", ImportMode::kReplace, 0, "Student ID,Name\nS1,Ann\n,Bo\n", 0, 0},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    if (c.mode != ImportMode::kNew) {
      ASSERT_TRUE(Import(folder.path(), "Student", "Student ID,Name\nS1,Ann\nS2,Bo\n").ok);
    }
    const Imported r = Import(folder.path(), c.table, c.csv, c.mode, {}, c.separator);
    if (c.records == 0) {
      EXPECT_FALSE(r.ok) << c.what;
      EXPECT_EQ(r.error, "in.csv, line 3: the key field \"Student ID\" is blank") << c.what;
      continue;
    }
    ASSERT_TRUE(r.ok) << c.what << ": " << r.error;
    EXPECT_EQ(r.outcome.records, c.records) << c.what;
    EXPECT_EQ(r.outcome.blankRows, c.blankRows) << c.what;
  }
}

// A table named by its file's name is the table of that name.
TEST(ToolsImportSpreadsheets, ATableNamedByItsFile) {
  TempFolder folder;
  const Imported r = Import(folder.path(), "STUDENT.DB", "Student ID,Name\nS1,Ann\n");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(ListFolder(folder.path()), "STUDENT.DB ");
  EXPECT_EQ(r.outcome.path, folder / "STUDENT.DB");
  EXPECT_TRUE(
      Import(folder.path(), "student.db", "Student ID,Name\nS2,Bo\n", ImportMode::kUpdate).ok);
  const std::string csv = Export(folder.path(), "Student.Db");
  EXPECT_NE(csv.find("S1,Ann"), std::string::npos) << csv;
  EXPECT_NE(csv.find("S2,Bo"), std::string::npos) << csv;
  std::string text, error;
  ASSERT_TRUE(DescribeTable(folder.path(), "sTuDeNt.dB", text, error)) << error;
  EXPECT_NE(text.find("Records:    2\n"), std::string::npos) << text;
  EXPECT_EQ(ListFolder(folder.path()), "STUDENT.DB ");
}

// An input that never ends, giving the first row, then one row of `row(n)` after another.
CsvInput EndlessRows(std::string first, std::function<std::string(std::size_t)> row,
                     std::size_t& given) {
  return [first = std::move(first), row = std::move(row), &given, pending = std::string()](
             char* buffer, std::size_t n) mutable -> std::ptrdiff_t {
    if (pending.empty()) pending = given++ == 0 ? first : row(given);
    const std::size_t take = std::min(n, pending.size());
    std::memcpy(buffer, pending.data(), take);
    pending.erase(0, take);
    return static_cast<std::ptrdiff_t>(take);
  };
}

// The capacity is checked as the rows come: the row past it is refused at its line, without
// the rest of the file being read (here, a file that would never end).
TEST(ToolsImportCapacity, TheRowPastTheLastTheTableHoldsIsRefused) {
  const struct {
    const char* table;
    std::string first;                            // the field names and the first row
    std::function<std::string(std::size_t)> row;  // the rows after it
    std::size_t capacity;
  } cases[] = {
      // 194-byte records, 10 to a block.
      {"Student", "Student ID\nS0000001\n",
       [](std::size_t n) {
         char id[32];
         std::snprintf(id, sizeof id, "S%07zu\n", n);
         return std::string(id);
       },
       655350},
      // Text fields as wide as their longest value: 255 bytes from the first row on, 8 to a
      // block.
      {"Notes", "Text\n" + std::string(255, 'w') + "\n", [](std::size_t) { return "x\n"; }, 524280},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    std::size_t given = 0;
    ImportOptions options;
    ImportOutcome outcome;
    std::string error;
    EXPECT_FALSE(ImportTable(folder.path(), c.table, EndlessRows(c.first, c.row, given), "in.csv",
                             options, outcome, error));
    EXPECT_EQ(error, "in.csv, line " + std::to_string(c.capacity + 2) +
                         ": Table is full: the table holds at most " + std::to_string(c.capacity) +
                         " records")
        << c.table;
    EXPECT_EQ(ListFolder(folder.path()), "") << c.table;
  }
}

// Every table of the schema is imported under its name with the fields its entry lists, of
// their types and widths, keyed as it says, and exported back as it was imported: a school
// table is its entry alone.
TEST(ToolsImportSchool, EveryTableOfTheSchemaAsItsEntryDescribesIt) {
  for (const SchemaTable& table : schema::kTables) {
    SCOPED_TRACE(table.name);
    TempFolder folder;
    const auto fields = schema::AllFieldsOf(table);
    std::string header, row;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      header += (i ? "," : "") + fields[i].name;
      const std::string value =
          fields[i].field.type == FieldType::kShort
              ? std::to_string(i + 1)
              : std::string(fields[i].field.width, static_cast<char>('a' + i % 26));
      row += (i ? "," : "") + value;
    }
    const std::string csv = header + "\r\n" + row + "\r\n";
    const Imported r = Import(folder.path(), std::string(table.name), csv);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(ListFolder(folder.path()), UpperAsciiCopy(table.name) + ".DB ");
    TableData t;
    ASSERT_EQ(ReadTableFile(folder / (UpperAsciiCopy(table.name) + ".DB"), t), kEngineOk);
    EXPECT_EQ(t.keyFieldCount, table.keyFields);
    ASSERT_EQ(t.fields.size(), fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
      EXPECT_EQ(t.fields[i].name, fields[i].name);
      EXPECT_EQ(t.fields[i].type, fields[i].field.type) << fields[i].name;
      EXPECT_EQ(t.fields[i].width, fields[i].field.width) << fields[i].name;
    }
    EXPECT_EQ(Export(folder.path(), std::string(table.name)), csv);
  }
}

// Records whose key the CSV holds are replaced (a field without a column keeps its value),
// new keys are added, the others are kept.
TEST(ToolsImportUpdate, ReplacesAddsAndKeeps) {
  TempFolder folder;
  ASSERT_TRUE(Import(folder.path(), "Student",
                     "Student ID,Name,Address,Telephone\n"
                     "S1,Ann,1 Elm St,555-0001\nS2,Bob,2 Oak St,555-0002\nS3,Cid,3 Ash St,\n")
                  .ok);
  const Imported r = Import(folder.path(), "Student",
                            "Telephone,Student ID,Name\n555-0444,S4,Dan\n555-0222,S2,Bobby\n"
                            ",S0,Al\n",
                            ImportMode::kUpdate);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.outcome.replaced, 1u);
  EXPECT_EQ(r.outcome.added, 2u);
  EXPECT_EQ(r.outcome.kept, 2u);
  EXPECT_EQ(r.outcome.records, 5u);
  EXPECT_EQ(Export(folder.path(), "Student"),
            "Student ID,Name,Address,Address 2,Telephone,Guardian,Guardian Telephone\r\n"
            "S0,Al,,,,,\r\n"
            "S1,Ann,1 Elm St,,555-0001,,\r\n"
            "S2,Bobby,2 Oak St,,555-0222,,\r\n"
            "S3,Cid,3 Ash St,,,,\r\n"
            "S4,Dan,,,555-0444,,\r\n");
  EXPECT_EQ(ListFolder(folder.path()), "STUDENT.DB ");
}

// A table large enough to be read by blocks, updated from a shuffled file that interleaves
// new keys with those it holds; the result is the merge done here by hand.
TEST(ToolsImportUpdate, ALargeTableMergedAsItIsRead) {
  TempFolder folder;
  DemoSchool(folder.path(), 866, 3000);
  ASSERT_GT(std::filesystem::file_size(folder / "STUDENT.DB"), 256u * 1024);
  std::map<std::string, std::vector<std::string>> expected;
  std::vector<CsvRow> rows;
  CsvError csvError;
  ASSERT_TRUE(ParseCsv(Export(folder.path(), "Student"), rows, csvError));
  const std::vector<std::string> names = rows[0].fields;
  for (std::size_t i = 1; i < rows.size(); ++i) expected[rows[i].fields[0]] = rows[i].fields;

  std::vector<std::vector<std::string>> changes;
  for (std::size_t i = 1; i < rows.size(); i += 7) {
    std::vector<std::string> changed = rows[i].fields;
    changed[1] = "\u0418\u0432\u0430\u043d\u043e\u0432 " + std::to_string(i);  // Иванов
    changed[2] = "";
    changes.push_back(changed);
    std::vector<std::string> added(7);
    added[0] = rows[i].fields[0] + "a";
    added[1] = "New " + std::to_string(i);
    changes.push_back(added);
  }
  changes.push_back({"A0", "First of all", "", "", "", "", ""});
  changes.push_back({"Z9", "Last of all", "", "", "", "", ""});
  for (std::size_t i = 0; i < changes.size(); ++i)  // a fixed shuffle
    std::swap(changes[i], changes[(i * 7919) % changes.size()]);
  std::string csv;
  AppendCsvRow(csv, names);
  for (const auto& c : changes) {
    AppendCsvRow(csv, c);
    expected[c[0]] = c;
  }
  const Imported r = Import(folder.path(), "Student", csv, ImportMode::kUpdate);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.outcome.replaced, (3000u + 6) / 7);
  EXPECT_EQ(r.outcome.added, (3000u + 6) / 7 + 2);
  EXPECT_EQ(r.outcome.kept, 3000u - (3000u + 6) / 7);
  std::string want;
  AppendCsvRow(want, names);
  for (const auto& [key, row] : expected) AppendCsvRow(want, row);
  EXPECT_EQ(Export(folder.path(), "Student"), want);
  EXPECT_EQ(CodePageOf(folder / "STUDENT.DB"), 866);
}

// An update takes the table's own layout: other field types stay as they are, in replaced
// records too, and a column for one of them is refused.
TEST(ToolsImportUpdate, KeepsFieldsOfEveryType) {
  TempFolder folder;
  ASSERT_EQ(WriteTableFile(folder / "COUNTRY.DB", sampleshaped::CountryTable()), kEngineOk);
  const Imported r = Import(folder.path(), "Country",
                            "Name,Capital\nArgentina,Buenos Aires (Capital)\n"
                            "Atlantis,Poseid\u00f3nia\n",
                            ImportMode::kUpdate);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.outcome.replaced, 1u);
  EXPECT_EQ(r.outcome.added, 1u);
  EXPECT_EQ(r.outcome.kept, 17u);
  EXPECT_EQ(r.outcome.codePage, 850);
  const std::string csv = Export(folder.path(), "Country");
  EXPECT_EQ(csv.substr(0, csv.find("Bolivia")),
            "Name,Capital,Continent,Area,Population\r\n"
            "Argentina,Buenos Aires (Capital),South America,2777815,32300003\r\n"
            "Atlantis,Poseid\u00f3nia,,,\r\n");
  TableData t;
  ASSERT_EQ(ReadTableFile(folder / "COUNTRY.DB", t), kEngineOk);
  EXPECT_EQ(t.versionByte, 9);
  EXPECT_EQ(t.RecordCount(), 19u);

  const std::string before = ReadFile(folder / "COUNTRY.DB");
  const Imported area =
      Import(folder.path(), "Country", "Name,Area\nArgentina,1\n", ImportMode::kUpdate);
  EXPECT_FALSE(area.ok);
  EXPECT_EQ(area.error,
            "in.csv, line 1: \"Area\" is a field of type N, and import writes only text (A) and "
            "short number (S) fields");
  EXPECT_EQ(ReadFile(folder / "COUNTRY.DB"), before);
}

// An update is refused as a replacement is, and for what it needs besides: a table there,
// with a key, that can be read.
TEST(ToolsImportUpdate, RefusalsLeaveTheTableAsItWas) {
  TempFolder folder;
  DemoSchool(folder.path(), 437, 3000);
  const std::string student = ReadFile(folder / "STUDENT.DB");
  const std::string school = ReadFile(folder / "SCHOOL.DB");
  const std::string files = ListFolder(folder.path());
  const struct {
    const char* table;
    std::string csv;
    std::string error;
  } cases[] = {
      {"Student", "Student ID,Name\nS9,A\nS9,B\n", "in.csv, line 3: the same key as line 2"},
      {"Student", "Student ID,Name\nS000001,A\n,B\n",
       "in.csv, line 3: the key field \"Student ID\" is blank"},
      {"Student", "Student ID,Name\nS000001,A\n\"\u00A0 \",B\n",
       "in.csv, line 3: the key field \"Student ID\" is blank"},
      {"Student", "Name\nAnn\n",
       "in.csv, line 1: no column for \"Student ID\", a key field of the Student table"},
      {"Student", "Student ID,Nmae\nS1,Ann\n",
       "in.csv, line 1: \"Nmae\" is no field of the Student table (its fields: Student ID, "
       "Name, Address, Address 2, Telephone, Guardian, Guardian Telephone)"},
      {"Student", "Student ID,Name\nS1,Ann\nS2\n",
       "in.csv, line 3: 1 field, where the first row names 2"},
      {"Student", "Student ID,Name\nS1," + std::string(31, 'n') + "\n",
       "in.csv, line 2: field \"Name\": the value has 31 characters, more than the 30 the field "
       "holds"},
      {"School", "School Name\nHigh\n",
       "table School (" + folder / "SCHOOL.DB" +
           ") has no key, which --update needs to match the rows to its records"},
      {"Teachers", "Teacher ID\nT1\n",
       "no table Teachers in " + folder.path() +
           " to update; without --update the import makes it"},
  };
  for (const auto& c : cases) {
    const Imported r = Import(folder.path(), c.table, c.csv, ImportMode::kUpdate);
    EXPECT_FALSE(r.ok) << c.csv;
    EXPECT_EQ(r.error, c.error) << c.csv;
  }
  EXPECT_EQ(ReadFile(folder / "STUDENT.DB"), student);
  EXPECT_EQ(ReadFile(folder / "SCHOOL.DB"), school);
  EXPECT_EQ(ListFolder(folder.path()), files);

  // A table damaged in a block the update reaches is named, with the damage.
  std::string damaged = student;
  damaged[2048 + 2048 * 100] = 99;  // block 101 now names block 99 as the next
  WriteFile(folder / "STUDENT.DB", damaged);
  const Imported r =
      Import(folder.path(), "Student", "Student ID,Name\nS1,Ann\n", ImportMode::kUpdate);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error.rfind(folder / "STUDENT.DB: Damaged table", 0), 0u) << r.error;
  EXPECT_EQ(ReadFile(folder / "STUDENT.DB"), damaged);
  EXPECT_EQ(ListFolder(folder.path()), files);
}

// The export goes out as it is read and stops at the first write that fails.
TEST(ToolsExportStream, StopsAtAFailedWrite) {
  TempFolder folder;
  DemoSchool(folder.path(), 437, 10000);
  std::size_t calls = 0, bytes = 0;
  ExportOutcome outcome;
  std::string error;
  EXPECT_FALSE(ExportTable(
      folder.path(), "Student",
      [&](std::string_view piece) {
        bytes += piece.size();
        if (++calls < 3) return true;
        errno = ENOSPC;
        return false;
      },
      outcome, error));
  EXPECT_EQ(calls, 3u);
  EXPECT_LT(bytes, Export(folder.path(), "Student").size() / 2);
  EXPECT_EQ(error, "cannot write the output: No space left on device");
}

}  // namespace

namespace {

// A table found damaged part of the way through the export is named with the damage, after
// the records before the damaged block; the export does not end as if whole.
TEST(ToolsExportStream, ADamagedBlockEndsTheExportWithItsDamage) {
  TempFolder folder;
  DemoSchool(folder.path(), 437, 3000);
  std::string student = ReadFile(folder / "STUDENT.DB");
  student[2048 + 2048 * 100 + 4] = 7;  // block 101 says its last record lies at offset 7
  WriteFile(folder / "STUDENT.DB", student);
  std::string csv, error;
  std::size_t rows = 0;
  ExportOutcome outcome;
  EXPECT_FALSE(ExportTable(
      folder.path(), "Student",
      [&](std::string_view piece) {
        rows += static_cast<std::size_t>(std::count(piece.begin(), piece.end(), '\n'));
        return true;
      },
      outcome, error));
  EXPECT_EQ(error.rfind(folder / "STUDENT.DB: Damaged table", 0), 0u) << error;
  EXPECT_LE(rows, 1u + 1000u);  // at most the records of the 100 blocks before it
  EXPECT_FALSE(ExportTable(folder.path(), "Student", csv, outcome, error));
  EXPECT_EQ(csv, "");
}

}  // namespace
