#include "dbreports/roster_report.h"

#include <algorithm>

#include "classsel/select_classes.h"
#include "core/engine_table.h"
#include "core/reference_data.h"
#include "core/status.h"
#include "engine/engine.h"
#include "output/report_frame.h"
#include "output/report_output.h"

namespace {

constexpr std::uint16_t kMaxStudentsPerClass = 45;
constexpr std::int16_t kPageLimit = 58;
constexpr std::int16_t kLinesPerStudent = 2;

constexpr const char* kGridLine =
    "------------------------------+---+---+---+---+---+---+---+---+---+---+---+---+";

// The Grades table, opened before the class selection and closed by SendRoster, or by the
// report itself when nothing was sorted or the sort failed before sending.
EngineTable grades;

int SelectedCount() {
  return std::clamp<int>(SelectedClasses.count, 0, kMaxSelectedClasses);
}

// Runs the roster on the open stream; selectClasses asks the user for the classes first.
void RunRoster(bool selectClasses) {
  bool exists = false;
  EngineCheck(EngineTableExists("Grades", exists));
  if (!exists) {
    StatusMessage("No students have been enrolled in classes.");
    return;
  }
  grades.Open("Grades");
  const bool chosen = selectClasses ? SelectClasses(SelectedClasses) : true;
  const int count = SelectedCount();
  if (chosen && count > 0) {
    SortReportRecords(static_cast<std::uint16_t>(kMaxStudentsPerClass * count),
                      sizeof(RosterSortRecord), SendRoster, RosterLess, PrintRoster);
  }
  grades.Close();  // still open when nothing was sorted, or the sort never called SendRoster
}

void RosterReportBody() {
  RunRoster(true);
}

}  // namespace

void RosterReport() {
  RunReport(RosterReportBody);
}

void RosterReportForSelected() {
  RunRoster(false);
}

void SendRoster() {
  RosterSortRecord sortRecord;
  const int count = SelectedCount();
  for (int i = 1; i <= count; ++i) {
    sortRecord.classId = SelectedClasses.classIds[i];
    grades.ForEachRecordOfClass(sortRecord.classId, [&] {
      sortRecord.studentId = grades.Field<9>(2);
      sortRecord.name = LookUpStudentName(sortRecord.studentId);
      return SortPut(&sortRecord);
    });
  }
  grades.Close();
}

bool RosterLess(const void* a, const void* b) {
  const auto& ra = *static_cast<const RosterSortRecord*>(a);
  const auto& rb = *static_cast<const RosterSortRecord*>(b);
  const int byClass = CompareText(ra.classId, rb.classId);
  if (byClass != 0) return byClass < 0;
  return ra.name < rb.name;
}

void PrintRoster() {
  Text<12> previousClassId;
  FirstPage = true;
  RosterSortRecord sortRecord;
  while (SortGet(&sortRecord)) {
    if (!(sortRecord.classId == previousClassId)) {
      LookUpClass(sortRecord.classId);
      if (FirstPage) {
        FirstPage = false;
      } else {
        EndSection();
      }
      RosterHeader();
      previousClassId = sortRecord.classId;
    }
    RosterStudentLines(sortRecord);
  }
  EndSection();
}

void RosterHeader() {
  LineCount = 10;
  WriteTitleLines("Student Roster for Current Grading Period    ");
  WriteSchoolLine("School :  ", 36);
  WriteClassLines();
  WriteText(kGridLine);
  EndLine();
}

void RosterStudentLines(const RosterSortRecord& record) {
  if (LineCount > kPageLimit && ReportDestination == Printer) {
    NewPage();
    RosterHeader();
  }
  WritePadded(record.name, 30);
  WriteText("|");
  for (int box = 0; box < 12; ++box) WriteText("   |");
  EndLine();
  WriteText(kGridLine);
  EndLine();
  LineCount += kLinesPerStudent;
}
