// Where tables are found and the parsed tables kept between opens.
//
// A table name is looked up in the current directory, case-insensitively, with the
// extension .DB. The file name found is remembered and re-checked with one stat at every
// use (an open that follows the existence test of the same table at once takes the status
// that test found), and each parsed table is kept under its file's device and inode with the file's size
// and modification and change times to the nanosecond: an unchanged table costs that stat,
// a changed one is read afresh, a vanished one is noticed. A table read within a tick of the
// file system's clock after it changed is read once more when that tick is surely over, so
// that a second change in the same tick cannot go unseen for longer.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "engine/engine.h"
#include "engine/table_file.h"

// kEngineOk for a name that names a file in the current directory and nothing else;
// kEngineInvalidFileName for an empty name, ".", "..", one with '/', '\\' or NUL, or one
// longer than kEngineMaxTableNameLength.
EngineResult CheckTableName(std::string_view name);

// The file name a new table of this name gets: upper case, with ".DB".
std::string NewTableFileName(std::string_view name);

// Finds the table's file (a regular file) in the current directory. path receives its name
// there, st its status. kEngineInvalidFileName or kEngineTableNotFound otherwise.
EngineResult FindTableFile(std::string_view name, std::string& path, struct stat& st);

// The parsed table of a file FindTableFile gave, from the cache when the file is unchanged.
EngineResult LoadTable(const std::string& path, const struct stat& st,
                       std::shared_ptr<const TableData>& table);
// Finds and loads in one step.
EngineResult LoadTableByName(std::string_view name, std::string& path,
                             std::shared_ptr<const TableData>& table);
// Re-reads the status of path and loads it (for writes through an open table).
EngineResult LoadTableByPath(const std::string& path, std::shared_ptr<const TableData>& table);

// Keeps a table just written to path as the cached content of the file whose status is
// written (as WriteFileAtomically gave it).
void RememberWrittenTable(const std::string& path, const struct stat& written,
                          std::shared_ptr<const TableData> table);

// Forgets every cached table and name.
void ClearTableCache();

// How many table files have been read and parsed so far (cache misses), for diagnostics.
std::size_t TableFileReads();
