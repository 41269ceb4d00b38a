#include "engine/table_cache.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/ascii.h"
#include "base/file_status.h"
#include "base/statistics.h"
#include "engine/engine_clock.h"
#include "engine/file_io.h"
#include "engine/table_engine.h"
#include "engine/table_source.h"

namespace {

constexpr std::size_t kMaxCachedTables = 64;
constexpr std::size_t kMaxCachedNames = 256;

// A file read within one tick of the file system's clock after it changed could change
// again in that tick without its times changing (on file systems whose times are that
// coarse). Such an entry is used only until the tick is surely over: the first open after
// that reads the file again, so a change in that tick shows at most that much later. Times
// with no fraction of a second suggest a clock of whole seconds (two on some file systems).
constexpr std::int64_t kSecond = 1'000'000'000;

bool ReadTooSoonAfterChange(const FileStatus& st) {
  const std::int64_t now = TheEngineClock().now();
  const std::int64_t last = std::max(st.changed, st.modified);
  const std::int64_t window =
      (st.modified % kSecond == 0 && st.changed % kSecond == 0) ? 2 * kSecond : 20'000'000;
  return now - last < window;
}

bool IsRegularFile(const std::string& path, FileStatus& st) {
  return StatusOfPath(path, st) && st.Regular();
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
}  // namespace

bool TableCache::ScanDirectory(const std::string& wanted, std::string& found, FileStatus& st) {
  ++TheStatistics().tableDirectoryScans;
  std::vector<std::string> matches;
  std::unordered_map<std::string, std::string> others;
  // A folder that cannot be listed (or not to its end) gives what was listed.
  ListFolder(kCurrentFolder, [&](std::string_view name) {
    if (EqualIgnoringAsciiCase(name, wanted)) {
      matches.emplace_back(name);
    } else if (name.size() > 3 && name.size() <= kEngineMaxTableNameLength + 3 &&
               EqualIgnoringAsciiCase(name.substr(name.size() - 3), ".DB")) {
      const std::string upper = UpperAsciiCopy(name);
      auto [it, added] = others.try_emplace(upper, name);
      if (!added && NameComesFirst(std::string(name), it->second, upper)) it->second = name;
    }
    return true;
  });
  for (auto& [upper, name] : others) {
    if (names_.size() >= kMaxCachedNames) break;
    names_.try_emplace(upper, std::move(name));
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
void TableCache::Remember(const std::string& name, const FileStatus& st,
                          std::shared_ptr<TableReader> reader) {
  const FileIdentity id = st.identity;
  for (auto it = tables_.begin(); it != tables_.end();)
    it = it->second.name == name && !(it->first == id) ? tables_.erase(it) : std::next(it);
  if (tables_.size() >= kMaxCachedTables && tables_.find(id) == tables_.end()) {
    // Drop readers no open table holds; failing that, everything.
    for (auto it = tables_.begin(); it != tables_.end();)
      it = it->second.reader.use_count() <= 1 ? tables_.erase(it) : std::next(it);
    if (tables_.size() >= kMaxCachedTables) tables_.clear();
  }
  tables_[id] = CachedTable{name, st, ReadTooSoonAfterChange(st), std::move(reader)};
}

namespace {

bool IsDamage(EngineResult r) {
  return (r >= kEngineHeaderTruncated && r <= kEngineRecordCountMismatch) ||
         r == kEngineTableChangedWhileRead;
}

// Whether a file that showed damage may be in the middle of being written: it changed while it
// was read, or its last change is less than a second old.
// Whole seconds since 1970, rounded down.
std::int64_t Seconds(std::int64_t nanoseconds) {
  return nanoseconds / kSecond - (nanoseconds % kSecond < 0 ? 1 : 0);
}

bool MayBeBeingWritten(const TableSource* source, const FileStatus& st) {
  if (source != nullptr && source->ChangedSinceOpened()) return true;
  const std::int64_t last = std::max(Seconds(st.modified), Seconds(st.changed));
  return Seconds(TheEngineClock().now()) - last <= 1;
}

}  // namespace

// Opens and maps the file at path; a file that shows damage while it may be being written is
// read again after a pause, for about a second.
EngineResult TableCache::ReadTableAt(const std::string& path, FileStatus& opened,
                                     std::shared_ptr<TableReader>& reader) {
  for (int attempt = 0;; ++attempt) {
    ++TheStatistics().tableFileReads;
    std::shared_ptr<const TableSource> source;
    EngineResult r = OpenFileSource(path, source, opened);
    if (r == kEngineOk) r = TableReader::Open(source, reader, readWholeUpTo_);
    // Written while it was read: the map (or the bytes read whole) may mix two versions.
    if (r == kEngineOk && source->ChangedSinceOpened()) r = kEngineTableChangedWhileRead;
    if (r == kEngineOk || !IsDamage(r)) return r;
    if (!MayBeBeingWritten(source.get(), opened) || !PauseBeforeReadingAgain(attempt)) return r;
  }
}

// The reader of the file FindTableFile gave, the kept one when the file is unchanged.
EngineResult TableCache::LoadReader(const std::string& path, const FileStatus& st,
                                    std::shared_ptr<TableReader>& reader) {
  auto it = tables_.find(st.identity);
  if (it != tables_.end() && SameFileVersion(it->second.stamp, st) &&
      (!it->second.racy || ReadTooSoonAfterChange(st))) {
    reader = it->second.reader;
    return kEngineOk;
  }
  if (it != tables_.end()) tables_.erase(it);
  FileStatus opened;
  const EngineResult r = ReadTableAt(path, opened, reader);
  if (r != kEngineOk) return r;
  Remember(path, opened, reader);
  return kEngineOk;
}

void TableCache::ForgetLastAsked() {
  ++runState_;
  lastAsked_ = nullptr;
  lastAskedName_.clear();
}

EngineResult TableCache::TakeRunTable(const RunTable& table, std::string_view name,
                                      std::string& path, std::shared_ptr<TableReader>* reader,
                                      bool& found) {
  found = table.found;
  path = table.path;
  if (reader != nullptr) *reader = table.reader;
  lastAsked_ = &table;
  lastAskedName_.assign(name);
  return kEngineOk;
}

void TableCache::ApplyCheckMode() {
  SetChecksWhenAsked(runChecksWhenAsked_ && runDepth_ > 0);
}

namespace {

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

EngineResult TableCache::FindTableFile(std::string_view name, std::string& path, FileStatus& st) {
  const EngineResult r = CheckTableName(name);
  if (r != kEngineOk) return r;
  std::string wanted = NewTableFileName(name);
  ++TheStatistics().tableFileChecks;
  auto it = names_.find(wanted);
  if (it != names_.end()) {
    if (IsRegularFile(it->second, st)) {
      path = it->second;
      return kEngineOk;
    }
    names_.erase(it);
  }
  std::string found;
  if (!ScanDirectory(wanted, found, st)) return kEngineTableNotFound;
  if (names_.size() >= kMaxCachedNames) names_.clear();
  path = found;
  names_.emplace(std::move(wanted), std::move(found));
  return kEngineOk;
}

// The table as the run knows it (within a run, once it has been looked at), or else as the
// file system has it now. With reader, the table's reader too, kept as the run's state of a
// table that is there; a table found missing is kept as missing either way.
EngineResult TableCache::LookUpTable(std::string_view name, std::string& path,
                                     std::shared_ptr<TableReader>* reader, bool& found) {
  assert(runDepth_ >= 0);
  assert(lastAsked_ == nullptr || runDepth_ > 0);  // the run's entry, only within a run
  found = false;
  if (runDepth_ > 0 && lastAsked_ != nullptr && name == lastAskedName_)
    return TakeRunTable(*lastAsked_, name, path, reader, found);
  EngineResult r = CheckTableName(name);
  if (r != kEngineOk) return r;
  const std::string wanted = NewTableFileName(name);
  if (runDepth_ > 0) {
    const auto it = runTables_.find(wanted);
    if (it != runTables_.end()) return TakeRunTable(it->second, name, path, reader, found);
  }
  FileStatus st;
  r = FindTableFile(name, path, st);
  if (r == kEngineTableNotFound) {
    if (runDepth_ > 0) runTables_[wanted] = RunTable{};
    return kEngineOk;
  }
  if (r != kEngineOk) return r;
  if (reader != nullptr) {
    r = LoadReader(path, st, *reader);
    if (r != kEngineOk) return r;
    assert(*reader != nullptr);
    if (runDepth_ > 0) runTables_[wanted] = RunTable{true, path, *reader};
  }
  found = true;
  return kEngineOk;
}

EngineResult TableCache::TableFileExists(std::string_view name, bool& exists) {
  std::string path;
  return LookUpTable(name, path, nullptr, exists);
}

EngineResult TableCache::OpenTableByName(std::string_view name, std::string& path,
                                         std::shared_ptr<TableReader>& reader, bool& found) {
  return LookUpTable(name, path, &reader, found);
}

EngineResult TableCache::LoadTableByName(std::string_view name, std::string& path,
                                         std::shared_ptr<const TableData>& table) {
  FileStatus st;
  EngineResult r = FindTableFile(name, path, st);
  if (r != kEngineOk) return r;
  std::shared_ptr<TableReader> reader;
  r = LoadReader(path, st, reader);
  if (r != kEngineOk) return r;
  return ReadWholeTable(reader, table);
}

EngineResult TableCache::LoadTableByPath(const std::string& path,
                                         std::shared_ptr<const TableData>& table) {
  assert(!path.empty());
  FileStatus st;
  if (!StatusOfPath(path, st)) return kEngineTableNotFound;
  if (!st.Regular()) return kEngineCannotRead;
  std::shared_ptr<TableReader> reader;
  const EngineResult r = LoadReader(path, st, reader);
  if (r != kEngineOk) return r;
  return ReadWholeTable(reader, table);
}

void TableCache::ForgetTableFile(const std::string& path) {
  assert(!path.empty());
  ForgetLastAsked();
  for (auto it = tables_.begin(); it != tables_.end();)
    it = it->second.name == path ? tables_.erase(it) : std::next(it);
  const std::string upper = UpperAsciiCopy(path);
  for (auto it = runTables_.begin(); it != runTables_.end();)
    it = it->second.path == path || it->first == upper ? runTables_.erase(it) : std::next(it);
}

void TableCache::RememberWrittenTable(const std::string& path, const FileStatus& written,
                                      std::shared_ptr<const TableData> table) {
  assert(table != nullptr);
  ForgetTableFile(path);
  if (written.Regular()) Remember(path, written, TableReader::FromData(std::move(table)));
}

void TableCache::BeginRun() {
  assert(runDepth_ >= 0);
  if (runDepth_++ == 0) ++runState_;
  ApplyCheckMode();
}

void TableCache::EndRun() {
  // An end without its begin is the caller's fault; a build without asserts ignores it.
  assert(runDepth_ > 0 && "a run ended that was not begun");
  if (runDepth_ == 0) return;
  if (--runDepth_ == 0) {
    runTables_.clear();
    ForgetLastAsked();
  }
  ApplyCheckMode();
}

void TableCache::CheckRunTablesWhenAsked(bool whenAsked) {
  runChecksWhenAsked_ = whenAsked;
  ApplyCheckMode();
}

EngineResult TableCache::CheckRunTables(std::string& path) {
  assert(runDepth_ > 0 || runTables_.empty());
  for (auto& [name, table] : runTables_) {
    if (table.reader != nullptr && table.reader->ReadAfterChange()) {
      path = table.path;
      return kEngineTableChangedWhileRead;
    }
  }
  return kEngineOk;
}

void TableCache::Clear() {
  ForgetLastAsked();
  tables_.clear();
  names_.clear();
  runTables_.clear();
}

// The calls over the engine's cache.

EngineResult FindTableFile(std::string_view name, std::string& path, FileStatus& st) {
  return TheTableEngine().Cache().FindTableFile(name, path, st);
}

EngineResult TableFileExists(std::string_view name, bool& exists) {
  return TheTableEngine().Cache().TableFileExists(name, exists);
}

EngineResult OpenTableByName(std::string_view name, std::string& path,
                             std::shared_ptr<TableReader>& reader, bool& found) {
  return TheTableEngine().Cache().OpenTableByName(name, path, reader, found);
}

EngineResult LoadTableByName(std::string_view name, std::string& path,
                             std::shared_ptr<const TableData>& table) {
  return TheTableEngine().Cache().LoadTableByName(name, path, table);
}

EngineResult LoadTableByPath(const std::string& path, std::shared_ptr<const TableData>& table) {
  return TheTableEngine().Cache().LoadTableByPath(path, table);
}

void ForgetTableFile(const std::string& path) {
  TheTableEngine().Cache().ForgetTableFile(path);
}

void RememberWrittenTable(const std::string& path, const FileStatus& written,
                          std::shared_ptr<const TableData> table) {
  TheTableEngine().Cache().RememberWrittenTable(path, written, std::move(table));
}

void BeginTableRun() {
  TheTableEngine().Cache().BeginRun();
}

void EndTableRun() {
  TheTableEngine().Cache().EndRun();
}

void CheckRunTablesWhenAsked(bool whenAsked) {
  TheTableEngine().Cache().CheckRunTablesWhenAsked(whenAsked);
}

EngineResult CheckRunTables(std::string& path) {
  return TheTableEngine().Cache().CheckRunTables(path);
}

void ClearTableCache() {
  TheTableEngine().Cache().Clear();
}

void SetTablesReadWholeUpTo(std::uint64_t bytes) {
  TheTableEngine().Cache().SetReadWholeUpTo(bytes);
}
