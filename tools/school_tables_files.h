// Where the tables of a folder are, and writing several files so that either all of them
// take their places or none does.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Whether name is a table name the engine takes (no folder, not "." or "..", at most
// kEngineMaxTableNameLength characters). On refusal, error says why.
bool CheckTableNameFor(std::string_view name, std::string& error);

// The table's file in dir, found as the engine finds it in the current directory: a regular
// file named like the table in any letter case with the extension .DB, the upper-case name
// before others, then the first in byte order. The empty text when there is none.
std::string FindTableFileIn(const std::string& dir, std::string_view name);

// The regular file in dir named fileName in any letter case: the exact name before others,
// then the first in byte order. The empty text when there is none.
std::string FindFileIn(const std::string& dir, const std::string& fileName);

// The table files in dir, as paths: its regular files named with the extension .DB in any
// letter case, in byte order of their names.
std::vector<std::string> TableFilesIn(const std::string& dir);

// The memo file (NAME.MB) of the table file at tablePath, found like FindTableFileIn finds
// a table: beside it, in any letter case. The empty text when there is none.
std::string FindMemoFileFor(const std::string& tablePath);

// Where a new table of that name goes: dir/NAME.DB, the name in upper case.
std::string NewTablePathIn(const std::string& dir, std::string_view name);

// Files written as one: each is first written to a temporary file beside its place and
// flushed; Commit then renames them all into place. Until Commit, and when anything fails
// before it, no file in its place is touched and the temporary files are removed.
class FileSetWriter {
 public:
  FileSetWriter() = default;
  FileSetWriter(const FileSetWriter&) = delete;
  FileSetWriter& operator=(const FileSetWriter&) = delete;
  ~FileSetWriter();

  // Writes bytes to a temporary file that will become path.
  bool Add(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error);
  // A temporary name beside path, for a file another writer makes; Adopt then takes it on.
  std::string TemporaryPathFor(const std::string& path);
  void Adopt(const std::string& path, const std::string& temporaryPath);

  bool Commit(std::string& error);

 private:
  struct Entry {
    std::string path;
    std::string temporary;
  };
  std::vector<Entry> entries_;
  unsigned counter_ = 0;
};
