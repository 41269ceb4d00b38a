// school_tables: the school's tables in and out as CSV, their description, and a made-up
// school for trying the report programs.
#include <csignal>
#include <cstdio>

#include "tools/school_tables_cli.h"

int main(int argc, char** argv) {
  // A file size limit makes a write fail, with its message, instead of ending the program
  // with a signal before it can remove what it had begun.
  std::signal(SIGXFSZ, SIG_IGN);
  return RunSchoolTables(argc, argv, stdout, stderr);
}
