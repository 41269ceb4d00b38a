// The student roster: for each selected class, in class ID order, a class header and the
// class's students in alphabetical order, each on a row of 12 empty boxes for marking
// attendance or grades by hand. Every class starts a new sheet on the printer; elsewhere
// the sections are closed by a separator line.
#pragma once

#include "base/text.h"

// The record handed to the sort: class ID, student name, student ID.
struct RosterSortRecord {
  Text<12> classId;
  Text<30> name;
  Text<9> studentId;
};
static_assert(sizeof(RosterSortRecord) == 54, "a roster sort record is 54 bytes");

// The menu action. Without a Grades table it says "No students have been enrolled in
// classes." and writes nothing; Cancel or an empty choice writes nothing.
void RosterReport();

// The roster on an open ReportOutput for the classes already in SelectedClasses: the same
// steps as the menu action without the class selection (the Grades table test, the table
// opened, the sort of at most 45 enrolments per selected class, the table closed).
void RosterReportForSelected();

// The sort's send procedure, less function and receive procedure; the class header, the
// two lines of one student.
void SendRoster();
bool RosterLess(const void* a, const void* b);
void PrintRoster();
void RosterHeader();
void RosterStudentLines(const RosterSortRecord& record);
