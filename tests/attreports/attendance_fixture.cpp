/*
 * Sets up a small school as table files and runs the attendance reports over it, giving back the
 * written bytes for tests to compare. SetUp puts the program-wide state that the reports read into
 * a known condition. A test then writes tables, loads the codes and selects classes before Run
 * opens a destination, writes a report body to it and closes it. The free functions at the end
 * bring expected files and report output into comparable form.
 */
#include "tests/attreports/attendance_fixture.h"

#include <memory>
#include <stdexcept>
#include <utility>

#include "attreports/by_class_report.h"
#include "attreports/by_student_report.h"
#include "base/statistics.h"
#include "core/program_state.h"
#include "core/reference_data.h"
#include "core/status.h"
#include "output/report_output.h"
#include "tests/support/file_compare.h"
#include "tools/printer_lib_writer.h"

// An empty day keeps its place, so {"", "T"} leaves the first day blank and puts T on the second.
// The row ends with the last day given.
FixtureRow AttendRow(std::string_view classId, std::string_view studentId,
                     std::initializer_list<std::string_view> days) {
  FixtureRow row{std::string(classId), std::string(studentId)};
  for (std::string_view day : days) row.emplace_back(day);
  return row;
}

FixtureRows FixtureCodes() {
  // Given out of key order: the table keeps them ascending by code.
  return {{"T", "Y", "Tardy"}, {"A", "N", "Absent, unexcused"}, {"AE", "N", "Absent, excused"}};
}

void AttendanceReportTest::SetUp() {
  TempDirTest::SetUp();
  Program().SchoolHeader = SchoolHeaderData{};
  Program().SchoolHeader.schoolName = "Lincoln High School";
  Program().SchoolHeader.schoolYear = "1991-92";
  // A fixed date keeps the date line in the page headers the same whenever the tests run.
  BuildAsOfLineFor(1991, 3, 5);
  Program().AttendanceCodeTable = AttendanceCodeTableData{};
  selected_ = SelectedClassesData{};
  ChooseReportDestination(DestinationNamed("file"));
  TheStatistics().lastMessage.clear();
}

void AttendanceReportTest::WriteFixtureSchool() {
  WriteSchoolTable("School", {{"Lincoln High School", "", "", "", "1991-92"}});
  WriteSchoolTable("Teacher", {{"T01", "Margaret Hale"}, {"T02", "Robert Chen"}});
  WriteSchoolTable("Student", {{"S001", "Moore, Carol"},
                               {"S002", "Baker, John"},
                               {"S003", "Baker, John"},
                               {"S004", "Adams, Ann"}});
  WriteSchoolTable("Class", {{"ENG101", "English Composition", "MWF 9:00", "Room 12", "T01"},
                             {"MATH201", "Algebra II", "", "Room 4", "T02"},
                             {"SCI150", "Biology", "TTh 10:30", "Lab 2", ""},
                             {"ART100", "Drawing", "F 1:00", "Studio", "T01"},
                             {"HIST110", "World History", "MWF 11:00", "Room 7", "T02"}});
  FixtureRow allAbsent = AttendRow("SCI150", "S001", {});
  for (int day = 0; day < 44; ++day) allAbsent.push_back("A");
  // These rows cover the edge cases: B, Z and a are not codes, S003 has no entries, and S002 and
  // S003 share a name. S001 in MATH201 counts as A 1, AE 2, T 0, its blank day counting nowhere.
  WriteSchoolTable("Attend", {AttendRow("ENG101", "S001", {"A", "A", "T", "AE"}),
                              AttendRow("ENG101", "S002", {"T", "T", "T", "B", "Z"}),
                              AttendRow("MATH201", "S001", {"AE", "AE", "", "A"}),
                              AttendRow("MATH201", "S003", {}), allAbsent,
                              AttendRow("SCI150", "S002", {"T", "a"}),
                              AttendRow("SCI150", "S004", {"A", "T", "T"}),
                              AttendRow("HIST110", "S004", {"A", "A", "A"})});
  UseCodes(FixtureCodes());
}

// Writing the table alone would leave the codes in memory unchanged, so they are read again at
// once.
void AttendanceReportTest::UseCodes(const FixtureRows& rows) {
  WriteSchoolTable("AttCodes", rows);
  ReadAttendanceCodes();
}

void AttendanceReportTest::Select(const std::vector<std::string>& classIds) {
  selected_ = SelectedClassesData{};
  for (const std::string& id : classIds) selected_.classIds.emplace_back(id);
}

// Selected() is called only when the body runs, so a body made before Select still reports the
// later selection. It holds this and must not outlive the fixture.
ReportBody AttendanceReportTest::ByClassOnSelected() {
  return [this](ReportContext& report) { WriteAttendanceByClass(report, Selected()); };
}

ReportBody AttendanceReportTest::ByStudentOnSelected() {
  return [this](ReportContext& report) { WriteAttendanceByStudent(report, Selected()); };
}

void AttendanceReportTest::Run(const Destination& destination, const ReportBody& body) {
  ChooseReportDestination(destination);
  std::unique_ptr<ReportOutput> output = destination.open(destination, {});
  if (!output) throw std::runtime_error("the output could not be opened");
  // The reference is taken before the move empties output; it stays valid because report owns the
  // object until Run returns.
  ReportOutput& opened = *output;
  ReportContext report(std::move(output));
  body(report);
  opened.Close();
  ChooseReportDestination(DestinationNamed("file"));
}

std::string AttendanceReportTest::RunOnFile(const ReportBody& body) {
  Run(DestinationNamed("file"), body);
  // The placeholder tells a file that was never made from one that is empty, which gives "".
  return ReadFileBytes(kReportFileName).value_or("<no QJ.OUT>");
}

std::string AttendanceReportTest::RunOnPrinter(const ReportBody& body) {
  if (!WritePrinterLibrary(PathIn("PRINTER.LIB")))
    throw std::runtime_error("PRINTER.LIB could not be written");
  const std::string port = PathIn("printer-port.out");
  // The port must be redirected before Run opens the printer, and the file is read only after Run
  // has closed it.
  ScopedEnv lpt1("LPT1", port);
  Run(DestinationNamed("printer"), body);
  return ReadFileBytes(port).value_or("<nothing printed>");
}

// Turns a golden text file into report bytes: lines end in CR LF, a line <FF> becomes a bare form
// feed, and one closing $ is dropped, so that trailing blanks can be marked: "Name  $" gives "Name
// " and CR LF.
std::string Golden(const std::string& name) {
  const std::string path = std::string(ATTREPORTS_GOLDEN_DIR) + "/" + name;
  const std::optional<std::string> text = ReadFileBytes(path);
  if (!text) throw std::runtime_error("no golden file " + path);
  const std::string doubleLine = "\xE2\x95\x90";  // "═" in UTF-8
  std::string out;
  std::size_t at = 0;
  while (at < text->size()) {
    std::size_t end = text->find('\n', at);
    if (end == std::string::npos) end = text->size();
    std::string line = text->substr(at, end - at);
    at = end + 1;
    if (line == "<FF>") {
      out += '\f';
      continue;
    }
    if (!line.empty() && line.back() == '$') line.pop_back();
    // Three UTF-8 bytes shrink to one, so the search resumes just past the replacement at p + 1.
    for (std::size_t p = line.find(doubleLine); p != std::string::npos;
         p = line.find(doubleLine, p + 1))
      line.replace(p, doubleLine.size(), "\xCD");
    out += line;
    out += "\r\n";
  }
  return out;
}

// Form feeds separate sheets, so "a\fb\f" gives "a", "b" and an empty last sheet; empty input
// gives one empty sheet.
std::vector<std::string> Sheets(const std::string& printed) {
  std::vector<std::string> sheets(1);
  for (char c : printed) {
    if (c == '\f') {
      sheets.emplace_back();
    } else {
      sheets.back() += c;
    }
  }
  return sheets;
}

// A closing CR LF adds no empty line, while text after the last one is kept as a line. Form feeds
// stay within their line.
std::vector<std::string> ReportLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) {
      lines.push_back(text.substr(at));
      break;
    }
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// Undoes ReportLines only for text that ends in CR LF, since the last line gets one too.
std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}
