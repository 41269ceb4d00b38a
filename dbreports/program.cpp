#include "dbreports/program.h"

#include "core/reference_data.h"
#include "dbreports/class_report.h"
#include "dbreports/roster_report.h"
#include "dbreports/student_report.h"
#include "dbreports/teacher_report.h"
#include "output/options_items.h"

namespace {

const ReportsMenuItem kItems[] = {
    {" Options ", false, 2, 2, 0, "Select your printer and report destination."},
    {"Display report output", true, 1, 1, 1, "Direct report output to your screen."},
    {"Print report output", true, 2, 1, 2, "Direct report output to your printer."},
    {"File report output", true, 3, 1, 3, "Direct report output to a file named \"QJ.OUT\"."},
    {"Select your printer", true, 4, 1, 4, "Select your printer and its options."},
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

const ReportsProgram kDatabaseReports{" Database Reports Menu ",
                                      kItems,
                                      static_cast<int>(sizeof kItems / sizeof kItems[0]),
                                      ReadGradeTable,
                                      9,
                                      Act};
