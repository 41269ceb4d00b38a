// database_reports: class rosters, student, class and teacher information.
#include "dbreports/program.h"

int main(int argc, char** argv) {
  return RunReportsProgram(argc, argv, kDatabaseReports);
}
