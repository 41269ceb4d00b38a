#include "dbreports/teacher_report.h"

#include "core/engine_table.h"
#include "core/reference_data.h"
#include "engine/engine.h"
#include "output/report_frame.h"
#include "output/report_output.h"

namespace {

constexpr std::uint16_t kMaxTeachers = 100;
constexpr std::int16_t kPageLimit = 57;
constexpr std::int16_t kLinesPerEntry = 4;  // an entry writes 3 lines but counts 4

EngineTable teachers;

void SortTeachers() {
  SortReportRecords(kMaxTeachers, sizeof(TeacherSortRecord), SendTeachers, TeacherNameLess,
                    PrintTeachers);
}

}  // namespace

void TeacherReport() {
  RunReport(SortTeachers);
}

void SendTeachers() {
  teachers.Open("Teacher");
  TeacherSortRecord sortRecord;
  for (EngineResult r = EngineFirstRecord(teachers.table); r == kEngineOk;
       r = EngineNextRecord(teachers.table)) {
    teachers.GetRecord();
    sortRecord.teacherId = teachers.Field<9>(1);
    sortRecord.name = teachers.Field<30>(2);
    if (!SortPut(&sortRecord)) break;
  }
  teachers.Close();
}

bool TeacherNameLess(const void* a, const void* b) {
  return static_cast<const TeacherSortRecord*>(a)->name <
         static_cast<const TeacherSortRecord*>(b)->name;
}

void PrintTeachers() {
  teachers.Open("Teacher");
  FirstPage = true;
  LineCount = 999;
  TeacherSortRecord sortRecord;
  while (SortGet(&sortRecord)) {
    // A teacher deleted since the records were sent is left out.
    if (!teachers.SearchFirstKey(sortRecord.teacherId)) continue;
    if (LineCount > kPageLimit) TeacherPageHeader();
    EndLine();
    teachers.GetRecord();
    WritePadded(sortRecord.name, 32);
    WritePadded(teachers.Field<31>(3), 32);
    WriteText(teachers.Field<31>(5));
    EndLine();
    WriteText("ID:  ");
    WritePadded(sortRecord.teacherId, 27);
    WriteText(teachers.Field<31>(4));
    EndLine();
    if (ReportDestination == Printer) LineCount += kLinesPerEntry;
  }
  teachers.Close();
}

void TeacherPageHeader() {
  BeginPageHeader();
  WriteTitleLines("Teacher Information Report            ");
  if (WriteSchoolLine("School:  ", 39)) {
    EndLine();
    EndLine();
  }
  WriteRun(' ', 8);
  WriteText("Name and I.D.");
  WriteRun(' ', 22);
  WriteText("Address");
  WriteRun(' ', 16);
  WriteText("Telephone");
  EndLine();
  WriteText("------------------------------  ------------------------------  --------------");
  EndLine();
  LineCount = 8;
}
