// The student information report: every student enrolled in the selected classes, once, in
// alphabetical order of name, with ID, telephone, address and the parent or guardian's
// name and telephone.
#pragma once

#include "base/text.h"

// The record handed to the sort: the student's name, then the student ID.
struct StudentSortRecord {
  Text<30> name;
  Text<9> studentId;
};
static_assert(sizeof(StudentSortRecord) == 41, "a student sort record is 41 bytes");

// The menu action: asks for the classes, then lists their students to the current
// destination. Cancel or an empty choice writes nothing.
void StudentReport();

// What runs once the classes are chosen, on an open ReportOutput: the sort over the
// enrolments of SelectedClasses (at most 45 per selected class, else "Error sorting").
void StudentReportForSelected();

// The sort's send procedure, less function and receive procedure, and the page header.
void SendStudents();
bool StudentNameLess(const void* a, const void* b);
void PrintStudents();
void StudentPageHeader();
