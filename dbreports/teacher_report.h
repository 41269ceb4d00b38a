// The teacher information report: every teacher of the Teacher table in alphabetical order
// of name, with address, telephone and teacher ID.
#pragma once

#include "base/text.h"
#include "reports/record_sort.h"
#include "reports/report_context.h"

// The record handed to the sort: the name, then the teacher ID.
struct TeacherSortRecord {
  Text<30> name;
  Text<9> teacherId;
};
static_assert(sizeof(TeacherSortRecord) == 41, "a teacher sort record is 41 bytes");

// The report on an open run: more than 100 teachers give "Error sorting" and an empty report
// (the report cannot run).
ReportResult WriteTeacherReport(ReportContext& report);

// The sort's order: by name.
bool TeacherNameLess(const TeacherSortRecord& a, const TeacherSortRecord& b);

// The sort's receive side: the entries of the sorted teachers, each looked up again in the
// Teacher table (a teacher deleted since the records were sent is left out).
void WriteTeacherEntries(ReportContext& report, SortedRecords<TeacherSortRecord>& sorted);
