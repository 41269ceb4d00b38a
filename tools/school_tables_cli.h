// The school_tables command line: parses the arguments, runs one command over the current
// folder, reports on out and err, and gives the exit code (0 success, 1 failure, 2 a command
// line that cannot be understood).
#pragma once

#include <cstdio>

int RunSchoolTables(int argc, char** argv, std::FILE* out, std::FILE* err);
