#include "dbreports/program.h"

#include "core/reference_data.h"
#include "dbreports/class_report.h"
#include "dbreports/roster_report.h"
#include "dbreports/student_report.h"
#include "dbreports/teacher_report.h"
#include "output/options_items.h"
#include "output/printer_settings.h"

namespace {

const ReportsMenuItem kReportItems[] = {
    {" Roster ", false, 12, 2, 5, "Roster of students for taking attendance or recording grades."},
    {" Students ", false, 21, 2, 6, "List of student information for selected classes."},
    {" Classes ", false, 32, 2, 7, "List information for all classes."},
    {" Teachers ", false, 42, 2, 8, "List information for all teachers."},
    {" Main Menu ", false, 67, 2, 9, "Exit Database Reports Menu.  Return to the main menu."},
};

void Act(MenuItemId id) {
  if (ActOnOptionsItem(id)) return;
  switch (id) {
    case 5:
      RosterReport();
      break;
    case 6:
      StudentReport();
      break;
    case 7:
      ClassReport();
      break;
    case 8:
      TeacherReport();
      break;
    default:
      break;
  }
}

}  // namespace

const ReportsProgram kDatabaseReports{
    " Database Reports Menu ",
    OptionsMenuItems,
    ReportsMenuItems{kReportItems, static_cast<int>(sizeof kReportItems / sizeof kReportItems[0])},
    ReadGradeTable,
    LoadStoredPrinterSettings,
    9,
    Act};
