#include "attreports/program.h"

#include "attreports/by_class_report.h"
#include "attreports/by_student_report.h"
#include "core/reference_data.h"
#include "output/options_items.h"

namespace {

const ReportsMenuItem kItems[] = {
    {" Options ", false, 2, 2, 0, "Select your printer and report destination."},
    {"Display report output", true, 1, 1, 1, "Direct report output to your screen."},
    {"Print report output", true, 2, 1, 2, "Direct report output to your printer."},
    {"File report output", true, 3, 1, 3, "Direct report output to a file named \"QJ.OUT\"."},
    {"Select your printer", true, 4, 1, 4, "Select your printer and its options."},
    {" By Class ", false, 18, 5, 5, "For each selected class, report student attendance."},
    {" By Student ", false, 33, 5, 6, "Report attendance by student for selected classes."},
    {" Main Menu ", false, 67, 2, 99, "Exit Attendance Reports Menu.  Return to the main menu."},
};

void Act(MenuItemId id) {
  if (ActOnOptionsItem(id)) return;
  switch (id) {
    case 5:
      AttendanceByClassReport();
      break;
    case 6:
      AttendanceByStudentReport();
      break;
    default:
      break;
  }
}

}  // namespace

const ReportsProgram kAttendanceReports{
    " Attendance Reports Menu ", kItems, static_cast<int>(sizeof kItems / sizeof kItems[0]),
    ReadAttendanceCodes,         99,     Act};
