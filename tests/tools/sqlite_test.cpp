// school_tables sqlite run as a program: every SQL row holds the values of the export's row,
// typed after the field; key fields as the primary key, rows in key order, blanks as NULL;
// names with blanks and quotes kept as names and texts kept as data; and every refusal
// leaving the database file (and the folder) as it was.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "engine/table_file.h"
#include "tests/support/sample_tables.h"
#include "tests/tools/tools_test_support.h"
#include "tools/csv.h"
#include "tools/school_tables_build.h"
#include "tools/school_tables_commands.h"
#include "tools/school_tables_files.h"
#include "tools/school_tables_layout.h"
#include "tools/school_tables_sqlite.h"
#include "tools/school_tables_values.h"

namespace {

struct SqlValue {
  int type = SQLITE_NULL;
  std::string bytes;  // text or blob
  sqlite3_int64 integer = 0;
  double real = 0;
};

struct Column {
  std::string name, type;
  int pk = 0;  // the place in the primary key, from 1; 0 when not in it
};

class SqlFile {
 public:
  explicit SqlFile(const std::string& path) {
    EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK)
        << path;
  }
  ~SqlFile() { sqlite3_close(db_); }

  // The rows of a query (with parameter 1 bound to the text, when given), in the order
  // SQLite gives them.
  std::vector<std::vector<SqlValue>> Query(const std::string& sql,
                                           const std::string* parameter = nullptr) {
    std::vector<std::vector<SqlValue>> rows;
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr), SQLITE_OK)
        << sql << ": " << sqlite3_errmsg(db_);
    if (statement && parameter)
      sqlite3_bind_text(statement, 1, parameter->data(), static_cast<int>(parameter->size()),
                        SQLITE_TRANSIENT);
    while (statement && sqlite3_step(statement) == SQLITE_ROW) {
      std::vector<SqlValue> row;
      for (int i = 0; i < sqlite3_column_count(statement); ++i) {
        SqlValue v;
        v.type = sqlite3_column_type(statement, i);
        if (v.type == SQLITE_INTEGER) v.integer = sqlite3_column_int64(statement, i);
        if (v.type == SQLITE_FLOAT) v.real = sqlite3_column_double(statement, i);
        if (v.type == SQLITE_TEXT || v.type == SQLITE_BLOB) {
          const void* p = v.type == SQLITE_TEXT
                              ? static_cast<const void*>(sqlite3_column_text(statement, i))
                              : sqlite3_column_blob(statement, i);
          v.bytes.assign(static_cast<const char*>(p),
                         static_cast<std::size_t>(sqlite3_column_bytes(statement, i)));
        }
        row.push_back(v);
      }
      rows.push_back(row);
    }
    sqlite3_finalize(statement);
    return rows;
  }

  std::vector<std::string> Tables() {
    std::vector<std::string> names;
    for (const auto& row : Query("SELECT name FROM sqlite_master WHERE type = 'table'"))
      names.push_back(row[0].bytes);
    return names;
  }

  std::vector<Column> Columns(const std::string& table) {
    std::vector<Column> columns;
    for (const auto& row : Query("SELECT name, type, pk FROM pragma_table_info(?)", &table))
      columns.push_back({row[0].bytes, row[1].bytes, static_cast<int>(row[2].integer)});
    return columns;
  }

 private:
  sqlite3* db_ = nullptr;
};

// The column type each field type gets.
std::string ExpectedColumnType(FieldType fieldType) {
  static const std::map<FieldType, std::string> types = {
      {FieldType::kAlpha, "TEXT"},         {FieldType::kMemo, "TEXT"},
      {FieldType::kFormattedMemo, "TEXT"}, {FieldType::kShort, "INTEGER"},
      {FieldType::kLong, "INTEGER"},       {FieldType::kLogical, "INTEGER"},
      {FieldType::kAutoInc, "INTEGER"},    {FieldType::kNumber, "REAL"},
      {FieldType::kMoney, "REAL"},         {FieldType::kBcd, "TEXT"},
      {FieldType::kDate, "TEXT"},          {FieldType::kTime, "TEXT"},
      {FieldType::kTimestamp, "TEXT"},     {FieldType::kBinary, "BLOB"},
      {FieldType::kGraphic, "BLOB"},       {FieldType::kOle, "BLOB"},
      {FieldType::kBytes, "BLOB"}};
  return types.at(fieldType);
}

// Whether the SQL value is what the export wrote for it: NULL for an empty field, integers
// (logical values 1 and 0 for true and false) and texts as written, numbers read back to the
// same double, blobs as their base64.
::testing::AssertionResult SameValue(const SqlValue& v, const std::string& exported) {
  bool same = false;
  switch (v.type) {
    case SQLITE_NULL:
      same = exported.empty();
      break;
    case SQLITE_INTEGER:
      same = exported == std::to_string(v.integer) || (exported == "true" && v.integer == 1) ||
             (exported == "false" && v.integer == 0);
      break;
    case SQLITE_FLOAT:
      same = !exported.empty() && std::strtod(exported.c_str(), nullptr) == v.real;
      break;
    case SQLITE_TEXT:
      same = !v.bytes.empty() && v.bytes == exported;
      break;
    case SQLITE_BLOB:
      same = !v.bytes.empty() && FormatBase64(v.bytes) == exported;
      break;
  }
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "SQL value of type " << v.type << " \"" << v.bytes << "\" / " << v.integer << " / "
         << v.real << ", the export wrote \"" << exported << "\"";
}

// The SQL table sqlName holds the rows of table's export in folder, in the same order (key
// order), its columns named as the fields and typed after them, the key fields forming the
// primary key.
void ExpectTableAsExported(SqlFile& db, const std::string& folder, const std::string& table,
                           const std::string& sqlName) {
  SCOPED_TRACE(table);
  std::string csv, error;
  ExportOutcome outcome;
  ASSERT_TRUE(ExportTable(folder, table, csv, outcome, error)) << error;
  std::vector<CsvRow> rows;
  CsvError csvError;
  ASSERT_TRUE(ParseCsv(csv, rows, csvError)) << csvError.message;
  TableData data;
  const std::string path = FindTableFileIn(folder, table);
  ASSERT_EQ(ReadTableFile(path, data), kEngineOk) << path;

  const std::vector<Column> columns = db.Columns(sqlName);
  ASSERT_EQ(columns.size(), data.fields.size());
  for (std::size_t i = 0; i < columns.size(); ++i) {
    EXPECT_EQ(columns[i].name, rows[0].fields[i]);
    EXPECT_EQ(columns[i].type, ExpectedColumnType(data.fields[i].type)) << columns[i].name;
    EXPECT_EQ(columns[i].pk, i < data.keyFieldCount ? static_cast<int>(i) + 1 : 0)
        << columns[i].name;
  }
  std::string quoted = "\"";
  for (char c : sqlName) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  const auto sqlRows = db.Query("SELECT * FROM " + quoted + "\"");
  ASSERT_EQ(sqlRows.size() + 1, rows.size());
  for (std::size_t r = 0; r < sqlRows.size(); ++r)
    for (std::size_t i = 0; i < columns.size(); ++i)
      EXPECT_TRUE(SameValue(sqlRows[r][i], rows[r + 1].fields[i]))
          << "record " << r + 1 << ", field " << columns[i].name;
}

const char* const kSchoolTables[] = {"AttCodes", "Attend", "Class",   "Grades",
                                     "LGrades",  "School", "Student", "Teacher"};

// Demo schools in code pages 437 and 866 (Cyrillic texts in UTF-8): every table, and the
// tables named (each once, under its school name whatever the letter case given).
TEST(ToolsSqlite, DemoSchoolRowsAreTheExportsRows) {
  if (!SqliteAvailable()) GTEST_SKIP() << "built without the SQLite library";
  for (const char* codePage : {"437", "866"}) {
    SCOPED_TRACE(codePage);
    TempFolder folder;
    ASSERT_EQ(SchoolTables(folder, std::string("demo school --students 60 --classes 6 "
                                               "--code-page ") +
                                       codePage)
                  .code,
              0);
    ProgramRun run = SchoolTables(folder, "-C school sqlite ../school.sqlite");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out.rfind("Wrote ../school.sqlite: 8 tables, ", 0), 0u) << run.out;
    SqlFile db(folder / "school.sqlite");
    EXPECT_EQ(db.Tables(),
              std::vector<std::string>(std::begin(kSchoolTables), std::end(kSchoolTables)));
    for (const char* table : kSchoolTables)
      ExpectTableAsExported(db, folder / "school", table, table);

    run = SchoolTables(folder, "sqlite two.sqlite STUDENT class Student --folder school");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(std::filesystem::exists(folder / "school/two.sqlite"));
    SqlFile two(folder / "school/two.sqlite");
    EXPECT_EQ(two.Tables(), (std::vector<std::string>{"Student", "Class"}));
    ExpectTableAsExported(two, folder / "school", "Student", "Student");
  }
}

// The sample tables written by other software: every field type (TYPES), memos and pictures
// (MUSHROOMS), an empty unkeyed table. TYPES's memo file is not among them: its one memo value
// is NULL, the field named, and the exit status is 3.
TEST(ToolsSqlite, SampleTablesRowsAreTheExportsRows) {
  if (!SqliteAvailable()) GTEST_SKIP() << "built without the SQLite library";
  SR_REQUIRE_SAMPLE_TABLES("COUNTRY.DB", "TYPES.DB", "EMPTY.DB", "MUSHROOMS.DB", "MUSHROOMS.MB");
  const std::string samples = sampletables::Dir();
  TempFolder folder;
  ProgramRun run =
      SchoolTables(folder, "-C '" + samples + "' sqlite '" + folder.path() + "/samples.sqlite'");
  EXPECT_EQ(run.code, 3);
  EXPECT_EQ(run.err,
            "school_tables: incomplete: table TYPES, field \"Memo\": 1 value left NULL (record 3: "
            "the memo file TYPES.MB is missing)\n");
  SqlFile db(folder / "samples.sqlite");
  EXPECT_EQ(db.Tables(), (std::vector<std::string>{"COUNTRY", "EMPTY", "MUSHROOMS", "TYPES"}));
  for (const char* table : {"COUNTRY", "EMPTY", "MUSHROOMS", "TYPES"})
    ExpectTableAsExported(db, samples, table, table);
  // Values the comparison through texts cannot tell apart from others.
  const auto types =
      db.Query("SELECT typeof(\"BCD\"), \"BCD\", typeof(\"Logisch\"), \"Datum/Zeit\" FROM TYPES");
  ASSERT_EQ(types.size(), 5u);
  EXPECT_EQ(types[4][0].bytes, "text");
  EXPECT_EQ(types[4][1].bytes, "-40");
  EXPECT_EQ(types[4][2].bytes, "integer");
  EXPECT_EQ(types[4][3].bytes, "2003-06-10 11:11:11");
}

// Table and field names with blanks and quotes are names, texts that look like SQL are data,
// and a single integer key holding a blank keeps it as NULL (the column declared INT, so that
// it is no row number).
TEST(ToolsSqlite, NamesAndTextsAreKeptAsTheyAre) {
  if (!SqliteAvailable()) GTEST_SKIP() << "built without the SQLite library";
  TempFolder folder;
  WriteFile(folder / "q.csv",
            "\"Say \"\"hi\"\"\",a b,it's\r\n\"'); DROP TABLE x; --\",\"a \"\"b\"\"\",\r\n");
#if defined(_WIN32)
  // A Windows file name holds no '"': there the table's name has the other quote alone.
  const std::string named = "\"it's x\"", table = "IT'S X", quoted = "\"IT'S X\"";
#else
  const std::string named = "\"it's \\\"x\\\"\"", table = "IT'S \"X\"",
                    quoted = "\"IT'S \"\"X\"\"\"";
#endif
  ASSERT_EQ(SchoolTables(folder, "import " + named + " q.csv").code, 0);
  // A blank key, which the import refuses, as another program may have written it.
  TableData lgrades = MakeSchoolTable(*FindSchoolTableLayout("LGrades"));
  for (const auto& row : {std::vector<std::string>{"", "X", "blank"}, {"3", "B", "three"}}) {
    std::uint8_t* record = AppendBlankRecord(lgrades);
    for (std::size_t i = 0; i < row.size(); ++i) {
      std::string why;
      ASSERT_TRUE(PutFieldValue(lgrades.fields[i], record, row[i], why)) << why;
    }
  }
  ASSERT_EQ(WriteTableFile(folder / "LGRADES.DB", lgrades), kEngineOk);
  ProgramRun run = SchoolTables(folder, "sqlite out.sqlite");
  ASSERT_EQ(run.code, 0) << run.err;
  SqlFile db(folder / "out.sqlite");
  EXPECT_EQ(db.Tables(), (std::vector<std::string>{table, "LGrades"}));
  ExpectTableAsExported(db, folder.path(), table, table);
  auto rows = db.Query("SELECT * FROM " + quoted);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0].bytes, "'); DROP TABLE x; --");
  const std::vector<Column> columns = db.Columns("LGrades");
  ASSERT_EQ(columns.size(), 3u);
  EXPECT_EQ(columns[0].type, "INT");
  EXPECT_EQ(columns[0].pk, 1);
  rows = db.Query("SELECT \"Value\", \"Grade\" FROM LGrades");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][0].type, SQLITE_NULL);
  EXPECT_EQ(rows[0][1].bytes, "X");
  EXPECT_EQ(rows[1][0].integer, 3);
}

// A school table written from rows of texts ("" blank), in its own layout; keyFields other
// than its own when given.
void WriteSchoolTable(const std::string& path, const char* name,
                      const std::vector<std::vector<std::string>>& rows, int keyFields = -1) {
  TableData data = MakeSchoolTable(*FindSchoolTableLayout(name));
  if (keyFields >= 0) data.keyFieldCount = static_cast<std::size_t>(keyFields);
  for (const auto& row : rows) {
    std::uint8_t* record = AppendBlankRecord(data);
    for (std::size_t i = 0; i < row.size(); ++i) {
      std::string why;
      ASSERT_TRUE(PutFieldValue(data.fields[i], record, row[i], why)) << why;
    }
  }
  ASSERT_EQ(WriteTableFile(path, data), kEngineOk) << path;
}

// The key columns are NOT NULL where no record leaves them blank; the relations between the
// school's tables are foreign keys (where both tables are written and the one referred to is
// keyed by that field), declared and not enforced: every record goes in, and PRAGMA
// foreign_key_check lists exactly those that refer to a record that is not there.
TEST(ToolsSqlite, KeysAreNotNullAndTheRelationsForeignKeys) {
  if (!SqliteAvailable()) GTEST_SKIP() << "built without the SQLite library";
  TempFolder folder;
  WriteSchoolTable(folder / "TEACHER.DB", "Teacher", {{"T1", "Ann Lee"}});
  WriteSchoolTable(folder / "STUDENT.DB", "Student", {{"S1", "Bo Ng"}});
  WriteSchoolTable(folder / "CLASS.DB", "Class",
                   {{"C1", "Art", "", "", "T1"}, {"C2", "Band", "", "", "T9"}, {"C3", "Chess"}});
  WriteSchoolTable(folder / "GRADES.DB", "Grades",
                   {{"C1", ""}, {"C1", "S1"}, {"C2", "S2"}, {"C9", "S1"}});
  WriteSchoolTable(folder / "ATTEND.DB", "Attend", {{"C1", "S1", "P"}, {"C3", "S9", "A"}});
  ProgramRun run = SchoolTables(folder, "sqlite all.sqlite");
  ASSERT_EQ(run.code, 0) << run.err;

  SqlFile db(folder / "all.sqlite");
  // table -> "column:NOT NULL" for each column that is.
  std::map<std::string, std::string> notNull;
  for (const std::string table : {"Attend", "Class", "Grades", "Student", "Teacher"})
    for (const auto& row :
         db.Query("SELECT name FROM pragma_table_info(?) WHERE \"notnull\"", &table))
      notNull[table] += row[0].bytes + ";";
  EXPECT_EQ(notNull, (std::map<std::string, std::string>{{"Attend", "Class ID;Student ID;"},
                                                         {"Class", "Class ID;"},
                                                         {"Grades", "Class ID;"},
                                                         {"Student", "Student ID;"},
                                                         {"Teacher", "Teacher ID;"}}));
  const auto relations = [](SqlFile& file) {
    std::vector<std::string> all;
    for (const std::string table : {"Attend", "Class", "Grades", "Student", "Teacher"})
      for (const auto& row : file.Query("SELECT \"from\", \"table\", \"to\" FROM "
                                        "pragma_foreign_key_list(?) ORDER BY \"from\"",
                                        &table))
        all.push_back(table + "." + row[0].bytes + " -> " + row[1].bytes + "." + row[2].bytes);
    return all;
  };
  EXPECT_EQ(relations(db), (std::vector<std::string>{
                               "Attend.Class ID -> Class.Class ID",
                               "Attend.Student ID -> Student.Student ID",
                               "Class.Teacher ID -> Teacher.Teacher ID",
                               "Grades.Class ID -> Class.Class ID",
                               "Grades.Student ID -> Student.Student ID",
                           }));
  // The records that refer to none, by their keys; those whose field is blank refer to none.
  const auto dangling = [](SqlFile& file) {
    std::vector<std::string> all;
    for (const auto& check : file.Query("PRAGMA foreign_key_check")) {
      const std::string& table = check[0].bytes;
      const std::string key =
          table == "Class" ? "\"Class ID\"" : "\"Class ID\" || '/' || \"Student ID\"";
      const auto keys = file.Query("SELECT " + key + " FROM \"" + table +
                                   "\" WHERE rowid = " + std::to_string(check[1].integer));
      all.push_back(table + " " + (keys.empty() ? "?" : keys[0][0].bytes) + " -> " +
                    check[2].bytes);
    }
    std::sort(all.begin(), all.end());
    return all;
  };
  EXPECT_EQ(dangling(db),
            (std::vector<std::string>{"Attend C3/S9 -> Student", "Class C2 -> Teacher",
                                      "Grades C2/S2 -> Student", "Grades C9/S1 -> Class"}));
  EXPECT_EQ(db.Query("SELECT count(*) FROM Grades")[0][0].integer, 4);

  // Only the relations between the tables written; none to a table keyed otherwise.
  WriteSchoolTable(folder / "TEACHER.DB", "Teacher", {{"T1", "Ann Lee"}}, 0);
  run = SchoolTables(folder, "sqlite some.sqlite Grades Student Class Teacher");
  ASSERT_EQ(run.code, 0) << run.err;
  run = SchoolTables(folder, "sqlite two.sqlite Grades Student");
  ASSERT_EQ(run.code, 0) << run.err;
  SqlFile some(folder / "some.sqlite");
  EXPECT_EQ(relations(some), (std::vector<std::string>{"Grades.Class ID -> Class.Class ID",
                                                       "Grades.Student ID -> Student.Student ID"}));
  EXPECT_EQ(dangling(some),
            (std::vector<std::string>{"Grades C2/S2 -> Student", "Grades C9/S1 -> Class"}));
  SqlFile two(folder / "two.sqlite");
  EXPECT_EQ(relations(two), (std::vector<std::string>{"Grades.Student ID -> Student.Student ID"}));
}

// Each refusal names its cause on one line, writes no database and leaves nothing beside: an
// existing file (unless --replace), a table that cannot be read, a file the programs would
// take for a table or that is one, a table that is not there, a folder without tables.
TEST(ToolsSqlite, RefusalsWriteNothing) {
  if (!SqliteAvailable()) GTEST_SKIP() << "built without the SQLite library";
  TempFolder folder;
  ASSERT_EQ(SchoolTables(folder, "demo school --students 20 --classes 2").code, 0);
  std::filesystem::create_directory(folder / "empty");
  WriteFile(folder / "old.sqlite", "an older database");
  const std::string student = ReadFile(folder / "school/STUDENT.DB");
  const struct {
    const char* arguments;
    int code;
    const char* words;
  } cases[] = {
      {"-C school sqlite ../old.sqlite", 1, "../old.sqlite exists already; --replace"},
      {"-C school sqlite school.db", 1, "school.db: it is one of the school's files"},
      {"-C school sqlite STUDENT.DB --replace", 1, "STUDENT.DB: it is one of the school's files"},
      {"-C school sqlite ../old.sqlite Student Nothing --replace", 1, "no table Nothing"},
      {"-C school sqlite ../old.sqlite sub/Student --replace", 1, "without a folder"},
      {"-C empty sqlite ../old.sqlite --replace", 1, "no tables in empty"},
      {"-C school sqlite ../nowhere/new.sqlite", 1, "cannot write ../nowhere/new.sqlite"},
      {"-C school sqlite", 2, "sqlite takes a database file"},
      {"-C school sqlite ../new.sqlite --code-page 65001", 2, "single-byte code page"},
      {"-C school sqlite ../new.sqlite --replace=yes", 2, "--replace takes no value"},
  };
  for (const auto& c : cases) {
    const ProgramRun run = SchoolTables(folder, c.arguments);
    EXPECT_EQ(run.code, c.code) << c.arguments;
    EXPECT_NE(run.err.find(c.words), std::string::npos) << c.arguments << ": " << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(run.out, "") << c.arguments;
  }
  // A damaged table among good ones: named, with its file.
  WriteFile(folder / "school/BROKEN.DB", std::string(300, 'x'));
  ProgramRun run = SchoolTables(folder, "-C school sqlite ../old.sqlite --replace");
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.err.rfind("school_tables: BROKEN.DB: ", 0), 0u) << run.err;
  run = SchoolTables(folder, "-C school sqlite ../new.sqlite");
  EXPECT_EQ(run.code, 1);

  EXPECT_EQ(ReadFile(folder / "old.sqlite"), "an older database");
  EXPECT_EQ(ReadFile(folder / "school/STUDENT.DB"), student);
  EXPECT_EQ(ListFolder(folder.path()), "empty old.sqlite school ");
  EXPECT_EQ(ListFolder(folder / "empty"), "");
  EXPECT_EQ(ListFolder(folder / "school"),
            "ATTCODES.DB ATTEND.DB BROKEN.DB CLASS.DB GRADES.DB LGRADES.DB PRINTER.LIB "
            "SCHOOL.DB STUDENT.DB TEACHER.DB ");

  // With the damaged table gone, --replace replaces the old file.
  std::filesystem::remove(folder / "school/BROKEN.DB");
  run = SchoolTables(folder, "-C school sqlite ../old.sqlite --replace");
  EXPECT_EQ(run.code, 0) << run.err;
  SqlFile db(folder / "old.sqlite");
  EXPECT_EQ(db.Tables().size(), 8u);
  EXPECT_EQ(ListFolder(folder.path()), "empty old.sqlite school ");
}

}  // namespace
