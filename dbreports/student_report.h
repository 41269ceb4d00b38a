// The student information report: every student enrolled in the selected classes, once, in
// alphabetical order of name, with ID, telephone, address and the parent or guardian's
// name and telephone.
#pragma once

#include "base/text.h"
#include "classsel/select_classes.h"
#include "reports/report_context.h"

// The record handed to the sort: the student's name, then the student ID.
struct StudentSortRecord {
  Text<30> name;
  Text<9> studentId;
};
static_assert(sizeof(StudentSortRecord) == 41, "a student sort record is 41 bytes");

// The report on an open run: the classes come from choice (Cancel or an empty choice writes
// nothing), then the sort over their enrolments (at most 45 per selected class, else "Error
// sorting").
ReportResult WriteStudentReport(ReportContext& report, const ClassChoice& choice);
