// Attendance by student: every student with an attendance record in the selected classes, by
// name, one line per class with the days under each attendance code, under one running page
// header; closed by the code list.
#pragma once

// The menu action of " By Student ": opens the stream, asks for the classes, writes the
// report, closes the stream and, on the screen, shows it.
void AttendanceByStudentReport();

// The report on the classes already in SelectedClasses, written to the open stream.
void AttendanceByStudentForSelected();

// Less function of the sort: by name, then by class ID; the student ID plays no part.
bool ByStudentLess(const void* a, const void* b);

// Receive procedure of the sort: the header, the name and class lines, the code list.
void PrintByStudent();

// One page header: a page eject first on the printer for every header after the first.
void ByStudentPageHeader();

// The closing code list, on a new page with the full header when it would not fit the sheet;
// then NewPage on the printer and the section separator elsewhere.
void ByStudentCodeLegend();
