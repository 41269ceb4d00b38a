// school_tables: the school's tables in and out as CSV, their description, and a made-up
// school for trying the report programs.
#include <cstdio>

#include "tools/school_tables_cli.h"

int main(int argc, char** argv) {
  return RunSchoolTables(argc, argv, stdout, stderr);
}
