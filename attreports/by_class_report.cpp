#include "attreports/by_class_report.h"

#include "core/program_state.h"
#include "core/reference_data.h"
#include "reports/report_frame.h"

namespace {

void ByClassHeader(AttendanceRun& run) {
  run.report.lineCount = 10;
  WriteAttendanceTitle(run.report);
  WriteClassLines(run.report, run.currentClass);
  WriteCodeHeading(run.report, "           Student            ");
}

// The code list that closes a section, on a sheet of its own when it would not fit; then
// NewPage on the printer and the section separator elsewhere.
void ByClassCodeLegend(ReportContext& report) {
  if (CodeListOverflows(report)) {
    report.NewPage();
    report.lineCount = 0;
  }
  WriteCodeList(report);
  report.EndSection();
}

void PrintByClass(AttendanceRun& run, SortedRecords<AttendanceSortRecord>& sorted) {
  ReportContext& report = run.report;
  ClassIdText previousClassId;
  // A run starts on a fresh sheet, whatever count the run's context holds.
  report.lineCount = 0;

  AttendanceSortRecord record;
  while (sorted.Get(record)) {
    if (record.classId.view() != previousClassId.view()) {
      report.BeginSection([&report] { ByClassCodeLegend(report); });
      run.currentClass = LookUpClass(record.classId);
      ByClassHeader(run);
      previousClassId = record.classId;
    }
    if (!run.CountCodes(record)) continue;
    report.WritePadded(record.name, 30);
    run.WriteCodeCounts();
    ++report.lineCount;
  }

  ByClassCodeLegend(report);
}

}  // namespace

ReportResult WriteAttendanceByClass(ReportContext& report, const ClassChoice& choice) {
  return RunAttendanceReport(report, choice, ByClassLess, PrintByClass);
}

bool ByClassLess(const AttendanceSortRecord& a, const AttendanceSortRecord& b) {
  const int byClass = CompareText(a.classId, b.classId);
  if (byClass != 0) return byClass < 0;
  return CompareText(a.name, b.name) < 0;
}
