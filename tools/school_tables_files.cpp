/*
 * Finds the table and memo files of a folder without regard to letter case, settles which code
 * page their texts are in, and writes several files as one set. The lookups list the folder
 * through one helper that takes a match and an order, and a lookup that finds nothing gives an
 * empty result. The school's code page comes from the headers of tables found the same way. A file
 * set is built by calling Add for each file and then Commit; paths_ and entries_ run in parallel.
 */
#include "tools/school_tables_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/ascii.h"
#include "base/file_descriptor.h"
#include "base/path_parts.h"
#include "engine/code_page.h"
#include "engine/program_code_page.h"
#include "engine/school_schema.h"
#include "engine/table_cache.h"
#include "engine/table_reader.h"

namespace {

// The regular files in dir whose names match, as paths, their names in the order of less.
template <typename Match, typename Less>
std::vector<std::string> RegularFilesIn(const std::string& dir, Match match, Less less) {
  std::vector<std::string> names;
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return names;
  while (const dirent* e = ::readdir(d))
    if (match(std::string_view(e->d_name))) names.emplace_back(e->d_name);
  ::closedir(d);
  // Sorted while still bare names: FindFileIn's order compares them with the wanted file name,
  // which a path with its folder would not equal.
  std::sort(names.begin(), names.end(), less);
  std::vector<std::string> paths;
  for (const auto& n : names) {
    const std::string path = JoinPath(dir, n);
    struct stat st;
    // stat follows links, so a link to a regular file counts, while a folder or a dangling link of
    // a matching name is left out.
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) paths.push_back(path);
  }
  return paths;
}

// Reads errno, so it has to be called before anything that may change it, such as the removals in
// Clear.
std::string Describe(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

}  // namespace

std::string_view TableNameArgument(std::string_view argument) {
  constexpr std::string_view kExtension = ".DB";
  // The strict comparison leaves ".DB" alone as it is, and one extension at most is removed:
  // "A.DB.DB" becomes "A.DB".
  if (argument.size() > kExtension.size() &&
      EqualIgnoringAsciiCase(argument.substr(argument.size() - kExtension.size()), kExtension))
    argument.remove_suffix(kExtension.size());
  return argument;
}

bool CheckTableNameFor(std::string_view name, std::string& error) {
  if (CheckTableName(name) == kEngineOk) return true;
  if (name.empty())
    error = "a table name is needed";
  else if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos)
    error = "\"" + std::string(name) + "\" is not a table name: tables are named without a folder";
  else
    error = "\"" + std::string(name) + "\" is not a table name";
  return false;
}

std::string FindFileIn(const std::string& dir, const std::string& wanted) {
  const std::vector<std::string> found = RegularFilesIn(
      dir, [&](std::string_view entry) { return EqualIgnoringAsciiCase(entry, wanted); },
      [&](const std::string& a, const std::string& b) {
        // An exact match comes before others. With "student.db" and "Student.DB" present and
        // "STUDENT.DB" wanted, neither is exact, so byte order decides and "Student.DB" wins, S
        // coming before s.
        if ((a == wanted) != (b == wanted)) return a == wanted;
        return a < b;
      });
  return found.empty() ? std::string() : found.front();
}

std::string FindTableFileIn(const std::string& dir, std::string_view name) {
  if (CheckTableName(name) != kEngineOk) return {};
  return FindFileIn(dir, NewTableFileName(name));
}

std::vector<std::string> TableFilesIn(const std::string& dir) {
  return RegularFilesIn(
      dir,
      [](std::string_view entry) {
        return entry.size() > 3 && EqualIgnoringAsciiCase(entry.substr(entry.size() - 3), ".DB");
      },
      [](const std::string& a, const std::string& b) { return a < b; });
}

std::string FindMemoFileFor(const std::string& tablePath) {
  const std::string dir = FolderOfPath(tablePath);
  std::string name(LastPathPart(tablePath));
  // Only the last dot ends the name: "data/a.b.db" leads to a search in data for "A.B.MB".
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  return FindFileIn(dir, UpperAsciiCopy(name) + ".MB");
}

bool DeclaredCodePageOf(const std::string& path, std::uint16_t& codePage) {
  std::shared_ptr<const TableSource> source;
  FileStatus st;
  if (OpenFileSource(path, source, st) != kEngineOk) return false;
  std::shared_ptr<TableReader> reader;
  if (TableReader::Open(std::move(source), reader) != kEngineOk) return false;
  codePage = reader->Layout()->codePage;
  return true;
}

std::uint16_t SchoolCodePageIn(const std::string& dir, std::uint16_t setting) {
  if (setting != 0) return setting;
  for (const SchemaTable* table : {&schema::School::kTable, &schema::Student::kTable}) {
    const std::string path = FindTableFileIn(dir, table->name);
    std::uint16_t declared = 0;
    // The first of the two tables whose header can be read decides. If School declares a page that
    // IsSchoolCodePage refuses, the answer is 437 and Student is not asked.
    if (!path.empty() && DeclaredCodePageOf(path, declared))
      return IsSchoolCodePage(declared) ? declared : 437;
  }
  return 437;
}

std::uint16_t TextCodePageFor(std::uint16_t declared, std::uint16_t option, std::uint16_t setting) {
  if (option != 0) return option;
  const std::uint16_t effective = EffectiveCodePage(declared);
  // With no option, a table at 437 and a setting of 850 gives 850; a table at another effective
  // page ignores the setting.
  if (effective == 437 && setting != 0) return setting;
  return effective;
}

std::string NewTablePathIn(const std::string& dir, std::string_view name) {
  return JoinPath(dir, NewTableFileName(name));
}

bool FileSetWriter::Add(const std::string& path, const std::vector<std::uint8_t>& bytes,
                        std::string& error, TargetLinks links) {
  // The files of one folder are made in the folder opened for the first of them: a folder
  // swapped on the way does not split the set.
  const std::string folder = FolderOfPath(path);
  if (!folder_.valid() || folder != folderPath_) {
    folder_.reset(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    folderPath_ = folder;
    if (!folder_.valid()) {
      error = Describe("cannot write", path);
      return false;
    }
  }
  FileTarget target;
  auto writer = std::make_unique<FileWriter>();
  if (!ResolveFileTarget(std::string(LastPathPart(path)), links, target, folder_.get()) ||
      !writer->Begin(std::move(target))) {
    error = Describe("cannot write", path);
    return false;
  }
  // The writer joins the set only once its bytes are written; on failure it is dropped here and
  // the files added earlier stay in the set.
  if (!WriteAll(writer->fd(), bytes.data(), bytes.size())) {
    if (errno == 0) errno = ENOSPC;  // a write that takes nothing: no room
    error = Describe("cannot write", path);
    return false;
  }
  paths_.push_back(path);
  entries_.push_back(std::move(writer));
  return true;
}

bool FileSetWriter::Commit(std::string& error) {
  // Before any file takes its place, every place is one a file can take, and every file
  // replaced is locked: a set stopped half-way would leave some files new and the rest old.
  std::vector<TargetLock> locks(entries_.size());
  // The locks are local to Commit, so they are held through the moves below as well.
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const FileTarget& target = entries_[i]->Target();
    const bool folder = KindOf(target) == TargetKind::kFolder;
    // Set by hand so that the message has a reason; the test below then skips Acquire, which could
    // change errno.
    if (folder) errno = EISDIR;
    if (folder || !locks[i].Acquire(target.folder.get(), target.name)) {
      error = Describe("cannot replace", paths_[i]);
      Clear();
      return false;
    }
  }
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (!entries_[i]->Commit(FileWriter::Placing::kReplace)) {
      error = Describe("cannot replace", paths_[i]);
      // What is in place already stays; the rest is removed with the writers.
      Clear();
      return false;
    }
  }
  Clear();
  return true;
}

// folder_ stays open, so a later Add to the same folder goes on using it.
void FileSetWriter::Clear() {
  entries_.clear();
  paths_.clear();
}
