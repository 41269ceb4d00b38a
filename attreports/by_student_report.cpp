/*
 * Prints the sorted attendance records grouped by student, with one line of code counts per class.
 * PrintByStudent keeps report.lineCount in step with the lines it writes, and that count decides
 * when a printed page is full and whether the closing code list needs a new one.
 */
#include "attreports/by_student_report.h"

#include "core/program_state.h"
#include "reports/report_frame.h"

namespace {

// Class lines after this many lines of a printed page go to the next page.
constexpr std::int16_t kByStudentPageLimit = 59;

// One page header: a page eject first on the printer for every header after the first.
void ByStudentPageHeader(ReportContext& report) {
  report.BeginPageHeader();
  report.lineCount = 8;
  WriteAttendanceTitle(report);
  report.EndLine();
  report.EndLine();
  WriteCodeHeading(report, "     Student and Classes      ");
}

void ByStudentCodeLegend(ReportContext& report) {
  if (CodeListOverflows(report)) ByStudentPageHeader(report);
  WriteCodeList(report);
  report.EndSection();
}

void PrintByStudent(AttendanceRun& run, SortedRecords<AttendanceSortRecord>& sorted) {
  ReportContext& report = run.report;
  IdText previousStudentId;
  ByStudentPageHeader(report);

  AttendanceSortRecord record;
  while (sorted.Get(record)) {
    // Students are told apart by ID, not by name, so a change of ID starts a new name line even
    // when the name is the same.
    if (record.studentId.view() != previousStudentId.view()) {
      report.EndLine();
      report.Write(record.name);
      report.EndLine();
      previousStudentId = record.studentId;
      report.lineCount += 2;
    }
    if (!run.CountCodes(record)) continue;
    // At a lineCount of 59 the class line still goes on this page; at 60 a new page comes first,
    // with the name repeated.
    if (report.HasSheets() && report.lineCount > kByStudentPageLimit) {
      ByStudentPageHeader(report);
      report.EndLine();
      report.Write(record.name);
      report.Write(" (continued)");
      report.EndLine();
    }
    report.WriteRun(' ', 9);
    report.WritePadded(record.classId, 21);
    run.WriteCodeCounts();
    ++report.lineCount;
  }

  // Runs even when there were no records, so the report then consists of the header and the code
  // list.
  ByStudentCodeLegend(report);
}

}  // namespace

ReportResult WriteAttendanceByStudent(ReportContext& report, const ClassChoice& choice) {
  return RunAttendanceReport(report, choice, ByStudentLess, PrintByStudent);
}

bool ByStudentLess(const AttendanceSortRecord& a, const AttendanceSortRecord& b) {
  const int byName = CompareText(a.name, b.name);
  if (byName != 0) return byName < 0;
  return CompareText(a.classId, b.classId) < 0;
}
