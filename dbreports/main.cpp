// database_reports: class rosters, student, class and teacher information.
#include "dbreports/program.h"
#include "reports/program_main.h"

int main(int argc, char** argv) {
  const ReportsProgramMain program{
      "database_reports",
      "Class rosters, student information for selected classes, and information\n"
      "on all classes and all teachers.",
      kDatabaseReports, kDatabaseUnattendedReports, kDatabaseUnattendedReportCount};
  return RunReportsProgramMain(argc, argv, program);
}
