// What the two attendance reports share: the sort record, the run over the Attend table for
// the selected classes, the day counts per attendance code, and the pieces of their headings
// and code lists that have one column per attendance code.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "base/text.h"
#include "classsel/select_classes.h"
#include "core/engine_table.h"
#include "core/reference_data.h"
#include "engine/school_schema.h"
#include "reports/record_sort.h"
#include "reports/report_context.h"

// The record handed to the sort: one per Attend record of a selected class.
struct AttendanceSortRecord {
  ClassIdText classId;  // the selected class ID
  NameText name;        // the student's name, cut to 30 characters
  IdText studentId;     // Attend field 2
};
static_assert(sizeof(AttendanceSortRecord) == 54, "the sort record is 54 bytes");
static_assert(alignof(AttendanceSortRecord) == 1, "the sort record has no padding");

// The sort takes at most this many records for each selected class.
inline constexpr int kAttendancePerClass = 45;

// Attend fields 3 to 46 hold the 44 day entries of the grading period.
inline constexpr std::int16_t kFirstDayField = schema::Attend::kEntries.first;
inline constexpr std::int16_t kLastDayField =
    schema::Attend::kEntries.first + schema::Attend::kEntries.count - 1;
inline constexpr std::size_t kDayEntries = kLastDayField - kFirstDayField + 1;

// What one day entry of an Attend record holds: one of the codes of AttendanceCodeTable (its
// index), nothing, or a text that is none of the codes.
struct DayEntry {
  static constexpr int kBlank = -1;
  static constexpr int kNotACode = -2;
  int code = kBlank;
  Text<3> text;  // the entry as held
};

// One run of an attendance report: the report it writes, the Attend table open for the whole
// run, the class being written and the day counts of the record being written.
class AttendanceRun {
 public:
  explicit AttendanceRun(ReportContext& report) : report(report), attend_(schema::Attend::kTable) {}

  ReportContext& report;
  CurrentClassData currentClass;

  // Fills the counts and the day entries from the record's Attend record; false when that
  // record is not found. Blank day entries and codes missing from AttendanceCodeTable count
  // nowhere.
  bool CountCodes(const AttendanceSortRecord& record);

  // Days counted under each entry of AttendanceCodeTable, in its order.
  const std::array<std::int16_t, kMaxAttendanceCodes>& Counts() const { return counts_; }

  // The day entries of the record last counted, day 1 first.
  const std::array<DayEntry, kDayEntries>& Days() const { return days_; }

  // Each count right-aligned in 4; ends the line.
  void WriteCodeCounts();

  // One record per Attend record of each selected class, in the order of the selection, with
  // the student's name looked up.
  void SendAttendance(const SelectedClassesData& selected,
                      SortedRecords<AttendanceSortRecord>& sort);

 private:
  EngineTable attend_;
  std::array<std::int16_t, kMaxAttendanceCodes> counts_{};
  std::array<DayEntry, kDayEntries> days_{};
};

using AttendanceLess =
    std::function<bool(const AttendanceSortRecord& a, const AttendanceSortRecord& b)>;
using AttendanceReceive =
    std::function<void(AttendanceRun& run, SortedRecords<AttendanceSortRecord>& sorted)>;

// The body of both reports on an open run. When the Attend table is missing it shows "No
// attendance file was found." and writes nothing. Otherwise it opens the table, takes the
// classes from choice (Cancel or an empty choice writes nothing), sorts the Attend records of
// the selected classes (at most 45 per class, "Error sorting" past that and nothing written)
// by less and hands them to receive; then closes the table.
ReportResult RunAttendanceReport(ReportContext& report, const ClassChoice& choice,
                                 const AttendanceLess& less, const AttendanceReceive& receive);

// The number of entries of AttendanceCodeTable, 0 to 12.
std::size_t AttendanceCodeCount();

// The report title with AsOfLine, two empty lines, and the school line when there is a
// school name.
void WriteAttendanceTitle(ReportContext& report);

// The column heading: lead (30 characters) and each code right-aligned in 4, then the dash
// line: 30 dashes and " ---" for each code.
void WriteCodeHeading(ReportContext& report, std::string_view lead);

// True on the printer when a code list would not fit the rest of the sheet.
bool CodeListOverflows(const ReportContext& report);

// The code list: two empty lines, its heading and dash line, and one line per code (code from
// column 2, present mark in column 10, description from column 16).
void WriteCodeList(ReportContext& report);
