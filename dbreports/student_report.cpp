#include "dbreports/student_report.h"

#include <algorithm>
#include <cassert>
#include <numeric>
#include <vector>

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
  SendWithStudentNames(grades, selected.classIds, sort, [&](const ClassIdText&) {
    StudentSortRecord sortRecord;
    sortRecord.studentId = grades.Field<9>(2);
    return sortRecord;
  });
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

// What an entry lists of a student's record besides the ID and the name.
struct StudentDetails {
  bool found = false;
  Text<31> address, address2, telephone, guardian, guardianTelephone;
};

// The details of each entry's student, looked up in ascending ID order so that the lookups
// read the Student table forward; found false for a student no longer there.
std::vector<StudentDetails> LookUpDetails(const std::vector<StudentSortRecord>& entries) {
  std::vector<std::size_t> byId(entries.size());
  std::iota(byId.begin(), byId.end(), std::size_t{0});
  std::sort(byId.begin(), byId.end(), [&](std::size_t a, std::size_t b) {
    return entries[a].studentId.view() < entries[b].studentId.view();  // as CompareText does
  });
  std::vector<StudentDetails> details(entries.size());
  EngineTable students("Student");
  for (const std::size_t i : byId) {
    if (!students.SearchFirstKey(entries[i].studentId)) continue;  // deleted meanwhile
    students.GetRecord();
    details[i] = StudentDetails{true,
                                students.Field<31>(3),
                                students.Field<31>(4),
                                students.Field<31>(5),
                                students.Field<31>(6),
                                students.Field<31>(7)};
  }
  students.Close();
  return details;
}

void WriteStudentEntries(ReportContext& report, SortedRecords<StudentSortRecord>& sorted) {
  // The sort orders by name only, so every enrolment of one student falls in the same run of
  // equal names, and a student is listed once however many selected classes they attend.
  // A name equal to the one before is skipped: of two students who share a name only the
  // first the sort gives is listed, and an empty name (a student missing from the Student
  // table among them) equals the empty name held at the start.
  std::vector<StudentSortRecord> entries;
  Text<30> previousName;
  StudentSortRecord sortRecord;
  while (sorted.Get(sortRecord)) {
    if (sortRecord.name == previousName) continue;
    previousName = sortRecord.name;
    entries.push_back(sortRecord);
  }
  const std::vector<StudentDetails> details = LookUpDetails(entries);
  report.lineCount = 999;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const StudentSortRecord& entry = entries[i];
    const StudentDetails& student = details[i];
    if (!student.found) continue;
    if (report.lineCount > kPageLimit) StudentPageHeader(report);
    report.EndLine();
    report.WritePadded(entry.studentId, 16);
    report.WritePadded(entry.name, 32);
    report.Write(student.guardian);
    report.EndLine();
    report.WritePadded(student.telephone, 16);
    report.WritePadded(student.address, 32);
    report.Write(student.guardianTelephone);
    report.EndLine();
    report.WriteRun(' ', 16);
    report.Write(student.address2);
    report.EndLine();
    if (report.OnPrinter()) report.lineCount += kLinesPerEntry;
  }
}

}  // namespace

void StudentReport() {
  RunReport(Program().ReportDestination,
            [](ReportContext& report) { WriteStudentReport(report, ClassChoice::AskUser()); });
}

void WriteStudentReport(ReportContext& report, const ClassChoice& choice) {
  SelectedClassesData selected;
  if (!choice.Choose(selected) || selected.classIds.empty()) return;
  assert(selected.classIds.size() <= kMaxSelectedClasses);
  SortReportRecords<StudentSortRecord>(
      static_cast<std::uint16_t>(kMaxStudentsPerClass * selected.classIds.size()),
      [&selected](SortedRecords<StudentSortRecord>& sort) { SendStudents(selected, sort); },
      StudentNameLess,
      [&report](SortedRecords<StudentSortRecord>& sorted) { WriteStudentEntries(report, sorted); });
}
