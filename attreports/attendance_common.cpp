#include "attreports/attendance_common.h"

#include <string>

#include "classsel/select_classes.h"
#include "core/engine_table.h"
#include "core/reference_data.h"
#include "core/status.h"
#include "engine/engine.h"
#include "output/report_frame.h"
#include "output/report_output.h"

std::int16_t CodeCounts[13] = {};

namespace {

// The Attend table and its record buffer, open for the whole of one report run; the send
// procedure and CountCodes both work on them.
EngineTable g_attend;

constexpr const char* kTitle = "Student Attendance for Current Grading Period    ";

}  // namespace

int AttendanceCodeCount() {
  const int n = AttendanceCodeTable.count;
  if (n < 0) return 0;
  return n > 12 ? 12 : n;
}

void RunAttendanceReport(bool askForClasses, SortLessFunc less, SortReceiveProc receive) {
  bool exists = false;
  EngineCheck(EngineTableExists("Attend", exists));
  if (!exists) {
    StatusMessage("No attendance file was found.");
    return;
  }
  g_attend.Open("Attend");

  const bool chosen = askForClasses ? SelectClasses(SelectedClasses) : true;
  int classes = SelectedClasses.count;
  if (classes > kMaxSelectedClasses) classes = kMaxSelectedClasses;
  if (chosen && classes > 0) {
    SortReportRecords(static_cast<std::uint16_t>(kAttendancePerClass * classes),
                      kAttendanceSortRecordLength, &SendAttendance, less, receive);
  }

  g_attend.Close();
}

void SendAttendance() {
  int classes = SelectedClasses.count;
  if (classes > kMaxSelectedClasses) classes = kMaxSelectedClasses;
  for (int c = 1; c <= classes; ++c) {
    const ClassIdText& classId = SelectedClasses.classIds[c];
    AttendanceSortRecord record;
    record.classId = classId;
    g_attend.ForEachRecordOfClass(classId, [&] {
      record.studentId = g_attend.Field<9>(2);
      record.name = LookUpStudentName(record.studentId);
      return SortPut(&record);
    });
  }
}

bool CountCodes(const AttendanceSortRecord& record) {
  for (auto& count : CodeCounts) count = 0;
  g_attend.PutText(1, record.classId);
  g_attend.PutText(2, record.studentId);
  if (EngineSearchKey(g_attend.table, g_attend.record, 2, 0) != kEngineOk) return false;
  g_attend.GetRecord();

  // The codes are in ascending order, so one forward scan finds an entry's code or passes
  // the place where it would stand.
  const int n = AttendanceCodeCount();
  for (std::int16_t field = kFirstDayField; field <= kLastDayField; ++field) {
    const LongText entry = g_attend.Field<255>(field);
    if (entry.empty()) continue;
    int i = 1;
    while (i <= n && CompareText(entry, AttendanceCodeTable.codes[i]) > 0) ++i;
    if (i <= n && entry.view() == AttendanceCodeTable.codes[i].view()) ++CodeCounts[i];
  }
  return true;
}

void WriteAttendanceTitle() {
  WriteTitleLines(kTitle);
  WriteSchoolLine("School :  ", 36);
}

void WriteCodeHeading(std::string_view lead) {
  const int n = AttendanceCodeCount();
  WriteText(lead);
  for (int i = 1; i <= n; ++i) WriteRightAligned(AttendanceCodeTable.codes[i], 4);
  EndLine();
  WriteRun('-', 30);
  for (int i = 1; i <= n; ++i) WriteText(" ---");
  EndLine();
}

void WriteCodeCounts() {
  const int n = AttendanceCodeCount();
  for (int i = 1; i <= n; ++i) WriteRightAligned(std::to_string(CodeCounts[i]), 4);
  EndLine();
}

bool CodeListOverflows() {
  return ReportDestination == Printer && LineCount + AttendanceCodeCount() > 54;
}

void WriteCodeList() {
  EndLine();
  EndLine();
  WriteText("Code  Present           Description");
  EndLine();
  WriteText("----  -------  ------------------------------");
  EndLine();
  const int n = AttendanceCodeCount();
  for (int i = 1; i <= n; ++i) {
    WriteText(" ");
    WritePadded(AttendanceCodeTable.codes[i], 8);
    WritePadded(AttendanceCodeTable.presentMarks[i], 6);
    WriteText(AttendanceCodeTable.descriptions[i]);
    EndLine();
  }
}
