// What all reports share: the frame of a run (open the output, run the body over a fresh
// ReportContext, close, show), the sort with its "Error sorting" message, and the common
// lines of the page headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "core/engine_table.h"
#include "core/program_state.h"
#include "core/reference_data.h"
#include "reports/destinations.h"
#include "reports/record_sort.h"
#include "reports/report_context.h"

using ReportBody = std::function<void(ReportContext& report)>;

// One report run to destination: opens its output for request (the run ends when that fails:
// false), runs body over the run's context, which owns the output, closes the output and, when
// the viewer follows the destination, shows "QJ.OUT"; then closed, when given, has the closed
// output. Everything the body opens lives inside the run; the menu and the runs without the
// screen both come through here.
bool RunReport(const Destination& destination, const ReportBody& body,
               const DestinationRequest& request = {},
               const std::function<void(ReportOutput& output)>& closed = {});

// What a report's sort holds, for the cause that a run without the screen gives after
// "Error sorting": "more than <max> <what>: <rule>" ("more than 100 teachers: the teacher
// report holds at most 100").
struct SortCapacity {
  std::string_view what;
  std::string_view rule;
};

// Shows "Error sorting" for a status other than 0 (with its cause on standard error) and
// gives the status.
std::uint16_t ReportSortStatus(std::uint16_t status, std::uint16_t maxRecords,
                               const SortCapacity& capacity);

// RecordSort<R> with "Error sorting" for any status but 0: the report is done, or cannot run.
template <typename R, typename Send, typename Less, typename Receive>
ReportResult SortReportRecords(std::uint16_t maxRecords, const SortCapacity& capacity, Send&& send,
                               Less&& less, Receive&& receive) {
  const std::uint16_t status =
      ReportSortStatus(RecordSort<R>(maxRecords, send, less, receive), maxRecords, capacity);
  return status == kSortOk ? ReportResult::kDone : ReportResult::kCannotRun;
}

// The records of the selected classes' enrolments (each record of each class, from table,
// whose key begins with the class ID), with each student's name, handed to the sort in the
// order of the classes and the records, as reports that list students by class send them:
// make(classId) gives a record with its class and fields taken from table's buffer (field 2,
// the student ID, into studentId); the names are looked up for all the records at once, by
// lookUp(ids) (LookUpStudentNames, or lookups in the same order that also keep more), before
// the first is put. Gathers one record more than the sort takes at most, so that the sort
// still refuses what is too many.
template <typename R, typename Make, typename LookUp>
void SendWithStudentNames(const EngineTable& table, const std::vector<ClassIdText>& classIds,
                          SortedRecords<R>& sort, Make make, LookUp lookUp) {
  std::vector<R> records;
  records.reserve(sort.MaxRecords() + 1);
  for (const ClassIdText& classId : classIds) {
    table.ForEachRecordOfClass(classId, [&] {
      records.push_back(make(classId));
      return records.size() <= sort.MaxRecords();
    });
    if (records.size() > sort.MaxRecords()) break;
  }
  std::vector<IdText> ids;
  ids.reserve(records.size());
  for (const R& record : records) ids.push_back(record.studentId);
  const std::vector<Text<31>> names = lookUp(ids);
  for (std::size_t i = 0; i < records.size(); ++i) {
    records[i].name = names[i];
    if (!sort.Put(records[i])) return;
  }
}

template <typename R, typename Make>
void SendWithStudentNames(const EngineTable& table, const std::vector<ClassIdText>& classIds,
                          SortedRecords<R>& sort, Make make) {
  SendWithStudentNames(table, classIds, sort, make, LookUpStudentNames);
}

// The first lines of every header: the title followed by AsOfLine, then two empty lines.
void WriteTitleLines(ReportContext& report, std::string_view title);

// The class lines of a class section's header: "Teacher:  " and the name padded to 35 when
// the class has a teacher's name, "Class:  " and the class ID on the same line; "Subject:  "
// and the subject padded to 32, then "Schedule:  " and the schedule when there is one; then
// two empty lines.
void WriteClassLines(ReportContext& report, const CurrentClassData& currentClass);

// The school line of a header: label, the school name padded to namePad, then "Year:  " and
// the year when there is one; ends the line. Writes nothing when the school name is empty
// and gives false then.
bool WriteSchoolLine(ReportContext& report, std::string_view label, std::size_t namePad);

// The top of a page header of the reports that list entries under one running header
// (teachers, classes, students): BeginPageHeader, the title lines, then the school line with
// "School:  " and the name padded to namePad, followed by two empty lines, when there is a
// school name.
void WriteListPageTop(ReportContext& report, std::string_view title, std::size_t namePad);

// The page rules of a report that lists entries under one running header: the header's
// top (WriteListPageTop with title and namePad), its line of column headings and the line
// of dashes under them; a new page before an entry once more than pageLimit lines are
// counted, and each entry counted as linesPerEntry lines where the output has sheets.
struct ListPageRules {
  std::string_view title;
  std::size_t namePad;
  std::string_view columns;
  std::string_view dashes;
  std::int16_t pageLimit;
  std::int16_t linesPerEntry;
};

// The pages of one run of such a report: the first entry opens the first page, and each
// entry is written between BeginEntry and EndEntry.
class ListPages {
 public:
  ListPages(ReportContext& report, const ListPageRules& rules);

  // The page header when the page is full (always before the first entry), then the empty
  // line every entry begins with.
  void BeginEntry();
  // Counts the entry's lines against the page limit, on an output with sheets.
  void EndEntry();

 private:
  void WriteHeader();

  ReportContext& report_;
  const ListPageRules& rules_;
};
