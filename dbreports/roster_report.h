// The student roster: for each selected class, in class ID order, a class header and the
// class's students in alphabetical order, each on a row of 12 empty boxes for marking
// attendance or grades by hand. Every class starts a new sheet on the printer; elsewhere
// the sections are closed by a separator line.
#pragma once

#include "base/text.h"
#include "classsel/select_classes.h"
#include "reports/report_context.h"

// The record handed to the sort: class ID, student name, student ID.
struct RosterSortRecord {
  Text<12> classId;
  Text<30> name;
  Text<9> studentId;
};
static_assert(sizeof(RosterSortRecord) == 54, "a roster sort record is 54 bytes");

// The report on an open run. Without a Grades table it says "No students have been enrolled
// in classes." and writes nothing. Otherwise it opens the table, takes the classes from
// choice (Cancel or an empty choice writes nothing) and sorts at most 45 enrolments per
// selected class ("Error sorting" past that).
ReportResult WriteRosterReport(ReportContext& report, const ClassChoice& choice);
