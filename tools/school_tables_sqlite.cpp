// The tables into one SQLite database: every value bound to a prepared statement (no SQL is
// ever made from the data), identifiers quoted, the whole database in one transaction on a
// file of its own that takes its place only when it is whole.
#include "tools/school_tables_sqlite.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <string_view>

#include "base/ascii.h"
#include "base/current_folder.h"
#include "base/file_writer.h"
#include "base/path_parts.h"
#include "engine/bcd_value.h"
#include "engine/code_page.h"
#include "engine/field_value.h"
#include "engine/file_io.h"
#include "engine/memo_file.h"
#include "engine/school_schema.h"
#include "engine/table_cache.h"
#include "engine/table_file.h"
#include "engine/table_reader.h"
#include "engine/table_source.h"
#include "output/folder_files.h"
#include "tools/school_tables_files.h"
#include "tools/school_tables_values.h"

namespace {

struct DatabaseCloser {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StatementFinalizer {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// A table to write: its name in the database and its file, and (once read) its fields and key.
struct SourceTable {
  std::string name;
  std::string path;
  std::shared_ptr<const TableData> layout;
};

// A column of a table that refers to the key column of another, both named as in the database.
struct ForeignKey {
  std::string column, parent, parentColumn;
};

// The number of the field of that name (in any letter case), or npos.
std::size_t FieldNamed(const TableData& data, std::string_view name) {
  for (std::size_t i = 0; i < data.fields.size(); ++i)
    if (EqualIgnoringAsciiCase(data.fields[i].name, name)) return i;
  return std::string::npos;
}

// The school's relations the table takes part in as the one that refers: each where the
// table has the field and the table it refers to is written too, keyed by that field alone
// (what SQLite needs of the key a foreign key refers to).
std::vector<ForeignKey> ForeignKeysOf(const SourceTable& table,
                                      const std::vector<SourceTable>& tables,
                                      std::uint16_t codePageOverride) {
  std::vector<ForeignKey> keys;
  const SchemaTable* school = schema::FindTable(table.name);
  if (school == nullptr || school->name != table.name) return keys;
  for (const SchemaField& relation : school->fields) {
    if (relation.references == nullptr) continue;
    const std::size_t field = FieldNamed(*table.layout, relation.name);
    const auto parent = std::find_if(tables.begin(), tables.end(), [&](const SourceTable& t) {
      return t.name == relation.references->name;
    });
    if (field == std::string::npos || parent == tables.end()) continue;
    const TableData& parentData = *parent->layout;
    if (parentData.keyFieldCount != 1 || FieldNamed(parentData, relation.name) != 0) continue;
    const auto name = [&](const TableData& data, std::size_t i) {
      return CodePageToUtf8(data.fields[i].name,
                            codePageOverride ? codePageOverride : data.codePage);
    };
    keys.push_back({name(*table.layout, field), parent->name, name(parentData, 0)});
  }
  return keys;
}

// Reads the fields and key of each table (its header alone where it can).
bool ReadLayouts(std::vector<SourceTable>& tables, std::string& error) {
  for (SourceTable& table : tables) {
    std::shared_ptr<const TableSource> source;
    std::shared_ptr<TableReader> reader;
    FileStatus st;
    EngineResult r = OpenFileSource(table.path, source, st);
    if (r == kEngineOk) r = TableReader::Open(std::move(source), reader);
    if (r != kEngineOk) {
      error = table.path + ": " + EngineErrorText(r);
      return false;
    }
    table.layout = reader->Layout();
  }
  return true;
}

// The table's file as found in the current folder, without the "./" before it.
std::string TableFileHere(std::string_view name) {
  std::string path = FindTableFileIn(".", name);
  if (path.compare(0, 2, "./") == 0) path.erase(0, 2);
  return path;
}

// A school table goes under the name the programs give it ("Student" for student.db); any
// other under the name it was found by.
std::string SqlTableName(std::string_view name) {
  const SchemaTable* school = schema::FindTable(name);
  return std::string(school ? school->name : name);
}

std::string QuotedIdentifier(std::string_view name) {
  std::string quoted = "\"";
  for (const char c : name) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

// The tables named, each once, in the order given; false when one is not there.
bool NamedTables(const std::vector<std::string>& names, std::vector<SourceTable>& tables,
                 std::string& error) {
  for (const std::string& name : names) {
    if (!CheckTableNameFor(name, error)) return false;
    const std::string path = TableFileHere(name);
    if (path.empty()) {
      error = "no table " + name + " in " + ShownFolder(".");
      return false;
    }
    const bool seen = std::any_of(tables.begin(), tables.end(),
                                  [&](const SourceTable& t) { return t.path == path; });
    if (!seen) tables.push_back({SqlTableName(name), path, nullptr});
  }
  return true;
}

// Every table of the current folder: the regular files NAME.DB in any letter case, each name
// once (found as the engine finds it), in the order of their names.
bool FolderTables(std::vector<SourceTable>& tables, std::string& error) {
  DIR* folder = ::opendir(".");
  if (folder == nullptr) {
    error = "cannot list " + ShownFolder(".") + ": " + std::strerror(errno);
    return false;
  }
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(folder)) {
    const std::string_view file = entry->d_name;
    if (file.size() < 4 || !EqualIgnoringAsciiCase(file.substr(file.size() - 3), ".DB")) continue;
    const std::string name(file.substr(0, file.size() - 3));
    const bool seen = std::any_of(names.begin(), names.end(), [&](const std::string& n) {
      return EqualIgnoringAsciiCase(n, name);
    });
    if (!seen && CheckTableName(name) == kEngineOk && !TableFileHere(name).empty())
      names.push_back(name);
  }
  ::closedir(folder);
  std::sort(names.begin(), names.end());
  for (const std::string& name : names)
    tables.push_back({SqlTableName(name), TableFileHere(name), nullptr});
  if (tables.empty()) error = "no tables in " + ShownFolder(".");
  return !tables.empty();
}

// The column's declared type: INTEGER for short, long, logical and autoincrement, REAL for
// number and money, BLOB for binary, OLE, graphic and bytes, TEXT for the rest (alpha and memo
// text, the decimals of BCD, dates, times and timestamps in ISO 8601).
const char* ColumnType(FieldType type) {
  switch (type) {
    case FieldType::kShort:
    case FieldType::kLong:
    case FieldType::kLogical:
    case FieldType::kAutoInc:
      return "INTEGER";
    case FieldType::kNumber:
    case FieldType::kMoney:
      return "REAL";
    case FieldType::kBinary:
    case FieldType::kOle:
    case FieldType::kGraphic:
    case FieldType::kBytes:
      return "BLOB";
    case FieldType::kAlpha:
    case FieldType::kMemo:
    case FieldType::kFormattedMemo:
    case FieldType::kBcd:
    case FieldType::kDate:
    case FieldType::kTime:
    case FieldType::kTimestamp:
      return "TEXT";
  }
  return "TEXT";
}

bool IsIntegerType(FieldType type) {
  return std::string_view(ColumnType(type)) == "INTEGER";
}

// Binds the value of field f in record to parameter column of insert, whose bindings are all
// NULL: a blank is left so. value keeps the bytes of a text or blob until the statement has
// run. False, with the value left NULL, when it cannot be read (why says why).
bool BindValue(sqlite3_stmt* insert, int column, const FieldInfo& f, const std::uint8_t* record,
               const CodePageMaps& codePage, MemoSource& memos, FieldValue& value,
               std::string& why) {
  if (!ReadFieldValue(f, record, codePage, memos, value, why)) return false;
  const auto size = static_cast<int>(value.bytes.size());
  switch (value.kind) {
    case FieldValue::Kind::kBlank:
      break;
    case FieldValue::Kind::kInteger:
    case FieldValue::Kind::kLogical:
      sqlite3_bind_int64(insert, column, value.integer);
      break;
    case FieldValue::Kind::kReal:
      sqlite3_bind_double(insert, column, value.real);
      break;
    case FieldValue::Kind::kText:
      sqlite3_bind_text(insert, column, value.bytes.data(), size, SQLITE_STATIC);
      break;
    case FieldValue::Kind::kBytes:
      sqlite3_bind_blob(insert, column, value.bytes.data(), size, SQLITE_STATIC);
      break;
  }
  return true;
}

// CREATE TABLE for the table: its fields as typed columns, its key fields as the primary key
// (NOT NULL where no record leaves them blank), and its foreign keys.
std::string CreateStatement(const std::string& name, const TableData& data, std::uint16_t codePage,
                            const std::vector<ForeignKey>& foreignKeys) {
  std::vector<bool> blankKey(data.keyFieldCount, false);
  for (std::size_t k = 0; k < data.keyFieldCount && k < data.fields.size(); ++k) {
    const FieldInfo& f = data.fields[k];
    for (std::size_t r = 0; r < data.RecordCount() && !blankKey[k]; ++r)
      blankKey[k] = IsBlankValue(data.Record(r) + f.offset, f.width);
  }
  // A single integer key field becomes SQLite's row number, which cannot be NULL: where the
  // table has a blank key, the column is declared INT (the same integer type) so that it
  // stays an ordinary column holding NULL.
  const bool blankIntegerKey =
      data.keyFieldCount == 1 && IsIntegerType(data.fields[0].type) && blankKey[0];
  std::string sql = "CREATE TABLE " + QuotedIdentifier(name) + " (";
  for (std::size_t i = 0; i < data.fields.size(); ++i) {
    const FieldInfo& f = data.fields[i];
    if (i) sql += ", ";
    sql += QuotedIdentifier(CodePageToUtf8(f.name, codePage));
    sql += ' ';
    sql += i == 0 && blankIntegerKey ? "INT" : ColumnType(f.type);
    if (i < data.keyFieldCount && !blankKey[i]) sql += " NOT NULL";
  }
  if (data.keyFieldCount > 0) {
    sql += ", PRIMARY KEY (";
    for (std::size_t i = 0; i < data.keyFieldCount && i < data.fields.size(); ++i) {
      if (i) sql += ", ";
      sql += QuotedIdentifier(CodePageToUtf8(data.fields[i].name, codePage));
    }
    sql += ")";
  }
  for (const ForeignKey& key : foreignKeys)
    sql += ", FOREIGN KEY (" + QuotedIdentifier(key.column) + ") REFERENCES " +
           QuotedIdentifier(key.parent) + " (" + QuotedIdentifier(key.parentColumn) + ")";
  return sql + ")";
}

class SqliteWriter {
 public:
  SqliteWriter(sqlite3* db, const std::string& file, SqliteOutcome& outcome, std::string& error)
      : db_(db), file_(file), outcome_(outcome), error_(error) {}

  bool Execute(const std::string& sql, std::string_view about = {}) {
    return Check(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr), about);
  }

  // A result other than success becomes the error: the file, what it concerns, SQLite's words.
  bool Check(int rc, std::string_view about = {}) {
    if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
    error_ = "cannot write " + file_ + ": ";
    if (!about.empty()) error_ += std::string(about) + ": ";
    error_ += sqlite3_errmsg(db_);
    return false;
  }

  bool WriteTable(const SourceTable& table, const std::vector<ForeignKey>& foreignKeys,
                  std::uint16_t codePageOverride) {
    TableData data;
    if (const EngineResult r = ReadTableFile(table.path, data); r != kEngineOk) {
      error_ = table.path + ": " + EngineErrorText(r);
      return false;
    }
    const std::uint16_t codePage = codePageOverride ? codePageOverride : data.codePage;
    const std::string about = "table " + table.name + " (" + table.path + ")";
    if (!Execute(CreateStatement(table.name, data, codePage, foreignKeys), about)) return false;
    std::string sql = "INSERT INTO " + QuotedIdentifier(table.name) + " VALUES (";
    for (std::size_t i = 0; i < data.fields.size(); ++i) sql += i ? ", ?" : "?";
    sql += ")";
    sqlite3_stmt* raw = nullptr;
    if (!Check(sqlite3_prepare_v2(db_, sql.c_str(), -1, &raw, nullptr), about)) return false;
    const Statement insert(raw);

    MemoSource memos(table.path, FindMemoFileFor);
    struct Loss {
      std::size_t count = 0, firstRecord = 0;
      std::string why;
    };
    std::map<std::size_t, Loss> losses;  // by field number
    const CodePageMaps& maps = MapsForCodePage(codePage);
    std::vector<FieldValue> values(data.fields.size());  // alive until the row's insert
    for (std::size_t r = 0; r < data.RecordCount(); ++r) {
      sqlite3_clear_bindings(insert.get());
      for (std::size_t i = 0; i < data.fields.size(); ++i) {
        std::string why;
        if (!BindValue(insert.get(), static_cast<int>(i + 1), data.fields[i], data.Record(r), maps,
                       memos, values[i], why)) {
          Loss& loss = losses[i];
          if (loss.count++ == 0) {
            loss.firstRecord = r + 1;
            loss.why = why;
          }
        }
      }
      if (!Check(sqlite3_step(insert.get()), about + ", record " + std::to_string(r + 1)))
        return false;
      sqlite3_reset(insert.get());
    }
    for (const auto& [field, loss] : losses)
      outcome_.incomplete.push_back(
          "table " + table.name + ", field \"" + CodePageToUtf8(data.fields[field].name, codePage) +
          "\": " + std::to_string(loss.count) + (loss.count == 1 ? " value" : " values") +
          " left NULL (" + (loss.count == 1 ? "record " : "first at record ") +
          std::to_string(loss.firstRecord) + ": " + loss.why + ")");
    outcome_.tables += 1;
    outcome_.rows += data.RecordCount();
    return true;
  }

 private:
  sqlite3* db_;
  const std::string& file_;
  SqliteOutcome& outcome_;
  std::string& error_;
};

}  // namespace

bool SqliteAvailable() {
  return true;
}

bool WriteSqliteDatabase(const std::string& file, const std::vector<std::string>& names,
                         bool replace, SqliteOutcome& outcome, std::string& error,
                         const TableTextOptions& options) {
  outcome = {};
  if (LastPathPart(file).empty()) {
    error = "\"" + file + "\" is no file name";
    return false;
  }
  FileTarget target;
  bool takesPlace = false;
  if (!ResolveOutputTarget(file, TargetLinks::kReplace, target, takesPlace) && !takesPlace) {
    error = "cannot write " + file + ": " + std::strerror(errno);
    return false;
  }
  if (takesPlace) {
    error = "cannot write " + file +
            ": it is one of the school's files, or would be taken for one (in the school's "
            "folder a NAME.DB is a table); name it otherwise (school.sqlite) or put it elsewhere";
    return false;
  }
  FileStatus st;
  if (!replace && StatusAt(target, st)) {
    error = file + " exists already; --replace replaces it";
    return false;
  }
  std::vector<SourceTable> tables;
  if (!(names.empty() ? FolderTables(tables, error) : NamedTables(names, tables, error)) ||
      !ReadLayouts(tables, error))
    return false;

  // The new file goes on every way out but the one that puts it in place.
  FileWriter placed;
  if (!placed.Begin(std::move(target))) {
    error = "cannot write " + file + ": " + std::strerror(errno);
    return false;
  }
  // SQLite opens the new file by a name of its own: the folder resolved above, by the path the
  // system gives for this process's descriptor of it (no link in it), and the new file's name,
  // which SQLite does not follow if it has become a link.
  char folderPath[PATH_MAX];
  const std::string folderLink = "/proc/self/fd/" + std::to_string(placed.Target().folder.get());
  const ssize_t folderLength = ::readlink(folderLink.c_str(), folderPath, sizeof folderPath);
  if (folderLength <= 0 || static_cast<std::size_t>(folderLength) >= sizeof folderPath ||
      folderPath[0] != '/') {
    error = "cannot write " + file + ": " + std::strerror(folderLength < 0 ? errno : ENAMETOOLONG);
    return false;
  }
  const std::string folder(folderPath, static_cast<std::size_t>(folderLength));
  const std::string temp = JoinPath(folder, placed.TemporaryName());

  // Without the allocator's statistics SQLite takes no lock for each allocation; this only
  // has effect before the library's first use, and changes nothing else.
  sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  sqlite3* raw = nullptr;
  // The new file is ours alone until it is in place, and our descriptor holds the lock that
  // tells a clean-up it is being written: SQLite takes no locks of its own on it (they would
  // conflict with that lock).
  const int opened = sqlite3_open_v2(
      temp.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW,
      "unix-none");
  Database db(raw);
  if (opened != SQLITE_OK) {
    error = "cannot write " + file + ": " + (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(opened));
    return false;
  }
  SqliteWriter writer(db.get(), file, outcome, error);
  // The file is new and private until it is whole: no journal, no flushes on the way (the
  // one flush is before it takes its place), one transaction for the whole school.
  if (!writer.Execute("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; "
                      "PRAGMA locking_mode = EXCLUSIVE; PRAGMA cache_size = -65536; "
                      "PRAGMA temp_store = MEMORY; BEGIN"))
    return false;
  // The foreign keys are declared, not enforced (SQLite's default): the school's records go
  // in as they are, and PRAGMA foreign_key_check lists those that refer to none.
  for (const SourceTable& table : tables)
    if (!writer.WriteTable(table, ForeignKeysOf(table, tables, options.codePage), options.codePage))
      return false;
  if (!writer.Execute("COMMIT") || !writer.Check(sqlite3_close(db.get()))) return false;
  db.release();  // closed
  // SQLite opened the new file by its name: what it wrote must be in the file made above, still
  // of that name (another program that swapped the name would get the database, or our empty
  // file would take the place of the database).
  struct stat made, named;
  if (::fstat(placed.fd(), &made) != 0 || made.st_size == 0 ||
      ::fstatat(placed.Target().folder.get(), placed.TemporaryName().c_str(), &named,
                AT_SYMLINK_NOFOLLOW) != 0 ||
      named.st_dev != made.st_dev || named.st_ino != made.st_ino) {
    error = "cannot write " + file + ": its new file was changed by another program meanwhile";
    return false;
  }

  const EngineResult moved = MoveFileIntoPlace(placed, replace);
  if (moved == kEngineTableExists) {
    error = file + " exists already; --replace replaces it";
    return false;
  }
  if (moved != kEngineOk) {
    error = "cannot write " + file + ": " + std::strerror(errno);
    return false;
  }
  return true;
}
