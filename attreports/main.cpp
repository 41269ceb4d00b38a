// attendance_reports: days recorded under each attendance code, by student or by class.
#include <cstdio>

#include "attreports/program.h"
#include "core/program_info.h"

int main(int argc, char** argv) {
  const ProgramInfo info{"attendance_reports",
                         "The days recorded under each attendance code in the current grading\n"
                         "period, by student or by class."};
  const int answered = AnswerProgramOptions(argc, argv, info, stdout, stderr);
  if (answered >= 0) return answered;
  return RunReportsProgram(argc, argv, kAttendanceReports);
}
