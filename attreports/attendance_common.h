// What the two attendance reports share: the sort record, the run over the Attend table for
// the selected classes, the day counts per attendance code, and the pieces of their headings
// and code lists that have one column per attendance code.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/text.h"
#include "kit/record_sort.h"

// The record handed to the sort: one per Attend record of a selected class.
struct AttendanceSortRecord {
  ClassIdText classId;  // the selected class ID
  NameText name;        // the student's name, cut to 30 characters
  IdText studentId;     // Attend field 2
};
static_assert(sizeof(AttendanceSortRecord) == 54, "the sort record is 54 bytes");
static_assert(alignof(AttendanceSortRecord) == 1, "the sort record has no padding");

inline constexpr std::uint16_t kAttendanceSortRecordLength = sizeof(AttendanceSortRecord);

// The sort takes at most this many records for each selected class.
inline constexpr int kAttendancePerClass = 45;

// Attend fields 3 to 46 hold the 44 day entries of the grading period.
inline constexpr std::int16_t kFirstDayField = 3;
inline constexpr std::int16_t kLastDayField = 46;

// Days counted under each entry of AttendanceCodeTable (1..12) for the record being written.
extern std::int16_t CodeCounts[13];

// The number of valid entries of AttendanceCodeTable, 0 to 12.
int AttendanceCodeCount();

// The body of both reports once the stream is open. When the Attend table is missing it shows
// "No attendance file was found." and writes nothing. Otherwise it opens the table and a
// record buffer, chooses the classes into SelectedClasses (when askForClasses; else the
// caller has set them), and when there is at least one class sorts the Attend records of
// the selected classes (at most 45 per class, "Error sorting" past that and nothing written)
// with less and hands them to receive; then closes the buffer and the table.
void RunAttendanceReport(bool askForClasses, SortLessFunc less, SortReceiveProc receive);

// The send procedure: one record per Attend record of each selected class, in the order of
// SelectedClasses, with the student's name looked up.
void SendAttendance();

// Fills CodeCounts from the record's Attend record; false when that record is not found.
// Blank day entries and codes missing from AttendanceCodeTable count nowhere.
bool CountCodes(const AttendanceSortRecord& record);

// The report title with AsOfLine, two empty lines, and the school line when there is a
// school name.
void WriteAttendanceTitle();

// The column heading: lead (30 characters) and each code right-aligned in 4, then the dash
// line: 30 dashes and " ---" for each code.
void WriteCodeHeading(std::string_view lead);

// Each entry of CodeCounts right-aligned in 4; ends the line.
void WriteCodeCounts();

// True on the printer when a code list would not fit the rest of the sheet.
bool CodeListOverflows();

// The code list: two empty lines, its heading and dash line, and one line per code (code from
// column 2, present mark in column 10, description from column 16).
void WriteCodeList();
