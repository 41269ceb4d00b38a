#include "dbreports/class_report.h"

#include "core/engine_table.h"
#include "core/program_state.h"
#include "core/reference_data.h"
#include "reports/report_frame.h"

namespace {

constexpr std::int16_t kPageLimit = 57;
constexpr std::int16_t kLinesPerEntry = 3;

void ClassPageHeader(ReportContext& report) {
  WriteListPageTop(report, "Class Information Report              ", 37);
  report.Write(" Class I.D.        Subject and Schedule       Teacher and Location");
  report.EndLine();
  report.Write("------------  ------------------------------  ------------------------------");
  report.EndLine();
  report.lineCount = 8;
}

}  // namespace

ReportResult WriteClassReport(ReportContext& report) {
  report.lineCount = 999;
  EngineTable classes(schema::Class::kTable);
  for (bool more = classes.First(); more; more = classes.Next()) {
    if (report.lineCount > kPageLimit) ClassPageHeader(report);
    report.EndLine();
    classes.GetRecord();
    report.WritePadded(classes.Field<12>(schema::Class::kId), 14);
    report.WritePadded(classes.Field<30>(schema::Class::kSubject), 32);
    const Text<9> teacherId = classes.Field<9>(schema::Class::kTeacherId);
    if (!teacherId.empty()) report.Write(LookUpTeacherName(teacherId));
    report.EndLine();
    report.WriteRun(' ', 14);
    report.WritePadded(classes.Field<30>(schema::Class::kSchedule), 32);
    report.Write(classes.Field<30>(schema::Class::kLocation));
    report.EndLine();
    if (report.OnPrinter()) report.lineCount += kLinesPerEntry;
  }
  classes.Close();
  return ReportResult::kDone;
}
