// The teacher information report: every teacher of the Teacher table in alphabetical order
// of name, with address, telephone and teacher ID.
#pragma once

#include "base/text.h"

// The record handed to the sort: the name, then the teacher ID.
struct TeacherSortRecord {
  Text<30> name;
  Text<9> teacherId;
};
static_assert(sizeof(TeacherSortRecord) == 41, "a teacher sort record is 41 bytes");

// The menu action: all teachers to the current destination. More than 100 teachers give
// "Error sorting" and an empty report.
void TeacherReport();

// The sort's send procedure, less function and receive procedure, and the page header.
void SendTeachers();
bool TeacherNameLess(const void* a, const void* b);
void PrintTeachers();
void TeacherPageHeader();
