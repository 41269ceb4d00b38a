/*
 * Checks tables and prints either their problems or one summary line for each sound table. Every
 * name is resolved to a path before the first check, so a wrong word ends with 2 and no check
 * output. Each file is then read whole, together with its memo file when one is found, and handed
 * to the structure check; the exit code joins the results.
 */
#include "tools/school_tables_check.h"

#include <sys/stat.h>

#include <string_view>

#include "base/ascii.h"
#include "base/current_folder.h"
#include "base/option_reader.h"
#include "base/path_parts.h"
#include "engine/file_io.h"
#include "engine/table_check.h"
#include "tools/school_tables_files.h"
#include "tools/school_tables_messages.h"

namespace {

// The table's file in dir; a name given with its extension (STUDENT.DB) names the table
// without it when there is no table of the longer name.
std::string FindNamedTable(const std::string& dir, std::string_view name) {
  // The full name goes first; STUDENT.DB is then tried as STUDENT. The size test keeps a bare
  // ".DB" from turning into an empty name.
  std::string path = FindTableFileIn(dir, name);
  if (path.empty() && name.size() > 3 &&
      EqualIgnoringAsciiCase(name.substr(name.size() - 3), ".DB"))
    path = FindTableFileIn(dir, name.substr(0, name.size() - 3));
  return path;
}

// Checks one table file; false when it has a problem.
bool CheckOne(const std::string& path, std::FILE* out) {
  const std::string name(LastPathPart(path));
  std::vector<std::uint8_t> bytes, memoBytes;
  FileStatus st;
  EngineResult r = ReadWholeFile(path, bytes, st);
  if (r != kEngineOk) {
    SayLine(out, name + ": " + EngineErrorText(r));
    return false;
  }
  MemoFileBytes memo;
  const std::string memoPath = FindMemoFileFor(path);
  // Without a memo file the name is derived for the messages by cutting three characters:
  // STUDENT.DB gives STUDENT.MB.
  memo.name = memoPath.empty() ? name.substr(0, name.size() - 3) + ".MB"
                               : std::string(LastPathPart(memoPath));
  // An unreadable memo file does not stop the check: the table's own problems are still listed,
  // and the file fails at the end.
  bool memoReadable = true;
  if (!memoPath.empty()) {
    r = ReadWholeFile(memoPath, memoBytes, st);
    if (r == kEngineOk)
      memo.bytes = &memoBytes;
    else
      memoReadable = false;
  }
  const TableCheck check = CheckTableStructure(bytes.data(), bytes.size(), memo);
  for (const TableProblem& p : check.problems) SayLine(out, name + ": " + p.place + ": " + p.what);
  if (check.moreProblems > 0)
    SayLine(out, name + ": " + std::to_string(check.moreProblems) + " more problems");
  if (!memoReadable) SayLine(out, name + ": " + memo.name + ": cannot be read");
  if (!check.Sound() || !memoReadable) return false;
  std::string counts =
      std::to_string(check.records) + (check.records == 1 ? " record" : " records");
  counts += " in " + std::to_string(check.blocks) + (check.blocks == 1 ? " block" : " blocks");
  if (memo.bytes != nullptr) counts += ", with " + memo.name;
  SayLine(out, name + ": no damage found (" + counts + ")");
  return true;
}

}  // namespace

int CheckCommand(const std::string& dir, const std::vector<std::string>& words, std::FILE* out,
                 std::FILE* err) {
  std::vector<std::string> paths;
  OptionReader reader(words, {});  // check takes no options
  while (!reader.AtEnd()) {
    const OptionItem item = reader.Next();
    if (item.kind == OptionItem::Kind::kProblem) {
      SayProblem(err, "unknown option " + item.word);
      return 2;
    }
    const std::string& w = item.value;
    std::string error;
    if (!CheckTableNameFor(w, error)) {
      SayProblem(err, error);
      return 2;
    }
    const std::string path = FindNamedTable(dir, w);
    if (path.empty()) {
      SayProblem(err, "no table " + w + " in " + ShownFolder(dir));
      return 2;
    }
    paths.push_back(path);
  }
  if (words.empty()) paths = TableFilesIn(dir);
  if (paths.empty()) {
    SayProblem(err, "no tables (NAME.DB) in " + ShownFolder(dir));
    return 2;
  }
  bool sound = true;
  // CheckOne stands left of the &&, so the remaining tables are still checked after one has
  // failed.
  for (const std::string& path : paths) sound = CheckOne(path, out) && sound;
  // Output that cannot be written gives 1 even when the tables are sound.
  if (std::fflush(out) != 0) return 1;
  return sound ? 0 : 1;
}
