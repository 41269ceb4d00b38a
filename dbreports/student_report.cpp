#include "dbreports/student_report.h"

#include <algorithm>
#include <cassert>
#include <numeric>
#include <vector>

#include "core/engine_table.h"
#include "core/program_state.h"
#include "core/reference_data.h"
#include "engine/school_schema.h"
#include "reports/report_frame.h"

namespace {

constexpr std::uint16_t kMaxStudentsPerClass = 45;
constexpr ListPageRules kStudentPages{
    "Student Information Report            ",
    39,
    "I.D. and Phone         Name and Address         Parent/Guardian Name and Phone",
    "--------------  ------------------------------  ------------------------------",
    56,
    4,
};

// What an entry lists of a student's record besides the ID.
struct StudentDetails {
  bool found = false;
  Text<31> name, address, address2, telephone, guardian, guardianTelephone;
};

// The students of the run, by ID, as the first lookup of each found them: the entries are
// written from them, without looking the students up a second time.
struct StudentDirectory {
  std::vector<IdText> ids;  // ascending
  std::vector<StudentDetails> details;

  const StudentDetails& Of(const IdText& id) const {
    static const StudentDetails kNone;
    const auto it =
        std::lower_bound(ids.begin(), ids.end(), id,
                         [](const IdText& a, const IdText& b) { return a.view() < b.view(); });
    return it != ids.end() && *it == id ? details[static_cast<std::size_t>(it - ids.begin())]
                                        : kNone;
  }
};

void SendStudents(const SelectedClassesData& selected, SortedRecords<StudentSortRecord>& sort,
                  StudentDirectory& directory) {
  EngineTable grades(schema::Grades::kTable);
  const auto lookUp = [&](const std::vector<IdText>& ids) {
    const std::vector<StudentDetails> found =
        LookUpStudentRecords<StudentDetails>(ids, [](const EngineTable& t) {
          using schema::Student;
          return StudentDetails{true,
                                t.Field<31>(Student::kName),
                                t.Field<31>(Student::kAddress),
                                t.Field<31>(Student::kAddress2),
                                t.Field<31>(Student::kTelephone),
                                t.Field<31>(Student::kGuardian),
                                t.Field<31>(Student::kGuardianTelephone)};
        });
    std::vector<Text<31>> names(ids.size());
    for (const std::size_t i : InIdOrder(ids)) {
      names[i] = found[i].name;
      if (!directory.ids.empty() && directory.ids.back() == ids[i]) continue;
      directory.ids.push_back(ids[i]);
      directory.details.push_back(found[i]);
    }
    return names;
  };
  SendWithStudentNames(
      grades, selected.classIds, sort,
      [&](const ClassIdText&) {
        StudentSortRecord sortRecord;
        sortRecord.studentId = grades.Field<9>(schema::Grades::kStudentId);
        return sortRecord;
      },
      lookUp);
  grades.Close();
}

bool StudentNameLess(const StudentSortRecord& a, const StudentSortRecord& b) {
  return a.name < b.name;
}

void WriteStudentEntries(ReportContext& report, SortedRecords<StudentSortRecord>& sorted,
                         const StudentDirectory& directory) {
  EngineTable students(schema::Student::kTable);  // a missing Student table stops the report here
  // The sort orders by name only, so every enrolment of one student falls in the same run of
  // equal names, and a student is listed once however many selected classes they attend.
  // A name equal to the one before is skipped: of two students who share a name only the
  // first the sort gives is listed, and an empty name (a student missing from the Student
  // table among them) equals the empty name held at the start.
  Text<30> previousName;
  ListPages pages(report, kStudentPages);
  StudentSortRecord entry;
  while (sorted.Get(entry)) {
    if (entry.name == previousName) continue;
    previousName = entry.name;
    const StudentDetails& student = directory.Of(entry.studentId);
    if (!student.found) continue;  // deleted meanwhile
    pages.BeginEntry();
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
    pages.EndEntry();
  }
  students.Close();
}

}  // namespace

ReportResult WriteStudentReport(ReportContext& report, const ClassChoice& choice) {
  SelectedClassesData selected;
  if (!choice.Choose(selected) || selected.classIds.empty()) return ReportResult::kCancelled;
  assert(selected.classIds.size() <= kMaxSelectedClasses);
  StudentDirectory directory;
  return SortReportRecords<StudentSortRecord>(
      static_cast<std::uint16_t>(kMaxStudentsPerClass * selected.classIds.size()),
      {"students in the chosen classes",
       "the student report holds at most 45 for each chosen class"},
      [&](SortedRecords<StudentSortRecord>& sort) { SendStudents(selected, sort, directory); },
      StudentNameLess,
      [&](SortedRecords<StudentSortRecord>& sorted) {
        WriteStudentEntries(report, sorted, directory);
      });
}
