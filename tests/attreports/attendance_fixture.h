// The school the attendance report tests run on, and running a report body on the file or
// the printer destination with the bytes it wrote as the result.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "classsel/select_classes.h"
#include "reports/report_frame.h"
#include "tests/support/school_fixture.h"
#include "tests/support/temp_dir.h"

// An Attend row: class ID, student ID and the day entries given (the rest blank).
FixtureRow AttendRow(std::string_view classId, std::string_view studentId,
                     std::initializer_list<std::string_view> days);

// The codes A, AE, T of the fixture school.
FixtureRows FixtureCodes();

class AttendanceReportTest : public TempDirTest {
 protected:
  // A fresh directory and a clean program state: School header of the fixture school, the
  // date 5 March 1991, no codes, no selected classes, the file destination.
  void SetUp() override;

  // The fixture school: its School, Teacher, Student, Class, AttCodes and Attend tables, and
  // its codes read into AttendanceCodeTable.
  void WriteFixtureSchool();

  // Writes AttCodes with these rows and reads them as start-up does.
  void UseCodes(const FixtureRows& rows);

  // The classes the reports are given, in this order.
  void Select(const std::vector<std::string>& classIds);
  ClassChoice Selected() const { return ClassChoice::Given(selected_); }

  // The two reports over the classes of Select.
  ReportBody ByClassOnSelected();
  ReportBody ByStudentOnSelected();

  // Opens the stream on the destination, runs body over a fresh context, closes it; the
  // bytes written.
  std::string RunOnFile(const ReportBody& body);
  std::string RunOnPrinter(const ReportBody& body);

 private:
  void Run(const Destination& destination, const ReportBody& body);

  SelectedClassesData selected_;
};

// A golden report file of tests/attreports/golden: one report line per line of the file,
// each ending with carriage return and line feed in the result; a final '$' marks the end of a
// line that ends in blanks; "═" stands for the byte 0xCD of the double line; a line "<FF>" is
// the form feed of a page eject (no line end).
std::string Golden(const std::string& name);

// The report split at its form feeds: one text per printed sheet.
std::vector<std::string> Sheets(const std::string& printed);

// The lines, each followed by carriage return and line feed.
std::string JoinLines(const std::vector<std::string>& lines);

// The parts one after the other.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts);

// The lines of a text that ends its lines with carriage return and line feed.
std::vector<std::string> ReportLines(const std::string& text);
