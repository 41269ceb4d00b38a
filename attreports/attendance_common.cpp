/*
 * Runs the Attend table through a sort for the attendance reports and writes the page parts that
 * have a column or line per attendance code. RunAttendanceReport sends a small record of keys and
 * name for each Attend record, then gives the sorted records to the caller's receive. That
 * function calls CountCodes for a record before it uses Counts, Days or WriteCodeCounts, because
 * the day entries are fetched from the table again at that point. Counts, headings and code list
 * share the order of Program().AttendanceCodeTable, so that table must stay unchanged during a
 * run.
 */
#include "attreports/attendance_common.h"

#include <cassert>
#include <string>

#include "core/program_state.h"
#include "core/status.h"
#include "engine/engine.h"
#include "reports/report_frame.h"

namespace {

constexpr const char* kTitle = "Student Attendance for Current Grading Period    ";

const std::vector<AttendanceCode>& Codes() {
  const std::vector<AttendanceCode>& codes = Program().AttendanceCodeTable.entries;
  // A code's position in this list is also its index in counts_, which has kMaxAttendanceCodes
  // elements.
  assert(codes.size() <= kMaxAttendanceCodes && "one count column per code");
  return codes;
}

}  // namespace

std::size_t AttendanceCodeCount() {
  return Codes().size();
}

ReportResult RunAttendanceReport(ReportContext& report, const ClassChoice& choice,
                                 const AttendanceLess& less, const AttendanceReceive& receive) {
  bool exists = false;
  EngineCheck(EngineTableExists(schema::Attend::kTable.name, exists));
  if (!exists) {
    StatusMessage("No attendance file was found.", "ATTEND.DB");
    return ReportResult::kCannotRun;
  }
  // Built once the table is known to exist. Both lambdas below hold it by reference, so it has to
  // outlive the sort.
  AttendanceRun run(report);
  SelectedClassesData selected;
  if (!choice.Choose(selected) || selected.classIds.empty()) return ReportResult::kCancelled;
  assert(selected.classIds.size() <= kMaxSelectedClasses);
  // The limit is for the whole selection, not class by class: three chosen classes allow 45 * 3 =
  // 135 records.
  return SortReportRecords<AttendanceSortRecord>(
      static_cast<std::uint16_t>(kAttendancePerClass * selected.classIds.size()),
      {"students in the chosen classes",
       "the attendance reports hold at most 45 for each chosen class"},
      [&](SortedRecords<AttendanceSortRecord>& sort) { run.SendAttendance(selected, sort); }, less,
      [&](SortedRecords<AttendanceSortRecord>& sorted) { receive(run, sorted); });
}

void AttendanceRun::SendAttendance(const SelectedClassesData& selected,
                                   SortedRecords<AttendanceSortRecord>& sort) {
  SendWithStudentNames(attend_, selected.classIds, sort, [&](const ClassIdText& classId) {
    AttendanceSortRecord record;
    record.classId = classId;
    record.studentId = attend_.Field<9>(schema::Attend::kStudentId);
    return record;
  });
}

bool AttendanceRun::CountCodes(const AttendanceSortRecord& record) {
  // Cleared before the search, so that a record that is not found leaves zeros and blanks instead
  // of the previous student's days.
  counts_.fill(0);
  days_.fill(DayEntry{});
  attend_.PutText(schema::Attend::kClassId.number, record.classId);
  attend_.PutText(schema::Attend::kStudentId.number, record.studentId);
  if (EngineSearchKey(attend_.table, attend_.record, schema::Attend::kTable.keyFields, 0) !=
      kEngineOk)
    return false;
  attend_.GetRecord();

  // The codes are in ascending order, so one forward scan finds an entry's code or passes
  // the place where it would stand.
  const std::vector<AttendanceCode>& codes = Codes();
  const std::size_t n = codes.size();
  for (std::int16_t field = kFirstDayField; field <= kLastDayField; ++field) {
    const LongText entry = attend_.Field<255>(field);
    DayEntry& day = days_[static_cast<std::size_t>(field - kFirstDayField)];
    day.text = entry;
    day.code = DayEntry::kBlank;
    if (entry.empty()) continue;
    std::size_t i = 0;
    while (i < n && CompareText(entry, codes[i].code) > 0) ++i;
    // With codes A, L and T, the entry L stops at index 1 and is counted there; M stops at T,
    // differs from it and becomes kNotACode. Equality is by exact bytes, whatever CompareText
    // ranks as equal.
    if (i < n && entry.view() == codes[i].code.view()) {
      ++counts_[i];
      day.code = static_cast<int>(i);
    } else {
      day.code = DayEntry::kNotACode;
    }
  }
  return true;
}

void AttendanceRun::WriteCodeCounts() {
  const std::size_t n = AttendanceCodeCount();
  for (std::size_t i = 0; i < n; ++i) report.WriteRightAligned(std::to_string(counts_[i]), 4);
  report.EndLine();
}

void WriteAttendanceTitle(ReportContext& report) {
  WriteTitleLines(report, kTitle);
  WriteSchoolLine(report, "School :  ", 36);
}

void WriteCodeHeading(ReportContext& report, std::string_view lead) {
  report.Write(lead);
  for (const AttendanceCode& code : Codes()) report.WriteRightAligned(code.code, 4);
  report.EndLine();
  // The 30 dashes span the lead, and each " ---" is as wide as a count from WriteCodeCounts; 12
  // codes make a line of 30 + 12 * 4 = 78 columns.
  report.WriteRun('-', 30);
  for (std::size_t i = 0; i < AttendanceCodeCount(); ++i) report.Write(" ---");
  report.EndLine();
}

bool CodeListOverflows(const ReportContext& report) {
  // With 12 codes, a lineCount of 42 gives 54 and still fits, while 43 gives 55 and overflows. The
  // list also writes four lines besides its codes, which the limit of 54 does not count.
  return report.HasSheets() && report.lineCount + static_cast<int>(AttendanceCodeCount()) > 54;
}

void WriteCodeList(ReportContext& report) {
  report.EndLine();
  report.EndLine();
  report.Write("Code  Present           Description");
  report.EndLine();
  report.Write("----  -------  ------------------------------");
  report.EndLine();
  for (const AttendanceCode& code : Codes()) {
    report.Write(" ");
    report.WritePadded(code.code, 8);
    report.WritePadded(code.presentMark, 6);
    report.Write(code.description);
    report.EndLine();
  }
}
