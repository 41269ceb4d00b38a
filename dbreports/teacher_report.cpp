#include "dbreports/teacher_report.h"

#include <cstring>

#include "core/reference_data.h"
#include "core/status.h"
#include "engine/engine.h"
#include "output/report_frame.h"
#include "output/report_output.h"

namespace {

constexpr std::uint16_t kMaxTeachers = 100;
constexpr std::int16_t kPageLimit = 57;
constexpr std::int16_t kLinesPerEntry = 4;  // an entry writes 3 lines but counts 4

TableHandle teacherTable = 0;
RecordHandle teacherRecord = 0;

template <std::size_t N>
Text<N> GetField(RecordHandle record, std::int16_t field) {
  LongText value;
  EngineCheck(EngineGetText(record, field, value));
  return Text<N>(value.view());
}

void OpenTeachers() {
  EngineCheck(EngineOpenTable("Teacher", teacherTable, 0, false));
  EngineCheck(EngineOpenRecordBuffer(teacherTable, teacherRecord));
}

void CloseTeachers() {
  EngineCheck(EngineCloseRecordBuffer(teacherRecord));
  EngineCheck(EngineCloseTable(teacherTable));
}

void RunTeacherSort() {
  SortReportRecords(kMaxTeachers, sizeof(TeacherSortRecord), SendTeachers, TeacherNameLess,
                    PrintTeachers);
}

}  // namespace

void TeacherReport() { RunReport(RunTeacherSort); }

void SendTeachers() {
  OpenTeachers();
  TeacherSortRecord sortRecord;
  for (EngineResult r = EngineFirstRecord(teacherTable); r == kEngineOk;
       r = EngineNextRecord(teacherTable)) {
    EngineCheck(EngineGetRecord(teacherTable, teacherRecord));
    sortRecord.teacherId = GetField<9>(teacherRecord, 1);
    sortRecord.name = GetField<30>(teacherRecord, 2);
    if (!SortPut(&sortRecord)) break;
  }
  CloseTeachers();
}

bool TeacherNameLess(const void* a, const void* b) {
  TeacherSortRecord ra;
  TeacherSortRecord rb;
  std::memcpy(&ra, a, sizeof ra);
  std::memcpy(&rb, b, sizeof rb);
  return ra.name < rb.name;
}

void PrintTeachers() {
  OpenTeachers();
  FirstPage = true;
  LineCount = 999;
  TeacherSortRecord sortRecord;
  while (SortGet(&sortRecord)) {
    // A teacher deleted since the records were sent is left out.
    EngineCheck(EnginePutText(teacherRecord, 1, sortRecord.teacherId));
    if (EngineSearchKey(teacherTable, teacherRecord, 1, 0) != kEngineOk) continue;
    if (LineCount > kPageLimit) TeacherPageHeader();
    EndLine();
    EngineCheck(EngineGetRecord(teacherTable, teacherRecord));
    WritePadded(sortRecord.name, 32);
    WritePadded(GetField<31>(teacherRecord, 3), 32);
    WriteText(GetField<31>(teacherRecord, 5));
    EndLine();
    WriteText("ID:  ");
    WritePadded(sortRecord.teacherId, 27);
    WriteText(GetField<31>(teacherRecord, 4));
    EndLine();
    if (ReportDestination == Printer) LineCount += kLinesPerEntry;
  }
  CloseTeachers();
}

void TeacherPageHeader() {
  BeginPageHeader();
  WriteText("Teacher Information Report            ");
  WriteText(AsOfLine);
  EndLine();
  EndLine();
  EndLine();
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
