/*
 * Lists teachers by name in two passes over the Teacher table. SendTeachers feeds name and ID
 * pairs to the sort, and WriteTeacherEntries takes them back in order, using each ID to fetch the
 * address and telephone. The sort thus carries only small records, at the cost of a key search per
 * teacher.
 */
#include "dbreports/teacher_report.h"

#include "core/engine_table.h"
#include "core/program_state.h"
#include "reports/report_frame.h"

namespace {

// The message in WriteTeacherReport spells out this same 100, so change both together.
constexpr std::uint16_t kMaxTeachers = 100;
constexpr ListPageRules kTeacherPages{
    "Teacher Information Report            ",
    39,
    "        Name and I.D.                      Address                Telephone",
    "------------------------------  ------------------------------  --------------",
    57,
    4,  // an entry writes 3 lines but counts 4
};

void SendTeachers(SortedRecords<TeacherSortRecord>& sort) {
  EngineTable teachers(schema::Teacher::kTable);
  TeacherSortRecord sortRecord;
  for (bool more = teachers.First(); more; more = teachers.Next()) {
    teachers.GetRecord();
    sortRecord.teacherId = teachers.Field<9>(schema::Teacher::kId);
    sortRecord.name = teachers.Field<30>(schema::Teacher::kName);
    // A refused record ends the pass early, but the table is still closed below.
    if (!sort.Put(sortRecord)) break;
  }
  teachers.Close();
}

}  // namespace

ReportResult WriteTeacherReport(ReportContext& report) {
  return SortReportRecords<TeacherSortRecord>(
      kMaxTeachers, {"teachers", "the teacher report holds at most 100"}, SendTeachers,
      TeacherNameLess,
      [&report](SortedRecords<TeacherSortRecord>& sorted) { WriteTeacherEntries(report, sorted); });
}

bool TeacherNameLess(const TeacherSortRecord& a, const TeacherSortRecord& b) {
  return a.name < b.name;
}

void WriteTeacherEntries(ReportContext& report, SortedRecords<TeacherSortRecord>& sorted) {
  EngineTable teachers(schema::Teacher::kTable);
  ListPages pages(report, kTeacherPages);
  TeacherSortRecord sortRecord;
  while (sorted.Get(sortRecord)) {
    // Tested before BeginEntry, so an ID without a match starts no entry.
    if (!teachers.SearchFirstKey(sortRecord.teacherId)) continue;
    pages.BeginEntry();
    teachers.GetRecord();
    report.WritePadded(sortRecord.name, 32);
    report.WritePadded(teachers.Field<31>(schema::Teacher::kAddress), 32);
    report.Write(teachers.Field<31>(schema::Teacher::kTelephone));
    report.EndLine();
    report.Write("ID:  ");
    // The 5-character label plus 27 makes 32, the name's padded width, so the second address line
    // starts under the first.
    report.WritePadded(sortRecord.teacherId, 27);
    report.Write(teachers.Field<31>(schema::Teacher::kAddress2));
    report.EndLine();
    pages.EndEntry();
  }
  teachers.Close();
}
