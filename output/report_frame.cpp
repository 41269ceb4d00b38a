/*
 * Brackets a report's body between opening and closing its output, and writes the header and
 * section lines that reports share. The functions pass no stream around: they write to the run's
 * current output and branch on ReportDestination. FirstPage carries over from one header to the
 * next, so it must be true before a report's first BeginPageHeader.
 */
#include "output/report_frame.h"

#include "core/reference_data.h"
#include "core/status.h"
#include "engine/engine.h"
#include "output/report_output.h"

bool FirstPage = true;
std::int16_t LineCount = 0;

void RunReport(void (*body)()) {
  if (!OpenReportOutput()) return;
  EngineBeginRun();
  body();
  EngineEndRun();
  CloseReportOutput();
  // Shown only after the close, which writes out the last buffered bytes and puts the file in
  // place.
  if (ReportDestination == Screen) ShowReportOutput();
}

std::uint16_t SortReportRecords(std::uint16_t maxRecords, std::uint16_t recordLength,
                                SortSendProc send, SortLessFunc less, SortReceiveProc receive) {
  const std::uint16_t status = RecordSort(maxRecords, recordLength, send, less, receive);
  if (status != kSortOk) StatusMessage("Error sorting");
  return status;
}

void BeginPageHeader() {
  if (FirstPage) {
    FirstPage = false;
  } else if (ReportDestination == Printer) {
    NewPage();
  }
}

void EndSection() {
  if (ReportDestination == Printer) {
    NewPage();
  } else {
    SectionSeparator();
  }
}

void SectionSeparator() {
  EndLine();
  WriteRun(static_cast<char>(0xCD), 80);
  EndLine();
  EndLine();
}

bool WriteSchoolLine(const char* label, std::size_t namePad) {
  if (SchoolHeader.schoolName.empty()) return false;
  WriteText(label);
  WritePadded(SchoolHeader.schoolName, namePad);
  if (!SchoolHeader.schoolYear.empty()) {
    WriteText("Year:  ");
    WriteText(SchoolHeader.schoolYear);
  }
  EndLine();
  return true;
}

void WriteTitleLines(std::string_view title) {
  WriteText(title);
  WriteText(AsOfLine);
  EndLine();
  EndLine();
  EndLine();
}

void WriteClassLines() {
  if (!CurrentClass.teacherName.empty()) {
    WriteText("Teacher:  ");
    // The label's 10 characters and a name padded to 35 put "Class:" at column 46; without a
    // teacher's name it starts the line.
    WritePadded(CurrentClass.teacherName, 35);
  }
  WriteText("Class:  ");
  WriteText(CurrentClass.classId);
  EndLine();
  WriteText("Subject:  ");
  WritePadded(CurrentClass.subject, 32);
  if (!CurrentClass.schedule.empty()) {
    WriteText("Schedule:  ");
    WriteText(CurrentClass.schedule);
  }
  EndLine();
  EndLine();
  EndLine();
}
