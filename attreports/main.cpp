// attendance_reports: days recorded under each attendance code, by student or by class.
#include "attreports/program.h"

int main(int argc, char** argv) {
  return RunReportsProgram(argc, argv, kAttendanceReports);
}
