// school_tables check: the structure check of a folder's tables (engine/table_check.h), one
// line on standard output for each problem, naming the table file and the place.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// words are the arguments after "check": table names, or none for every table of the folder
// dir. Exit code 0 when every table checked is sound, 1 when one has a problem or cannot be
// read, 2 for arguments it cannot understand, a table that is not there, or no table at all.
int CheckCommand(const std::string& dir, const std::vector<std::string>& words, std::FILE* out,
                 std::FILE* err);
