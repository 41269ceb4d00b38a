#include "dbreports/student_report.h"

#include <cassert>

#include "core/engine_table.h"
#include "core/program_state.h"
#include "core/reference_data.h"
#include "reports/report_frame.h"

namespace {

constexpr std::uint16_t kMaxStudentsPerClass = 45;
constexpr std::int16_t kPageLimit = 56;
constexpr std::int16_t kLinesPerEntry = 4;

void SendStudents(const SelectedClassesData& selected, SortedRecords<StudentSortRecord>& sort) {
  EngineTable grades("Grades");
  StudentSortRecord sortRecord;
  for (const ClassIdText& classId : selected.classIds) {
    grades.ForEachRecordOfClass(classId, [&] {
      sortRecord.studentId = grades.Field<9>(schema::Grades::kStudentId);
      sortRecord.name = LookUpStudentName(sortRecord.studentId);
      return sort.Put(sortRecord);
    });
  }
  grades.Close();
}

bool StudentNameLess(const StudentSortRecord& a, const StudentSortRecord& b) {
  return a.name < b.name;
}

void StudentPageHeader(ReportContext& report) {
  WriteListPageTop(report, "Student Information Report            ", 39);
  report.Write("I.D. and Phone         Name and Address         Parent/Guardian Name and Phone");
  report.EndLine();
  report.Write("--------------  ------------------------------  ------------------------------");
  report.EndLine();
  report.lineCount = 8;
}

void WriteStudentEntries(ReportContext& report, SortedRecords<StudentSortRecord>& sorted) {
  EngineTable students("Student");
  // The sort orders by name only, so every enrolment of one student falls in the same run of
  // equal names, and a student is listed once however many selected classes they attend.
  // A name equal to the one before is skipped: of two students who share a name only the
  // first the sort gives is listed, and an empty name (a student missing from the Student
  // table among them) equals the empty name held at the start.
  Text<30> previousName;
  report.lineCount = 999;
  StudentSortRecord sortRecord;
  while (sorted.Get(sortRecord)) {
    if (sortRecord.name == previousName) continue;
    previousName = sortRecord.name;
    if (!students.SearchFirstKey(sortRecord.studentId)) continue;  // deleted meanwhile
    if (report.lineCount > kPageLimit) StudentPageHeader(report);
    report.EndLine();
    students.GetRecord();
    report.WritePadded(sortRecord.studentId, 16);
    report.WritePadded(sortRecord.name, 32);
    report.Write(students.Field<31>(schema::Student::kGuardian));
    report.EndLine();
    report.WritePadded(students.Field<31>(schema::Student::kTelephone), 16);
    report.WritePadded(students.Field<31>(schema::Student::kAddress), 32);
    report.Write(students.Field<31>(schema::Student::kGuardianTelephone));
    report.EndLine();
    report.WriteRun(' ', 16);
    report.Write(students.Field<31>(schema::Student::kAddress2));
    report.EndLine();
    if (report.OnPrinter()) report.lineCount += kLinesPerEntry;
  }
  students.Close();
}

}  // namespace

ReportResult WriteStudentReport(ReportContext& report, const ClassChoice& choice) {
  SelectedClassesData selected;
  if (!choice.Choose(selected) || selected.classIds.empty()) return ReportResult::kCancelled;
  assert(selected.classIds.size() <= kMaxSelectedClasses);
  return SortReportRecords<StudentSortRecord>(
      static_cast<std::uint16_t>(kMaxStudentsPerClass * selected.classIds.size()),
      {"students in the chosen classes",
       "the student report holds at most 45 for each chosen class"},
      [&selected](SortedRecords<StudentSortRecord>& sort) { SendStudents(selected, sort); },
      StudentNameLess,
      [&report](SortedRecords<StudentSortRecord>& sorted) { WriteStudentEntries(report, sorted); });
}
