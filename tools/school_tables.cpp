// school_tables: the school's tables in and out as CSV, their description, and a made-up
// school for trying the report programs.
#include <cstdio>

#include "base/process.h"
#include "base/temporary_registry.h"
#include "tools/school_tables_cli.h"

int main(int argc, char** argv) {
  FailWritesPastTheSizeLimit();
  // Before any other handler: the files made on the way go however the program ends.
  InstallTemporaryFileRemoval();
  return RunSchoolTables(argc, argv, stdout, stderr);
}
