/*
 * Ties each report's name and menu item to the function that writes it, and gathers both into the
 * description that the program's main function runs.
 */
#include "attreports/program.h"

#include "attreports/by_class_report.h"
#include "attreports/by_student_report.h"
#include "core/reference_data.h"

namespace {

// Both entries name ReadAttendanceCodes, since either report takes its columns and code list from
// the attendance codes.
const ReportDescriptor kReports[] = {
    {"by-student",
     {" By Student ", 33, 5, "Report attendance by student for selected classes."},
     true,
     ReadAttendanceCodes,
     WriteAttendanceByStudent},
    {"by-class",
     {" By Class ", 18, 5, "For each selected class, report student attendance."},
     true,
     ReadAttendanceCodes,
     WriteAttendanceByClass},
};

}  // namespace

const ReportsProgramDescription kAttendanceReports{
    "attendance_reports",
    "The days recorded under each attendance code in the current grading\n"
    "period, by student or by class.",
    " Attendance Reports Menu ",
    kReports,
    {" Main Menu ", 67, 2, "Exit Attendance Reports Menu.  Return to the main menu."},
    ReadAttendanceCodes};
