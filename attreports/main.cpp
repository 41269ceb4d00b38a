// attendance_reports: days recorded under each attendance code, by student or by class.
#include "attreports/program.h"
#include "reports/program_main.h"

int main(int argc, char** argv) {
  const ReportsProgramMain program{
      "attendance_reports",
      "The days recorded under each attendance code in the current grading\n"
      "period, by student or by class.",
      kAttendanceReports, kAttendanceUnattendedReports, kAttendanceUnattendedReportCount};
  return RunReportsProgramMain(argc, argv, program);
}
