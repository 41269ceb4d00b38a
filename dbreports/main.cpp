// database_reports: class rosters, student, class and teacher information.
#include <cstdio>

#include "core/program_info.h"
#include "dbreports/program.h"

int main(int argc, char** argv) {
  const ProgramInfo info{
      "database_reports",
      "Class rosters, student information for selected classes, and information\n"
      "on all classes and all teachers."};
  const int answered = AnswerProgramOptions(argc, argv, info, stdout, stderr);
  if (answered >= 0) return answered;
  return RunReportsProgram(argc, argv, kDatabaseReports);
}
