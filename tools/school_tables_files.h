// Where the tables of a folder are, and writing several files so that either all of them
// take their places or none does.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_writer.h"

// The table a command line names: a name as the programs use it ("Student"), or the table's
// file name ("STUDENT.DB", in any letter case), which means the same table.
std::string_view TableNameArgument(std::string_view argument);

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

// The code page the header of the table file at path declares (437 for the formats without
// one). False when the file is no table whose header can be read.
bool DeclaredCodePageOf(const std::string& path, std::uint16_t& codePage);

// The school's code page in dir, as the report programs choose it there: setting (the code
// page SCHOOL_CODE_PAGE names; 0 when it is not set) when given, else the one the School table
// declares, the Student table's when there is no School table, 437 when neither declares one
// the programs run in.
std::uint16_t SchoolCodePageIn(const std::string& dir, std::uint16_t setting);

// The code page a table's texts are taken in: option (--code-page) when given; else, for a
// table whose header declares 437 or none, setting (SCHOOL_CODE_PAGE) when given, as the
// report programs take it; else the one the header declares.
std::uint16_t TextCodePageFor(std::uint16_t declared, std::uint16_t option, std::uint16_t setting);

// Where a new table of that name goes: dir/NAME.DB, the name in upper case.
std::string NewTablePathIn(const std::string& dir, std::string_view name);

// Files written as one: each is first written to a new file beside its place (FileWriter,
// base/file_writer.h) and flushed, the files of one folder all in the folder opened once; Commit
// checks every place and locks every file replaced, then moves them all into place. Until
// Commit, and when anything fails before the first move, no file in its place is touched and
// the new files are removed.
class FileSetWriter {
 public:
  FileSetWriter() = default;
  FileSetWriter(const FileSetWriter&) = delete;
  FileSetWriter& operator=(const FileSetWriter&) = delete;

  // Writes bytes to a new file that will become path (a link at path is replaced, not
  // followed), or to the file a link at path leads to with TargetLinks::kFollow.
  bool Add(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error,
           TargetLinks links = TargetLinks::kReplace);

  bool Commit(std::string& error);

 private:
  void Clear();  // the new files not in place are removed

  UniqueFd folder_;  // the folder of the files added last
  std::string folderPath_;
  std::vector<std::string> paths_;  // as given, for messages
  std::vector<std::unique_ptr<FileWriter>> entries_;
};
