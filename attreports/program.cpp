#include "attreports/program.h"

#include "attreports/by_class_report.h"
#include "attreports/by_student_report.h"
#include "core/reference_data.h"
#include "output/options_items.h"
#include "output/printer_settings.h"

namespace {

const ReportsMenuItem kReportItems[] = {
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
    " Attendance Reports Menu ",
    OptionsMenuItems,
    ReportsMenuItems{kReportItems, static_cast<int>(sizeof kReportItems / sizeof kReportItems[0])},
    ReadAttendanceCodes,
    LoadStoredPrinterSettings,
    99,
    Act};
