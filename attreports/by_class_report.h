// Attendance by class: for each selected class with attendance records, a class header, one
// line per student by name with the days under each attendance code, and the code list.
#pragma once

// The menu action of " By Class ": opens the stream, asks for the classes, writes the
// report, closes the stream and, on the screen, shows it.
void AttendanceByClassReport();

// The report on the classes already in SelectedClasses, written to the open stream.
void AttendanceByClassForSelected();

// Less function of the sort: by class ID, then by name; the student ID plays no part.
bool ByClassLess(const void* a, const void* b);

// Receive procedure of the sort: one section per class, each closed by its code list.
void PrintByClass();

// The header of the class in CurrentClass. It never ejects a page: the code list that closed
// the previous section has done so on the printer.
void ByClassHeader();

// The code list that closes a section, on a sheet of its own when it would not fit; then
// NewPage on the printer and the section separator elsewhere.
void ByClassCodeLegend();
