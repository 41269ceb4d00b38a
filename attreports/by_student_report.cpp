#include "attreports/by_student_report.h"

#include "attreports/attendance_common.h"
#include "output/report_frame.h"
#include "output/report_output.h"

namespace {

void ByStudentBody() {
  RunAttendanceReport(true, &ByStudentLess, &PrintByStudent);
}

// Class lines after this many lines of a printed page go to the next page.
constexpr std::int16_t kByStudentPageLimit = 59;

}  // namespace

void AttendanceByStudentReport() {
  RunReport(&ByStudentBody);
}

void AttendanceByStudentForSelected() {
  RunAttendanceReport(false, &ByStudentLess, &PrintByStudent);
}

bool ByStudentLess(const void* a, const void* b) {
  const auto& x = *static_cast<const AttendanceSortRecord*>(a);
  const auto& y = *static_cast<const AttendanceSortRecord*>(b);
  const int byName = CompareText(x.name, y.name);
  if (byName != 0) return byName < 0;
  return CompareText(x.classId, y.classId) < 0;
}

void ByStudentPageHeader() {
  BeginPageHeader();
  LineCount = 8;
  WriteAttendanceTitle();
  EndLine();
  EndLine();
  WriteCodeHeading("     Student and Classes      ");
}

void PrintByStudent() {
  IdText previousStudentId;
  FirstPage = true;
  ByStudentPageHeader();

  AttendanceSortRecord record;
  while (SortGet(&record)) {
    if (record.studentId.view() != previousStudentId.view()) {
      EndLine();
      WriteText(record.name);
      EndLine();
      previousStudentId = record.studentId;
      LineCount += 2;
    }
    if (!CountCodes(record)) continue;
    if (ReportDestination == Printer && LineCount > kByStudentPageLimit) {
      ByStudentPageHeader();
      EndLine();
      WriteText(record.name);
      WriteText(" (continued)");
      EndLine();
    }
    WriteRun(' ', 9);
    WritePadded(record.classId, 21);
    WriteCodeCounts();
    ++LineCount;
  }

  ByStudentCodeLegend();
}

void ByStudentCodeLegend() {
  if (CodeListOverflows()) ByStudentPageHeader();
  WriteCodeList();
  EndSection();
}
