// The school's tables in one SQLite database, for querying them with the tools a technician
// knows.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tools/school_tables_commands.h"

struct SqliteOutcome {
  std::size_t tables = 0;  // tables written
  std::size_t rows = 0;    // rows written, all tables together
  // One line for each field that lost values (left NULL): the table, the field, how many and
  // why (the first reason met), as the export says it.
  std::vector<std::string> incomplete;
};

// Whether this build can write SQLite databases (it was built with the SQLite library).
bool SqliteAvailable();

// Writes the tables named (every table of the current folder when none is) into a new SQLite
// database at file. Each table becomes one SQL table of the same name (a school table under its own
// name, "Student"; another under its name as given or as its file has it), with a column for each
// field, named as the field and typed after it: TEXT for alpha and memo texts (in UTF-8),
// INTEGER for short, long, logical (0 or 1) and autoincrement, REAL for number and money, TEXT
// for BCD (the exact decimal) and for date, time and timestamp (as the export writes them,
// yyyy-mm-dd, hh:mm:ss[.mmm], yyyy-mm-dd hh:mm:ss[.mmm]), BLOB for binary, OLE, graphic (the
// picture) and bytes; blank values are NULL. The key fields form the PRIMARY KEY (each NOT
// NULL unless a record leaves it blank) and the rows are inserted in key order. The relations
// between the school's tables (Class to Teacher, Grades and Attend to Class and Student) are
// FOREIGN KEYs where both tables are written, declared and not enforced.
//
// The database is written beside file and moved into place when whole; an existing file is
// kept unless replace is set. A table that cannot be read, a file that is one of the school's
// own files (or would be taken for one), or any failure of the writing gives false with the
// reason in error, and nothing is written. A value that cannot be read (a memo file missing)
// is left NULL and counted in outcome.
bool WriteSqliteDatabase(const std::string& file, const std::vector<std::string>& tables,
                         bool replace, SqliteOutcome& outcome, std::string& error,
                         const TableTextOptions& options = {});
