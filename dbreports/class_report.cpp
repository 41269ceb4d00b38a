#include "dbreports/class_report.h"

#include "core/engine_table.h"
#include "core/reference_data.h"
#include "engine/engine.h"
#include "output/report_frame.h"
#include "output/report_output.h"

namespace {

constexpr std::int16_t kPageLimit = 57;
constexpr std::int16_t kLinesPerEntry = 3;

}  // namespace

void ClassReport() {
  RunReport(PrintClasses);
}

void PrintClasses() {
  FirstPage = true;
  LineCount = 999;
  EngineTable classes;
  classes.Open("Class");
  for (EngineResult r = EngineFirstRecord(classes.table); r == kEngineOk;
       r = EngineNextRecord(classes.table)) {
    if (LineCount > kPageLimit) ClassPageHeader();
    EndLine();
    classes.GetRecord();
    WritePadded(classes.Field<12>(1), 14);
    WritePadded(classes.Field<30>(2), 32);
    const Text<9> teacherId = classes.Field<9>(5);
    if (!teacherId.empty()) WriteText(LookUpTeacherName(teacherId));
    EndLine();
    WriteRun(' ', 14);
    WritePadded(classes.Field<30>(3), 32);
    WriteText(classes.Field<30>(4));
    EndLine();
    if (ReportDestination == Printer) LineCount += kLinesPerEntry;
  }
  classes.Close();
}

void ClassPageHeader() {
  BeginPageHeader();
  WriteTitleLines("Class Information Report              ");
  if (WriteSchoolLine("School:  ", 37)) {
    EndLine();
    EndLine();
  }
  WriteText(" Class I.D.        Subject and Schedule       Teacher and Location");
  EndLine();
  WriteText("------------  ------------------------------  ------------------------------");
  EndLine();
  LineCount = 8;
}
