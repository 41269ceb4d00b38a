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
#include "engine/file_io.h"

namespace {

constexpr std::size_t kMaxCachedTables = 64;
constexpr std::size_t kMaxCachedNames = 256;

struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified = {};
  timespec changed = {};

  bool operator==(const FileStamp& o) const {
    return device == o.device && inode == o.inode && size == o.size &&
           modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
           changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
  }
};

FileStamp StampOf(const struct stat& st) {
  FileStamp s;
  s.device = st.st_dev;
  s.inode = st.st_ino;
  s.size = st.st_size;
  s.modified = st.st_mtim;
  s.changed = st.st_ctim;
  return s;
}

std::size_t fileReads = 0;

struct CachedTable {
  std::string name;  // the file name it was read under
  FileStamp stamp;
  bool racy = false;  // changed so shortly before it was read that a change may not show
  std::shared_ptr<const TableData> table;
};

// A file read within one tick of the file system's clock after it changed could change
// again in that tick without its times changing (on file systems whose times are that
// coarse). Such an entry is used only until the tick is surely over: the first open after
// that reads the file again, so a change in that tick shows at most that much later. Times
// with no fraction of a second suggest a clock of whole seconds (two on some file systems).
bool ReadTooSoonAfterChange(const struct stat& st) {
  timespec now;
  if (::clock_gettime(CLOCK_REALTIME, &now) != 0) return true;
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

// Scans the current directory for "<name>.DB" in any letter case. Among several, the
// upper-case one wins, then the first in byte order.
bool ScanDirectory(const std::string& wanted, std::string& found, struct stat& st) {
  DIR* dir = ::opendir(".");
  if (dir == nullptr) return false;
  std::vector<std::string> matches;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name(entry->d_name);
    if (EqualIgnoringAsciiCase(name, wanted)) matches.emplace_back(name);
  }
  ::closedir(dir);
  std::sort(matches.begin(), matches.end(), [&](const std::string& a, const std::string& b) {
    const bool aUpper = a == wanted, bUpper = b == wanted;
    if (aUpper != bUpper) return aUpper;
    return a < b;
  });
  for (const std::string& m : matches) {
    if (IsRegularFile(m, st)) {
      found = m;
      return true;
    }
  }
  return false;
}

// Keeps a parsed table, as the one entry for its file name: an entry of the same name for
// another file (one since replaced, or in another directory) goes.
void Remember(const std::string& name, const struct stat& st,
              std::shared_ptr<const TableData> table) {
  const FileId id = IdOf(st);
  for (auto it = tables.begin(); it != tables.end();)
    it = it->second.name == name && !(it->first == id) ? tables.erase(it) : std::next(it);
  if (tables.size() >= kMaxCachedTables && tables.find(id) == tables.end()) {
    // Drop tables no open table holds; failing that, everything.
    for (auto it = tables.begin(); it != tables.end();)
      it = it->second.table.use_count() <= 1 ? tables.erase(it) : std::next(it);
    if (tables.size() >= kMaxCachedTables) tables.clear();
  }
  tables[id] = CachedTable{name, StampOf(st), ReadTooSoonAfterChange(st), std::move(table)};
}

// A lookup tests that its table exists and opens it at once. The status that test found is
// kept for that one open, which then need not ask the file system again: the open sees the
// table as it was a moment before, when the lookup began. The status serves one open only,
// within kFoundStatusLifeNs of the test, and any write through the engine drops it.
constexpr long kFoundStatusLifeNs = 2'000'000;

struct FoundStatus {
  bool valid = false;
  std::string wanted;  // NewTableFileName of the name asked for
  std::string path;
  struct stat st;
  timespec when;
};

FoundStatus lastFound;

void KeepFoundStatus(const std::string& wanted, const std::string& path, const struct stat& st) {
  lastFound.valid = ::clock_gettime(CLOCK_MONOTONIC, &lastFound.when) == 0;
  lastFound.wanted = wanted;
  lastFound.path = path;
  lastFound.st = st;
}

bool TakeFoundStatus(const std::string& wanted, std::string& path, struct stat& st) {
  if (!lastFound.valid || lastFound.wanted != wanted) return false;
  lastFound.valid = false;
  timespec now;
  if (::clock_gettime(CLOCK_MONOTONIC, &now) != 0) return false;
  const long long age = (now.tv_sec - lastFound.when.tv_sec) * 1'000'000'000LL +
                        (now.tv_nsec - lastFound.when.tv_nsec);
  if (age < 0 || age > kFoundStatusLifeNs) return false;
  path = lastFound.path;
  st = lastFound.st;
  return true;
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
  lastFound.valid = false;
  auto it = names.find(wanted);
  if (it != names.end()) {
    if (IsRegularFile(it->second, st)) {
      path = it->second;
      KeepFoundStatus(wanted, path, st);
      return kEngineOk;
    }
    names.erase(it);
  }
  std::string found;
  if (!ScanDirectory(wanted, found, st)) return kEngineTableNotFound;
  if (names.size() >= kMaxCachedNames) names.clear();
  path = found;
  KeepFoundStatus(wanted, path, st);
  names.emplace(std::move(wanted), std::move(found));
  return kEngineOk;
}

EngineResult LoadTable(const std::string& path, const struct stat& st,
                       std::shared_ptr<const TableData>& table) {
  auto it = tables.find(IdOf(st));
  if (it != tables.end() && it->second.stamp == StampOf(st) &&
      (!it->second.racy || ReadTooSoonAfterChange(st))) {
    table = it->second.table;
    return kEngineOk;
  }
  if (it != tables.end()) tables.erase(it);

  std::vector<std::uint8_t> bytes;
  struct stat opened;
  ++fileReads;
  EngineResult r = ReadWholeFile(path, bytes, opened);
  if (r != kEngineOk) return r;
  auto parsed = std::make_shared<TableData>();
  r = ParseTableBuffer(std::move(bytes), *parsed);
  if (r != kEngineOk) return r;
  table = parsed;
  Remember(path, opened, std::move(parsed));
  return kEngineOk;
}

EngineResult LoadTableByName(std::string_view name, std::string& path,
                             std::shared_ptr<const TableData>& table) {
  struct stat st;
  if (CheckTableName(name) == kEngineOk && TakeFoundStatus(NewTableFileName(name), path, st))
    return LoadTable(path, st, table);
  const EngineResult r = FindTableFile(name, path, st);
  lastFound.valid = false;
  if (r != kEngineOk) return r;
  return LoadTable(path, st, table);
}

EngineResult LoadTableByPath(const std::string& path, std::shared_ptr<const TableData>& table) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return kEngineTableNotFound;
  if (!S_ISREG(st.st_mode)) return kEngineCannotRead;
  return LoadTable(path, st, table);
}

void RememberWrittenTable(const std::string& path, const struct stat& written,
                          std::shared_ptr<const TableData> table) {
  lastFound.valid = false;
  if (written.st_ino == 0) {  // no status: the next open reads the file
    for (auto it = tables.begin(); it != tables.end();)
      it = it->second.name == path ? tables.erase(it) : std::next(it);
    return;
  }
  Remember(path, written, std::move(table));
}

void ClearTableCache() {
  lastFound.valid = false;
  tables.clear();
  names.clear();
}

std::size_t TableFileReads() {
  return fileReads;
}
