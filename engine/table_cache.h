// Where tables are found and the table readers kept between opens.
//
// A table name is looked up in the current directory, case-insensitively, with the
// extension .DB. The file name found is remembered and re-checked with one stat at every
// check, and each table reader (table_reader.h) is kept under its file's device and inode with
// the file's size and modification and change times to the nanosecond, holding the file open:
// an unchanged table costs that stat, a changed one is read afresh, a vanished one is noticed.
// A table read within a tick of the file system's clock after it changed is read once more at
// the first check after that tick, so that a second change in the same tick cannot go unseen
// for longer.
//
// Outside a run every open is a check. Within a run (BeginTableRun .. EndTableRun) a table is
// checked at its first open or existence test only; later ones take what that found, without
// asking the file system again, so the run sees one state of each table: a table found
// missing stays missing, and one replaced by a new file is still read from the file that was
// open (the old one). A write through the engine ends that for the table written.
//
// A table whose file shows damage while it is being written by another program (it changed
// during the read, or changed less than a second ago) is read again after a pause, for about
// a second, before the damage counts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "base/file_status.h"
#include "engine/engine.h"
#include "engine/table_file.h"
#include "engine/table_reader.h"

// kEngineOk for a name that names a file in the current directory and nothing else;
// kEngineInvalidFileName for an empty name, ".", "..", one with '/', '\\' or NUL, or one
// longer than kEngineMaxTableNameLength.
EngineResult CheckTableName(std::string_view name);

// The file name a new table of this name gets: upper case, with ".DB".
std::string NewTableFileName(std::string_view name);

// Finds the table's file (a regular file) in the current directory, asking the file system
// (never the run's state). path receives its name there, st its status.
// kEngineInvalidFileName or kEngineTableNotFound otherwise.
EngineResult FindTableFile(std::string_view name, std::string& path, FileStatus& st);

// Whether the table is there (the run's answer within a run).
EngineResult TableFileExists(std::string_view name, bool& exists);

// The reader of the named table; found is false (with kEngineOk) when there is no such file.
EngineResult OpenTableByName(std::string_view name, std::string& path,
                             std::shared_ptr<TableReader>& reader, bool& found);

// The whole table, as it is on disk now (for writes).
EngineResult LoadTableByName(std::string_view name, std::string& path,
                             std::shared_ptr<const TableData>& table);
EngineResult LoadTableByPath(const std::string& path, std::shared_ptr<const TableData>& table);

// Keeps a table just written to path as the content of the file whose status is written (as
// WriteFileAtomically gave it); with no status (FileStatus() as made) the next open reads the
// file.
void RememberWrittenTable(const std::string& path, const FileStatus& written,
                          std::shared_ptr<const TableData> table);
// Forgets what is known of the table file at path (one just created), in and outside a run.
void ForgetTableFile(const std::string& path);

// Runs nest; the outermost end forgets the run's state.
void BeginTableRun();
void EndTableRun();

// Within a run, whether the readers leave the check of a table's file after each read of
// blocks to CheckRunTables (true) or make it themselves (false, the default). Outside a run
// every read is checked.
void CheckRunTablesWhenAsked(bool whenAsked);
// kEngineTableChangedWhileRead, with path the table's file, when blocks read from a table of
// the run since the last call may come from its file written over in place since the run
// first opened it; kEngineOk otherwise, and outside a run.
EngineResult CheckRunTables(std::string& path);

// Forgets every kept table and name, and the run's state.
void ClearTableCache();

// Files of at most this many bytes are read whole when opened, larger ones by blocks
// (TableReader::kReadWholeUpTo unless set): a test sets 0 to read every table by blocks.
void SetTablesReadWholeUpTo(std::uint64_t bytes);

// The table files opened and mapped (cache misses), the questions for a table's file
// (FindTableFile) and the directory scans among them are counted in TheStatistics().

// The state behind the calls above: the readers kept by file, the names found, and the run's
// tables. The engine holds one (TableEngine, table_engine.h); the calls above ask it.
class TableCache {
 public:
  TableCache() = default;
  TableCache(const TableCache&) = delete;
  TableCache& operator=(const TableCache&) = delete;

  // As the calls of the same names above.
  EngineResult FindTableFile(std::string_view name, std::string& path, FileStatus& st);
  EngineResult TableFileExists(std::string_view name, bool& exists);
  EngineResult OpenTableByName(std::string_view name, std::string& path,
                               std::shared_ptr<TableReader>& reader, bool& found);
  EngineResult LoadTableByName(std::string_view name, std::string& path,
                               std::shared_ptr<const TableData>& table);
  EngineResult LoadTableByPath(const std::string& path, std::shared_ptr<const TableData>& table);
  void RememberWrittenTable(const std::string& path, const FileStatus& written,
                            std::shared_ptr<const TableData> table);
  void ForgetTableFile(const std::string& path);
  void BeginRun();
  // Ends the innermost run: there must be one.
  void EndRun();
  // How many runs are open, one inside the other.
  int RunDepth() const { return runDepth_; }
  // EngineRunState's answer.
  std::uint64_t RunState() const { return runDepth_ > 0 ? runState_ : 0; }
  void CheckRunTablesWhenAsked(bool whenAsked);
  EngineResult CheckRunTables(std::string& path);
  void Clear();
  void SetReadWholeUpTo(std::uint64_t bytes) { readWholeUpTo_ = bytes; }

 private:
  // Tables are kept by their file's identity (device and inode; volume and file index), so
  // that tables of the same name in different directories never mix.
  struct FileIdHash {
    std::size_t operator()(const FileIdentity& id) const {
      return std::hash<std::uint64_t>()(id.file * 1000003u ^ id.volume);
    }
  };
  struct CachedTable {
    std::string name;   // the file name it was read under
    FileStatus stamp;   // the file's status when it was read
    bool racy = false;  // changed so shortly before it was read that a change may not show
    std::shared_ptr<TableReader> reader;
  };
  // The state of a table a run has looked at.
  struct RunTable {
    bool found = false;
    std::string path;
    std::shared_ptr<TableReader> reader;  // the one opened, for a table found
  };

  bool ScanDirectory(const std::string& wanted, std::string& found, FileStatus& st);
  void Remember(const std::string& name, const FileStatus& st, std::shared_ptr<TableReader> reader);
  EngineResult ReadTableAt(const std::string& path, FileStatus& opened,
                           std::shared_ptr<TableReader>& reader);
  EngineResult LoadReader(const std::string& path, const FileStatus& st,
                          std::shared_ptr<TableReader>& reader);
  EngineResult LookUpTable(std::string_view name, std::string& path,
                           std::shared_ptr<TableReader>* reader, bool& found);
  EngineResult TakeRunTable(const RunTable& table, std::string_view name, std::string& path,
                            std::shared_ptr<TableReader>* reader, bool& found);
  void ForgetLastAsked();
  void ApplyCheckMode();

  // Parsed tables by the identity of their file.
  std::unordered_map<FileIdentity, CachedTable, FileIdHash> tables_;
  // Remembered name resolutions: NAME.DB -> the file name found for it. A remembered name is
  // used only while a file of that name is there (checked with stat at every use), so a
  // change of directory or a renamed file sends the next lookup back to the directory scan.
  std::unordered_map<std::string, std::string> names_;
  std::uint64_t readWholeUpTo_ = TableReader::kReadWholeUpTo;
  int runDepth_ = 0;
  // The state of each table the run has looked at, by NewTableFileName.
  std::unordered_map<std::string, RunTable> runTables_;
  // The run's entry last looked up and the name it was asked for under: a report looks the same
  // few tables up again and again (entries stay where they are until they are erased).
  std::string lastAskedName_;
  const RunTable* lastAsked_ = nullptr;
  bool runChecksWhenAsked_ = false;
  // Changed wherever the run's state is forgotten in part or whole, and at an outermost begin.
  std::uint64_t runState_ = 0;
};
