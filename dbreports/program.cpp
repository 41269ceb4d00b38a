/*
 * Describes the program as data: a table of reports, each with its name, menu item and writing
 * function, and one object that joins the table to the menu texts. The teacher and class reports
 * take no class choice, so lambdas drop that argument to fit the common signature. The flag after
 * the menu item is true just for the two reports that use the choice.
 */
#include "dbreports/program.h"

#include "core/reference_data.h"
#include "dbreports/class_report.h"
#include "dbreports/roster_report.h"
#include "dbreports/student_report.h"
#include "dbreports/teacher_report.h"

namespace {

// The reports print nothing from the grade letters, so a run without the screen leaves them
// unread.
const ReportDescriptor kReports[] = {
    {"teachers",
     {" Teachers ", 42, 2, "List information for all teachers."},
     false,
     {},
     [](ReportContext& report, const ClassChoice&) { return WriteTeacherReport(report); }},
    {"classes",
     {" Classes ", 32, 2, "List information for all classes."},
     false,
     {},
     [](ReportContext& report, const ClassChoice&) { return WriteClassReport(report); }},
    {"students",
     {" Students ", 21, 2, "List of student information for selected classes."},
     true,
     {},
     WriteStudentReport},
    {"roster",
     {" Roster ", 12, 2, "Roster of students for taking attendance or recording grades."},
     true,
     {},
     WriteRosterReport},
};

}  // namespace

// The extern declaration in program.h gives this const object external linkage; without that
// include, main could not link to it.
const ReportsProgramDescription kDatabaseReports{
    "database_reports",
    "Class rosters, student information for selected classes, and information\n"
    "on all classes and all teachers.",
    " Database Reports Menu ",
    kReports,
    {" Main Menu ", 67, 2, "Exit Database Reports Menu.  Return to the main menu."},
    ReadGradeTable};
