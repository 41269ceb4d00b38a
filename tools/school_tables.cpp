// school_tables: the school's tables in and out as CSV, their description, and a made-up
// school for trying the report programs.
#include <signal.h>

#include <cstdio>

#include "base/temporary_registry.h"
#include "tools/school_tables_cli.h"

int main(int argc, char** argv) {
  // A file that grows past the size limit is a failed write with its message, never a signal
  // that kills the program without a word.
  ::signal(SIGXFSZ, SIG_IGN);
  // Before any other handler: the files made on the way go however the program ends.
  InstallTemporaryFileRemoval();
  return RunSchoolTables(argc, argv, stdout, stderr);
}
