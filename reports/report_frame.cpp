#include "reports/report_frame.h"

#include <memory>
#include <string>
#include <utility>

#include "core/status.h"
#include "engine/engine.h"
#include "output/report_output.h"

bool RunReport(const Destination& destination, const ReportBody& body,
               const DestinationRequest& request,
               const std::function<void(ReportOutput& output)>& closed) {
  std::unique_ptr<ReportOutput> opened = destination.open(destination, request);
  if (!opened) return false;
  ReportOutput& output = *opened;
  ReportContext report(std::move(opened));
  {
    // One report run: what lives for exactly the length of the body is made here and ends
    // here, and every table the report uses is read as it was at its first use.
    EngineRunScope run;
    body(report);
    output.CheckTables();  // what is still buffered leaves after the run
  }
  output.Close();
  if (destination.showsViewer) output.Show();
  if (closed) closed(output);
  return true;
}

std::uint16_t ReportSortStatus(std::uint16_t status, std::uint16_t maxRecords,
                               const SortCapacity& capacity) {
  if (status == kSortOk) return status;
  std::string cause;
  if (status == kSortTooMany) {
    cause = "more than " + std::to_string(maxRecords) + " " + std::string(capacity.what) + ": " +
            std::string(capacity.rule);
  } else {
    cause = "not enough memory to sort " + std::to_string(maxRecords) + " " +
            std::string(capacity.what);
  }
  StatusMessage("Error sorting", {}, cause);
  return status;
}

bool WriteSchoolLine(ReportContext& report, std::string_view label, std::size_t namePad) {
  const SchoolHeaderData& school = Program().SchoolHeader;
  if (school.schoolName.empty()) return false;
  report.Write(label);
  report.WritePadded(school.schoolName, namePad);
  if (!school.schoolYear.empty()) {
    report.Write("Year:  ");
    report.Write(school.schoolYear);
  }
  report.EndLine();
  return true;
}

void WriteTitleLines(ReportContext& report, std::string_view title) {
  report.Write(title);
  report.Write(Program().AsOfLine);
  report.EndLine();
  report.EndLine();
  report.EndLine();
}

void WriteClassLines(ReportContext& report, const CurrentClassData& currentClass) {
  if (!currentClass.teacherName.empty()) {
    report.Write("Teacher:  ");
    // The label's 10 characters and the 35 of the name put "Class:  " at column 46; a longer name
    // pushes it right.
    report.WritePadded(currentClass.teacherName, 35);
  }
  report.Write("Class:  ");
  report.Write(currentClass.classId);
  report.EndLine();
  report.Write("Subject:  ");
  // 10 and 32 characters put "Schedule:  " at column 43, unless the subject is longer.
  report.WritePadded(currentClass.subject, 32);
  if (!currentClass.schedule.empty()) {
    report.Write("Schedule:  ");
    report.Write(currentClass.schedule);
  }
  report.EndLine();
  report.EndLine();
  report.EndLine();
}

void WriteListPageTop(ReportContext& report, std::string_view title, std::size_t namePad) {
  report.BeginPageHeader();
  WriteTitleLines(report, title);
  // Without a school name the page top ends with the two empty lines of the title.
  if (WriteSchoolLine(report, "School:  ", namePad)) {
    report.EndLine();
    report.EndLine();
  }
}

namespace {
// What a list report's page header counts, with or without a school line.
constexpr std::int16_t kListHeaderLines = 8;
// Before the first entry: more than any page limit, so that it opens a page.
constexpr std::int16_t kNoPageYet = 999;
}  // namespace

ListPages::ListPages(ReportContext& report, const ListPageRules& rules)
    : report_(report), rules_(rules) {
  report_.lineCount = kNoPageYet;
}

void ListPages::BeginEntry() {
  if (report_.lineCount > rules_.pageLimit) WriteHeader();
  report_.EndLine();
}

void ListPages::EndEntry() {
  if (report_.HasSheets()) report_.lineCount += rules_.linesPerEntry;
}

void ListPages::WriteHeader() {
  WriteListPageTop(report_, rules_.title, rules_.namePad);
  report_.Write(rules_.columns);
  report_.EndLine();
  report_.Write(rules_.dashes);
  report_.EndLine();
  report_.lineCount = kListHeaderLines;
}
