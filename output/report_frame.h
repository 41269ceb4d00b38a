// What all reports share: the frame of a run (open the stream, write, close, show), the
// sort with its "Error sorting" message, the page state and the common lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kit/record_sort.h"

// The report state, set by each report before use.
extern bool FirstPage;
extern std::int16_t LineCount;

// Opens ReportOutput (the report ends when that fails), runs body, closes the stream and,
// on Screen, shows "QJ.OUT".
void RunReport(void (*body)());

// RecordSort, and "Error sorting" for any status but 0. Gives the status.
std::uint16_t SortReportRecords(std::uint16_t maxRecords, std::uint16_t recordLength,
                                SortSendProc send, SortLessFunc less, SortReceiveProc receive);

// The start of every page header: the first one of a run is written as it is, every later
// one starts with NewPage on the printer and with nothing elsewhere.
void BeginPageHeader();

// Ends a section or a report: NewPage on the printer, SectionSeparator elsewhere.
void EndSection();

// An empty line, 80 characters of code 205 (the double horizontal line), an empty line.
void SectionSeparator();

// The first lines of every header: the title followed by AsOfLine, then two empty lines.
void WriteTitleLines(std::string_view title);

// The class lines of a class section's header, from CurrentClass: "Teacher:  " and the name
// padded to 35 when the class has a teacher's name, "Class:  " and the class ID on the same
// line; "Subject:  " and the subject padded to 32, then "Schedule:  " and the schedule when
// there is one; then two empty lines.
void WriteClassLines();

// The school line of a header: label, the school name padded to namePad, then "Year:  " and
// the year when there is one; ends the line. Writes nothing when the school name is empty
// and gives false then.
bool WriteSchoolLine(const char* label, std::size_t namePad);
