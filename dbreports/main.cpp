// database_reports: class rosters, student, class and teacher information.
#include "dbreports/program.h"
#include "reports/program_main.h"

int main(int argc, char** argv) {
  return RunReportsProgramMain(argc, argv, kDatabaseReports);
}
