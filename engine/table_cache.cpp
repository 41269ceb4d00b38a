#include "engine/table_cache.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <unordered_map>
#include <vector>

#include "base/ascii.h"
#include "base/statistics.h"
#include "engine/engine_clock.h"
#include "engine/file_io.h"
#include "engine/table_source.h"

namespace {

constexpr std::size_t kMaxCachedTables = 64;
constexpr std::size_t kMaxCachedNames = 256;

struct CachedTable {
  std::string name;   // the file name it was read under
  struct stat stamp;  // the file's status when it was read
  bool racy = false;  // changed so shortly before it was read that a change may not show
  std::shared_ptr<TableReader> reader;
};

// A file read within one tick of the file system's clock after it changed could change
// again in that tick without its times changing (on file systems whose times are that
// coarse). Such an entry is used only until the tick is surely over: the first open after
// that reads the file again, so a change in that tick shows at most that much later. Times
// with no fraction of a second suggest a clock of whole seconds (two on some file systems).
bool ReadTooSoonAfterChange(const struct stat& st) {
  const timespec now = TheEngineClock().now();
  const timespec& m = st.st_mtim;
  const timespec& c = st.st_ctim;
  const timespec& last =
      (c.tv_sec > m.tv_sec || (c.tv_sec == m.tv_sec && c.tv_nsec > m.tv_nsec)) ? c : m;
  const std::int64_t window = (m.tv_nsec == 0 && c.tv_nsec == 0) ? 2'000'000'000 : 20'000'000;
  const std::int64_t since = (static_cast<std::int64_t>(now.tv_sec) - last.tv_sec) * 1'000'000'000 +
                             (now.tv_nsec - last.tv_nsec);
  return since < window;
}

// Parsed tables by the identity of their file (device and inode), so that tables of the
// same name in different directories never mix.
struct FileId {
  dev_t device;
  ino_t inode;
  bool operator==(const FileId& o) const { return device == o.device && inode == o.inode; }
};
struct FileIdHash {
  std::size_t operator()(const FileId& id) const {
    return std::hash<std::uint64_t>()(static_cast<std::uint64_t>(id.inode) * 1000003u ^
                                      static_cast<std::uint64_t>(id.device));
  }
};
FileId IdOf(const struct stat& st) {
  return FileId{st.st_dev, st.st_ino};
}

std::unordered_map<FileId, CachedTable, FileIdHash> tables;

// Remembered name resolutions: NAME.DB -> the file name found for it. A remembered name is
// used only while a file of that name is there (checked with stat at every use), so a
// change of directory or a renamed file sends the next lookup back to the directory scan.
std::unordered_map<std::string, std::string> names;

bool IsRegularFile(const std::string& path, struct stat& st) {
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Of two names of one table in different letter cases, whether a goes first: the upper-case
// one, then the first in byte order.
bool NameComesFirst(const std::string& a, const std::string& b, const std::string& upper) {
  const bool aUpper = a == upper, bUpper = b == upper;
  if (aUpper != bUpper) return aUpper;
  return a < b;
}

// Scans the current directory for "<name>.DB" in any letter case. Among several, the
// upper-case one wins, then the first in byte order. The names of the other tables the scan
// passes are remembered as well (the one that goes first of each), so that the tables of a
// report cost one scan, not one each; a remembered name that is not a table's file when used
// sends its lookup back here.
bool ScanDirectory(const std::string& wanted, std::string& found, struct stat& st) {
  ++TheStatistics().tableDirectoryScans;
  DIR* dir = ::opendir(".");
  if (dir == nullptr) return false;
  std::vector<std::string> matches;
  std::unordered_map<std::string, std::string> others;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name(entry->d_name);
    if (EqualIgnoringAsciiCase(name, wanted)) {
      matches.emplace_back(name);
    } else if (name.size() > 3 && name.size() <= kEngineMaxTableNameLength + 3 &&
               EqualIgnoringAsciiCase(name.substr(name.size() - 3), ".DB")) {
      const std::string upper = UpperAsciiCopy(name);
      auto [it, added] = others.try_emplace(upper, name);
      if (!added && NameComesFirst(std::string(name), it->second, upper)) it->second = name;
    }
  }
  ::closedir(dir);
  for (auto& [upper, name] : others) {
    if (names.size() >= kMaxCachedNames) break;
    names.try_emplace(upper, std::move(name));
  }
  std::sort(matches.begin(), matches.end(), [&](const std::string& a, const std::string& b) {
    return NameComesFirst(a, b, wanted);
  });
  for (const std::string& m : matches) {
    if (IsRegularFile(m, st)) {
      found = m;
      return true;
    }
  }
  return false;
}

// Keeps a reader, as the one entry for its file name: an entry of the same name for another
// file (one since replaced, or in another directory) goes.
void Remember(const std::string& name, const struct stat& st, std::shared_ptr<TableReader> reader) {
  const FileId id = IdOf(st);
  for (auto it = tables.begin(); it != tables.end();)
    it = it->second.name == name && !(it->first == id) ? tables.erase(it) : std::next(it);
  if (tables.size() >= kMaxCachedTables && tables.find(id) == tables.end()) {
    // Drop readers no open table holds; failing that, everything.
    for (auto it = tables.begin(); it != tables.end();)
      it = it->second.reader.use_count() <= 1 ? tables.erase(it) : std::next(it);
    if (tables.size() >= kMaxCachedTables) tables.clear();
  }
  tables[id] = CachedTable{name, st, ReadTooSoonAfterChange(st), std::move(reader)};
}

std::uint64_t readWholeUpTo = TableReader::kReadWholeUpTo;

bool IsDamage(EngineResult r) {
  return (r >= kEngineHeaderTruncated && r <= kEngineRecordCountMismatch) ||
         r == kEngineTableChangedWhileRead;
}

// Whether a file that showed damage may be in the middle of being written: it changed while it
// was read, or its last change is less than a second old.
bool MayBeBeingWritten(const TableSource* source, const struct stat& st) {
  if (source != nullptr && source->ChangedSinceOpened()) return true;
  const timespec now = TheEngineClock().now();
  const std::time_t last = std::max(st.st_mtim.tv_sec, st.st_ctim.tv_sec);
  return now.tv_sec - last <= 1;
}

// Opens and maps the file at path; a file that shows damage while it may be being written is
// read again after a pause, for about a second.
EngineResult ReadTableAt(const std::string& path, struct stat& opened,
                         std::shared_ptr<TableReader>& reader) {
  for (int attempt = 0;; ++attempt) {
    ++TheStatistics().tableFileReads;
    std::shared_ptr<const TableSource> source;
    EngineResult r = OpenFileSource(path, source, opened);
    if (r == kEngineOk) r = TableReader::Open(source, reader, readWholeUpTo);
    // Written while it was read: the map (or the bytes read whole) may mix two versions.
    if (r == kEngineOk && source->ChangedSinceOpened()) r = kEngineTableChangedWhileRead;
    if (r == kEngineOk || !IsDamage(r)) return r;
    if (!MayBeBeingWritten(source.get(), opened) || !PauseBeforeReadingAgain(attempt)) return r;
  }
}

// The reader of the file FindTableFile gave, the kept one when the file is unchanged.
EngineResult LoadReader(const std::string& path, const struct stat& st,
                        std::shared_ptr<TableReader>& reader) {
  auto it = tables.find(IdOf(st));
  if (it != tables.end() && SameFileVersion(it->second.stamp, st) &&
      (!it->second.racy || ReadTooSoonAfterChange(st))) {
    reader = it->second.reader;
    return kEngineOk;
  }
  if (it != tables.end()) tables.erase(it);
  struct stat opened;
  const EngineResult r = ReadTableAt(path, opened, reader);
  if (r != kEngineOk) return r;
  Remember(path, opened, reader);
  return kEngineOk;
}

// The state of each table a run has looked at, by NewTableFileName.
struct RunTable {
  bool found = false;
  std::string path;
  std::shared_ptr<TableReader> reader;  // the one opened, for a table found
};
int runDepth = 0;
std::unordered_map<std::string, RunTable> runTables;
// The run's entry last looked up and the name it was asked for under: a report looks the same
// few tables up again and again (entries stay where they are until they are erased).
std::string lastAskedName;
const RunTable* lastAsked = nullptr;

void ForgetLastAsked() {
  lastAsked = nullptr;
  lastAskedName.clear();
}

EngineResult TakeRunTable(const RunTable& table, std::string_view name, std::string& path,
                          std::shared_ptr<TableReader>* reader, bool& found) {
  found = table.found;
  path = table.path;
  if (reader != nullptr) *reader = table.reader;
  lastAsked = &table;
  lastAskedName.assign(name);
  return kEngineOk;
}
bool runChecksWhenAsked = false;

void ApplyCheckMode() {
  SetChecksWhenAsked(runChecksWhenAsked && runDepth > 0);
}

EngineResult ReadWholeTable(std::shared_ptr<TableReader>& reader,
                            std::shared_ptr<const TableData>& table) {
  auto whole = std::make_shared<TableData>();
  const EngineResult r = reader->ReadAll(*whole);
  if (r != kEngineOk) return r;
  table = std::move(whole);
  return kEngineOk;
}

}  // namespace

EngineResult CheckTableName(std::string_view name) {
  if (name.empty() || name == "." || name == ".." || name.size() > kEngineMaxTableNameLength)
    return kEngineInvalidFileName;
  for (char c : name)
    if (c == '/' || c == '\\' || c == '\0') return kEngineInvalidFileName;
  return kEngineOk;
}

std::string NewTableFileName(std::string_view name) {
  return UpperAsciiCopy(name) + ".DB";
}

EngineResult FindTableFile(std::string_view name, std::string& path, struct stat& st) {
  const EngineResult r = CheckTableName(name);
  if (r != kEngineOk) return r;
  std::string wanted = NewTableFileName(name);
  ++TheStatistics().tableFileChecks;
  auto it = names.find(wanted);
  if (it != names.end()) {
    if (IsRegularFile(it->second, st)) {
      path = it->second;
      return kEngineOk;
    }
    names.erase(it);
  }
  std::string found;
  if (!ScanDirectory(wanted, found, st)) return kEngineTableNotFound;
  if (names.size() >= kMaxCachedNames) names.clear();
  path = found;
  names.emplace(std::move(wanted), std::move(found));
  return kEngineOk;
}

namespace {

// The table as the run knows it (within a run, once it has been looked at), or else as the
// file system has it now. With reader, the table's reader too, kept as the run's state of a
// table that is there; a table found missing is kept as missing either way.
EngineResult LookUpTable(std::string_view name, std::string& path,
                         std::shared_ptr<TableReader>* reader, bool& found) {
  found = false;
  if (runDepth > 0 && lastAsked != nullptr && name == lastAskedName)
    return TakeRunTable(*lastAsked, name, path, reader, found);
  EngineResult r = CheckTableName(name);
  if (r != kEngineOk) return r;
  const std::string wanted = NewTableFileName(name);
  if (runDepth > 0) {
    const auto it = runTables.find(wanted);
    if (it != runTables.end()) return TakeRunTable(it->second, name, path, reader, found);
  }
  struct stat st;
  r = FindTableFile(name, path, st);
  if (r == kEngineTableNotFound) {
    if (runDepth > 0) runTables[wanted] = RunTable{};
    return kEngineOk;
  }
  if (r != kEngineOk) return r;
  if (reader != nullptr) {
    r = LoadReader(path, st, *reader);
    if (r != kEngineOk) return r;
    if (runDepth > 0) runTables[wanted] = RunTable{true, path, *reader};
  }
  found = true;
  return kEngineOk;
}

}  // namespace

EngineResult TableFileExists(std::string_view name, bool& exists) {
  std::string path;
  return LookUpTable(name, path, nullptr, exists);
}

EngineResult OpenTableByName(std::string_view name, std::string& path,
                             std::shared_ptr<TableReader>& reader, bool& found) {
  return LookUpTable(name, path, &reader, found);
}

EngineResult LoadTableByName(std::string_view name, std::string& path,
                             std::shared_ptr<const TableData>& table) {
  struct stat st;
  EngineResult r = FindTableFile(name, path, st);
  if (r != kEngineOk) return r;
  std::shared_ptr<TableReader> reader;
  r = LoadReader(path, st, reader);
  if (r != kEngineOk) return r;
  return ReadWholeTable(reader, table);
}

EngineResult LoadTableByPath(const std::string& path, std::shared_ptr<const TableData>& table) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return kEngineTableNotFound;
  if (!S_ISREG(st.st_mode)) return kEngineCannotRead;
  std::shared_ptr<TableReader> reader;
  const EngineResult r = LoadReader(path, st, reader);
  if (r != kEngineOk) return r;
  return ReadWholeTable(reader, table);
}

void ForgetTableFile(const std::string& path) {
  ForgetLastAsked();
  for (auto it = tables.begin(); it != tables.end();)
    it = it->second.name == path ? tables.erase(it) : std::next(it);
  const std::string upper = UpperAsciiCopy(path);
  for (auto it = runTables.begin(); it != runTables.end();)
    it = it->second.path == path || it->first == upper ? runTables.erase(it) : std::next(it);
}

void RememberWrittenTable(const std::string& path, const struct stat& written,
                          std::shared_ptr<const TableData> table) {
  ForgetTableFile(path);
  if (written.st_ino != 0) Remember(path, written, TableReader::FromData(std::move(table)));
}

void BeginTableRun() {
  ++runDepth;
  ApplyCheckMode();
}

void EndTableRun() {
  if (runDepth == 0) return;
  if (--runDepth == 0) {
    runTables.clear();
    ForgetLastAsked();
  }
  ApplyCheckMode();
}

void CheckRunTablesWhenAsked(bool whenAsked) {
  runChecksWhenAsked = whenAsked;
  ApplyCheckMode();
}

EngineResult CheckRunTables(std::string& path) {
  for (auto& [name, table] : runTables) {
    if (table.reader != nullptr && table.reader->ReadAfterChange()) {
      path = table.path;
      return kEngineTableChangedWhileRead;
    }
  }
  return kEngineOk;
}

void ClearTableCache() {
  ForgetLastAsked();
  tables.clear();
  names.clear();
  runTables.clear();
}

void SetTablesReadWholeUpTo(std::uint64_t bytes) {
  readWholeUpTo = bytes;
}
