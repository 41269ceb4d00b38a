#include "attreports/program.h"

#include "attreports/by_class_report.h"
#include "attreports/by_student_report.h"
#include "core/reference_data.h"
#include "output/options_items.h"
#include "output/printer_settings.h"

namespace {

enum class AttendanceItem : MenuItemId {
  kByClass = 5,
  kByStudent = 6,
  kMainMenu = 99,
};

const ReportsMenuItem kReportItems[] = {
    {" By Class ", false, 18, 5, ItemId(AttendanceItem::kByClass),
     "For each selected class, report student attendance."},
    {" By Student ", false, 33, 5, ItemId(AttendanceItem::kByStudent),
     "Report attendance by student for selected classes."},
    {" Main Menu ", false, 67, 2, ItemId(AttendanceItem::kMainMenu),
     "Exit Attendance Reports Menu.  Return to the main menu."},
};

void Act(MenuItemId id) {
  if (ActOnOptionsItem(id)) return;
  switch (static_cast<AttendanceItem>(id)) {
    case AttendanceItem::kByClass:
      AttendanceByClassReport();
      break;
    case AttendanceItem::kByStudent:
      AttendanceByStudentReport();
      break;
    case AttendanceItem::kMainMenu:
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
    ItemId(AttendanceItem::kMainMenu),
    Act};

const UnattendedReport kAttendanceUnattendedReports[] = {
    {{"by-student", true}, ReadAttendanceCodes, WriteAttendanceByStudent},
    {{"by-class", true}, ReadAttendanceCodes, WriteAttendanceByClass},
};
const std::size_t kAttendanceUnattendedReportCount =
    sizeof kAttendanceUnattendedReports / sizeof kAttendanceUnattendedReports[0];
