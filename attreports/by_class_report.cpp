#include "attreports/by_class_report.h"

#include "attreports/attendance_common.h"
#include "core/reference_data.h"
#include "output/report_frame.h"
#include "output/report_output.h"

namespace {

void ByClassBody() {
  RunAttendanceReport(true, &ByClassLess, &PrintByClass);
}

}  // namespace

void AttendanceByClassReport() {
  RunReport(&ByClassBody);
}

void AttendanceByClassForSelected() {
  RunAttendanceReport(false, &ByClassLess, &PrintByClass);
}

bool ByClassLess(const void* a, const void* b) {
  const auto& x = *static_cast<const AttendanceSortRecord*>(a);
  const auto& y = *static_cast<const AttendanceSortRecord*>(b);
  const int byClass = CompareText(x.classId, y.classId);
  if (byClass != 0) return byClass < 0;
  return CompareText(x.name, y.name) < 0;
}

void ByClassHeader() {
  LineCount = 10;
  WriteAttendanceTitle();
  WriteClassLines();
  WriteCodeHeading("           Student            ");
}

void PrintByClass() {
  ClassIdText previousClassId;
  FirstPage = true;
  // A run starts on a fresh sheet: the count left by an earlier report must not push the code
  // list of a report without sections onto a second sheet.
  LineCount = 0;

  AttendanceSortRecord record;
  while (SortGet(&record)) {
    if (record.classId.view() != previousClassId.view()) {
      if (FirstPage) {
        FirstPage = false;
      } else {
        ByClassCodeLegend();
      }
      LookUpClass(record.classId);
      ByClassHeader();
      previousClassId = record.classId;
    }
    if (!CountCodes(record)) continue;
    WritePadded(record.name, 30);
    WriteCodeCounts();
    ++LineCount;
  }

  ByClassCodeLegend();
}

void ByClassCodeLegend() {
  if (CodeListOverflows()) {
    NewPage();
    LineCount = 0;
  }
  WriteCodeList();
  EndSection();
}
