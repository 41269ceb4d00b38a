#include "dbreports/student_report.h"

#include <algorithm>

#include "classsel/select_classes.h"
#include "core/engine_table.h"
#include "core/reference_data.h"
#include "engine/engine.h"
#include "output/report_frame.h"
#include "output/report_output.h"

namespace {

constexpr std::uint16_t kMaxStudentsPerClass = 45;
constexpr std::int16_t kPageLimit = 56;
constexpr std::int16_t kLinesPerEntry = 4;

EngineTable grades;
EngineTable students;

int SelectedCount() {
  return std::clamp<int>(SelectedClasses.count, 0, kMaxSelectedClasses);
}

void StudentReportBody() {
  if (SelectClasses(SelectedClasses) && SelectedClasses.count > 0) StudentReportForSelected();
}

}  // namespace

void StudentReport() {
  RunReport(StudentReportBody);
}

void StudentReportForSelected() {
  const int count = SelectedCount();
  if (count == 0) return;
  SortReportRecords(static_cast<std::uint16_t>(kMaxStudentsPerClass * count),
                    sizeof(StudentSortRecord), SendStudents, StudentNameLess, PrintStudents);
}

void SendStudents() {
  grades.Open("Grades");
  StudentSortRecord sortRecord;
  const int count = SelectedCount();
  for (int i = 1; i <= count; ++i) {
    const Text<12>& classId = SelectedClasses.classIds[i];
    grades.ForEachRecordOfClass(classId, [&] {
      sortRecord.studentId = grades.Field<9>(2);
      sortRecord.name = LookUpStudentName(sortRecord.studentId);
      return SortPut(&sortRecord);
    });
  }
  grades.Close();
}

bool StudentNameLess(const void* a, const void* b) {
  return static_cast<const StudentSortRecord*>(a)->name <
         static_cast<const StudentSortRecord*>(b)->name;
}

void PrintStudents() {
  students.Open("Student");
  // The sort orders by name only, so every enrolment of one student falls in the same run of
  // equal names, and a student is listed once however many selected classes they attend.
  // A name equal to the one before is skipped: of two students who share a name only the
  // first the sort gives is listed, and an empty name (a student missing from the Student
  // table among them) equals the empty name held at the start.
  Text<30> previousName;
  FirstPage = true;
  LineCount = 999;
  StudentSortRecord sortRecord;
  while (SortGet(&sortRecord)) {
    if (sortRecord.name == previousName) continue;
    previousName = sortRecord.name;
    if (!students.SearchFirstKey(sortRecord.studentId)) continue;  // deleted meanwhile
    if (LineCount > kPageLimit) StudentPageHeader();
    EndLine();
    students.GetRecord();
    WritePadded(sortRecord.studentId, 16);
    WritePadded(sortRecord.name, 32);
    WriteText(students.Field<31>(6));
    EndLine();
    WritePadded(students.Field<31>(5), 16);
    WritePadded(students.Field<31>(3), 32);
    WriteText(students.Field<31>(7));
    EndLine();
    WriteRun(' ', 16);
    WriteText(students.Field<31>(4));
    EndLine();
    if (ReportDestination == Printer) LineCount += kLinesPerEntry;
  }
  students.Close();
}

void StudentPageHeader() {
  BeginPageHeader();
  WriteTitleLines("Student Information Report            ");
  if (WriteSchoolLine("School:  ", 39)) {
    EndLine();
    EndLine();
  }
  WriteText("I.D. and Phone         Name and Address         Parent/Guardian Name and Phone");
  EndLine();
  WriteText("--------------  ------------------------------  ------------------------------");
  EndLine();
  LineCount = 8;
}
