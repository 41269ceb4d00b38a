#include "dbreports/program.h"

#include "core/reference_data.h"
#include "dbreports/class_report.h"
#include "dbreports/roster_report.h"
#include "dbreports/student_report.h"
#include "dbreports/teacher_report.h"
#include "output/options_items.h"
#include "output/printer_settings.h"

namespace {

enum class DatabaseItem : MenuItemId {
  kRoster = 5,
  kStudents = 6,
  kClasses = 7,
  kTeachers = 8,
  kMainMenu = 9,
};

const ReportsMenuItem kReportItems[] = {
    {" Roster ", false, 12, 2, ItemId(DatabaseItem::kRoster),
     "Roster of students for taking attendance or recording grades."},
    {" Students ", false, 21, 2, ItemId(DatabaseItem::kStudents),
     "List of student information for selected classes."},
    {" Classes ", false, 32, 2, ItemId(DatabaseItem::kClasses),
     "List information for all classes."},
    {" Teachers ", false, 42, 2, ItemId(DatabaseItem::kTeachers),
     "List information for all teachers."},
    {" Main Menu ", false, 67, 2, ItemId(DatabaseItem::kMainMenu),
     "Exit Database Reports Menu.  Return to the main menu."},
};

void Act(MenuItemId id) {
  if (ActOnOptionsItem(id)) return;
  switch (static_cast<DatabaseItem>(id)) {
    case DatabaseItem::kRoster:
      RosterReport();
      break;
    case DatabaseItem::kStudents:
      StudentReport();
      break;
    case DatabaseItem::kClasses:
      ClassReport();
      break;
    case DatabaseItem::kTeachers:
      TeacherReport();
      break;
    case DatabaseItem::kMainMenu:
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
    ItemId(DatabaseItem::kMainMenu),
    Act};

// The reports print nothing from the grade letters, so a run without the screen leaves them.
const UnattendedReport kDatabaseUnattendedReports[] = {
    {{"teachers", false},
     nullptr,
     [](ReportContext& report, const ClassChoice&) { WriteTeacherReport(report); }},
    {{"classes", false},
     nullptr,
     [](ReportContext& report, const ClassChoice&) { WriteClassReport(report); }},
    {{"students", true}, nullptr, WriteStudentReport},
    {{"roster", true}, nullptr, WriteRosterReport},
};
const std::size_t kDatabaseUnattendedReportCount =
    sizeof kDatabaseUnattendedReports / sizeof kDatabaseUnattendedReports[0];
