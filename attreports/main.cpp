// attendance_reports: days recorded under each attendance code, by student or by class.
#include "attreports/program.h"
#include "reports/program_main.h"

int main(int argc, char** argv) {
  return RunReportsProgramMain(argc, argv, kAttendanceReports);
}
