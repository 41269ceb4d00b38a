/*
 * Writes two lines for each class as the Class table is walked, collecting nothing beforehand.
 * ListPages brackets each entry, and the teacher's name comes from a separate lookup that leaves
 * the walk's record buffer alone.
 */
#include "dbreports/class_report.h"

#include "core/engine_table.h"
#include "core/program_state.h"
#include "core/reference_data.h"
#include "reports/report_frame.h"

namespace {

constexpr ListPageRules kClassPages{
    "Class Information Report              ",
    37,
    " Class I.D.        Subject and Schedule       Teacher and Location",
    "------------  ------------------------------  ------------------------------",
    57,
    3,
};

}  // namespace

ReportResult WriteClassReport(ReportContext& report) {
  ListPages pages(report, kClassPages);
  EngineTable classes(schema::Class::kTable);
  for (bool more = classes.First(); more; more = classes.Next()) {
    pages.BeginEntry();
    classes.GetRecord();
    report.WritePadded(classes.Field<12>(schema::Class::kId), 14);
    report.WritePadded(classes.Field<30>(schema::Class::kSubject), 32);
    const Text<9> teacherId = classes.Field<9>(schema::Class::kTeacherId);
    // A class without a teacher ID skips the lookup, and its line ends after the subject column.
    if (!teacherId.empty()) report.Write(LookUpTeacherName(teacherId));
    report.EndLine();
    // Matches the 14 columns of the padded ID, so the schedule stands under the subject.
    report.WriteRun(' ', 14);
    report.WritePadded(classes.Field<30>(schema::Class::kSchedule), 32);
    report.Write(classes.Field<30>(schema::Class::kLocation));
    report.EndLine();
    pages.EndEntry();
  }
  classes.Close();
  return ReportResult::kDone;
}
