/*
 * Collects the enrolments of the chosen classes, sorts them by class and student name, and prints
 * one section per class. WriteRosterReport checks for the Grades table, takes the choice and hands
 * the sort a sender, an order and a printer. These share a RosterRun, whose current class must be
 * set before a header is written.
 */
#include "dbreports/roster_report.h"

#include <cassert>

#include "core/engine_table.h"
#include "core/program_state.h"
#include "core/reference_data.h"
#include "core/status.h"
#include "engine/engine.h"
#include "reports/report_frame.h"

namespace {

constexpr std::uint16_t kMaxStudentsPerClass = 45;
constexpr std::int16_t kPageLimit = 58;
constexpr std::int16_t kLinesPerStudent = 2;

constexpr const char* kGridLine =
    "------------------------------+---+---+---+---+---+---+---+---+---+---+---+---+";

// One run of the roster: the report it writes, the Grades table (opened before the class
// selection and closed once the enrolments are sent) and the class being written.
struct RosterRun {
  ReportContext& report;
  EngineTable grades;
  CurrentClassData currentClass;
};

void SendRoster(RosterRun& run, const SelectedClassesData& selected,
                SortedRecords<RosterSortRecord>& sort) {
  // The callback fills only the two IDs from the current Grades record; the name stays empty here.
  SendWithStudentNames(run.grades, selected.classIds, sort, [&](const ClassIdText& classId) {
    RosterSortRecord sortRecord;
    sortRecord.classId = classId;
    sortRecord.studentId = run.grades.Field<9>(schema::Grades::kStudentId);
    return sortRecord;
  });
  run.grades.Close();
}

// Class comes first because PrintRoster starts a section at each change of class ID and needs a
// class's records side by side.
bool RosterLess(const RosterSortRecord& a, const RosterSortRecord& b) {
  const int byClass = CompareText(a.classId, b.classId);
  if (byClass != 0) return byClass < 0;
  return a.name < b.name;
}

void RosterHeader(RosterRun& run) {
  ReportContext& report = run.report;
  // Set outright, so each header restarts the count. From 10, at two lines a student, the 25th is
  // written at 58 and the 26th, at 60, goes to a new page where there are sheets.
  report.lineCount = 10;
  WriteTitleLines(report, "Student Roster for Current Grading Period    ");
  WriteSchoolLine(report, "School :  ", 36);
  WriteClassLines(report, run.currentClass);
  report.Write(kGridLine);
  report.EndLine();
}

void RosterStudentLines(RosterRun& run, const RosterSortRecord& record) {
  ReportContext& report = run.report;
  if (report.lineCount > kPageLimit && report.HasSheets()) {
    report.NewPage();
    RosterHeader(run);
  }
  report.WritePadded(record.name, 30);
  report.Write("|");
  // Twelve cells of four characters after the 30-column name and its bar, in step with kGridLine.
  for (int box = 0; box < 12; ++box) report.Write("   |");
  report.EndLine();
  report.Write(kGridLine);
  report.EndLine();
  report.lineCount += kLinesPerStudent;
}

void PrintRoster(RosterRun& run, SortedRecords<RosterSortRecord>& sorted) {
  Text<12> previousClassId;
  RosterSortRecord sortRecord;
  while (sorted.Get(sortRecord)) {
    if (!(sortRecord.classId == previousClassId)) {
      // Looked up once per class and kept in run, since a page break within the class writes the
      // header again from it.
      run.currentClass = LookUpClass(sortRecord.classId);
      run.report.BeginSection([&run] { run.report.EndSection(); });
      RosterHeader(run);
      previousClassId = sortRecord.classId;
    }
    RosterStudentLines(run, sortRecord);
  }
  run.report.EndSection();
}

}  // namespace

ReportResult WriteRosterReport(ReportContext& report, const ClassChoice& choice) {
  bool exists = false;
  EngineCheck(EngineTableExists(schema::Grades::kTable.name, exists));
  if (!exists) {
    StatusMessage("No students have been enrolled in classes.", "GRADES.DB");
    return ReportResult::kCannotRun;
  }
  RosterRun run{report, EngineTable(schema::Grades::kTable), {}};
  SelectedClassesData selected;
  if (!choice.Choose(selected) || selected.classIds.empty()) return ReportResult::kCancelled;
  assert(selected.classIds.size() <= kMaxSelectedClasses);
  // The limit is one total for the whole sort: three classes give 135 records, however they are
  // spread. The 16-bit cast holds up to 1456 classes (65520).
  return SortReportRecords<RosterSortRecord>(
      static_cast<std::uint16_t>(kMaxStudentsPerClass * selected.classIds.size()),
      {"students in the chosen classes", "the roster holds at most 45 for each chosen class"},
      [&](SortedRecords<RosterSortRecord>& sort) { SendRoster(run, selected, sort); }, RosterLess,
      [&run](SortedRecords<RosterSortRecord>& sorted) { PrintRoster(run, sorted); });
}
