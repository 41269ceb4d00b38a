/*
 * Builds a small school on disk, runs a report over it and hands back the bytes it produced, next
 * to helpers that compose the expected text. SetUp starts the engine and resets the process-wide
 * report state, and the tables must be written after that. The class selection is kept in the
 * fixture and read when a report action runs, not when the action is made. The file and printer
 * runners each choose their destination, call the action and read the resulting file, giving a
 * marker text when there is none.
 */
#include "tests/dbreports/db_reports_fixture.h"

#include "base/statistics.h"
#include "core/program_state.h"
#include "core/reference_data.h"
#include "core/status.h"
#include "dbreports/roster_report.h"
#include "dbreports/student_report.h"
#include "engine/engine.h"
#include "reports/report_frame.h"
#include "tests/support/file_compare.h"
#include "tools/printer_lib_writer.h"

// With pieces {1, "S01"} and {17, "Lee, Sam"}, the second starts at index 16, so 13 blanks are
// added after the 3 characters of the ID.
std::string Cols(std::initializer_list<std::pair<int, std::string_view>> pieces) {
  std::string line;
  for (const auto& [column, text] : pieces) {
    const std::size_t start = static_cast<std::size_t>(column - 1);
    // This check does not stop the function: a piece that overlaps is appended straight after the
    // one before it, and the test is marked as failed.
    EXPECT_LE(line.size(), start) << "a piece at column " << column << " overlaps: " << line;
    if (line.size() < start) line.append(start - line.size(), ' ');
    line += text;
  }
  return line;
}

// Digits are padded, never cut: 7 gives "007" and 1234 stays "1234". Up to 999 the text order is
// therefore also the number order, which the sorted reports depend on.
std::string Numbered(std::string_view prefix, int n) {
  std::string digits = std::to_string(n);
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return std::string(prefix) + digits;
}

// The bar in column 31 makes Cols pad the name to 30, and a longer name fails there. Twelve boxes
// of 4 characters bring the row to 31 + 48 = 79, the width of kGrid.
std::string RosterRow(std::string_view name) {
  std::string row = Cols({{1, name}, {31, "|"}});
  for (int box = 0; box < 12; ++box) row += "   |";
  return row;
}

::testing::AssertionResult SameTextAsOneOf(std::string_view actual,
                                           std::initializer_list<std::string> expected) {
  for (const std::string& e : expected)
    if (actual == e) return ::testing::AssertionSuccess();
  // Reached only when no text matched. The list must hold at least one text, because its first
  // element is read here.
  return SameText(actual, *expected.begin());
}

std::string DoubleLine() {
  return std::string(80, '\xCD');
}

// The base class goes first, since the engine and the tables work in the directory it prepares. If
// the engine does not start, the ASSERT leaves SetUp at once and Google Test skips the test body
// but still calls TearDown.
void DbReportsTest::SetUp() {
  TempDirTest::SetUp();
  ASSERT_EQ(EngineStart("", 1, "QJUser"), kEngineOk);
  BuildAsOfLineFor(1991, 3, 5);
  // The header, the destination and the last message live outside the fixture, so values from an
  // earlier test would otherwise show up in this one.
  Program().SchoolHeader = SchoolHeaderData{};
  selected_ = SelectedClassesData{};
  ChooseReportDestination(DestinationNamed("file"));
  TheStatistics().lastMessage.clear();
}

// Undoes SetUp in reverse: the engine stops before the base class cleans up. EXPECT is used so
// that the remaining steps run even if the stop fails.
void DbReportsTest::TearDown() {
  EXPECT_EQ(EngineStop(), kEngineOk);
  ChooseReportDestination(DestinationNamed("screen"));
  TempDirTest::TearDown();
}

// The table has to be written before ReadSchoolHeader, which loads the header from it.
void DbReportsTest::SetSchool(const std::string& name, const std::string& year) {
  WriteSchoolTable("School", {{name, "100 School Road", "Springfield", "555-0100", year}});
  ReadSchoolHeader();
}

// The rows refer to each other by ID: class ENG101 names teacher T02, who is "Adams, Mary", and
// Grades ties ENG101 to S02, S04, S05 and S07. Changing a row changes the expected text in several
// tests. A test that needs other data rewrites a single table afterwards.
void DbReportsTest::WriteFixtureSchool() {
  SetSchool("Lincoln High School", "1990-91");
  // Key order T01..T04 is not name order; "abbott, lee" sorts after the upper-case names.
  WriteSchoolTable("Teacher",
                   {
                       {"T01", "Zeller, Karl", "300 Main Street", "", "555-0102"},
                       {"T02", "Adams, Mary", "12 Oak Street", "Springfield", "555-0101"},
                       {"T03", "abbott, lee", "77 Hill Lane", "Shelbyville", ""},
                       {"T04", "Brown, Nora", "9 Elm Road", "Apt 4", "555-0104"},
                   });
  // ART200 has no teacher, SCI150's teacher ID names no teacher, HIST300 has no student.
  WriteSchoolTable("Class", {
                                {"SCI150", "Biology", "MW 2:00", "Lab 1", "T99"},
                                {"MATH110", "Algebra", "Daily 10:00", "Room 3", "T01"},
                                {"HIST300", "World History", "", "Room 8", "T04"},
                                {"ENG101", "English I", "MWF 9:00", "Room 12", "T02"},
                                {"ART200", "Art", "TTh 1:00", "Studio", ""},
                            });
  // S02 and S03 share a name, S05 has none, S06's telephone is longer than its column.
  WriteSchoolTable(
      "Student",
      {
          {"S01", "Garcia, Ana", "5 Pine Court", "Springfield", "555-0201", "Luis Garcia",
           "555-0202"},
          {"S02", "Lee, Sam", "8 Birch Way", "", "555-0203", "Ann Lee", "555-0204"},
          {"S03", "Lee, Sam", "41 Cedar Drive", "Shelbyville", "555-0205", "Tom Lee", "555-0206"},
          {"S04", "Nguyen, Bao", "2 Maple Avenue", "Apt 9", "555-0207", "Mai Nguyen", "555-0208"},
          {"S05", "", "19 Ash Street", "", "555-0209", "", ""},
          {"S06", "Olsen, Eva", "60 Willow Road", "", "555-0199 ext. 2233", "Per Olsen",
           "555-0210"},
          {"S07", "Kim, Joon", "3 Spruce Lane", "Springfield", "555-0211", "Hana Kim", "555-0212"},
          {"S08", "Patel, Raj", "14 Poplar Street", "", "555-0213", "Priya Patel", ""},
      });
  // S04 attends three classes; S09 is enrolled but missing from the Student table.
  WriteSchoolTable("Grades", {
                                 {"ART200", "S01"},
                                 {"ART200", "S04"},
                                 {"ART200", "S06"},
                                 {"ENG101", "S02"},
                                 {"ENG101", "S04"},
                                 {"ENG101", "S05"},
                                 {"ENG101", "S07"},
                                 {"MATH110", "S03"},
                                 {"MATH110", "S04"},
                                 {"MATH110", "S08"},
                                 {"MATH110", "S09"},
                                 {"SCI150", "S07"},
                             });
}

// Replaces the earlier selection instead of adding to it. The IDs are not checked against the
// Class table, so a test can select a class that does not exist.
void DbReportsTest::SelectClassIds(const std::vector<const char*>& ids) {
  selected_ = SelectedClassesData{};
  for (const char* id : ids) selected_.classIds.emplace_back(id);
}

// The action captures the fixture, not a copy of the selection, so SelectClassIds may be called
// after the action is made, as the missing table test does. The action must not outlive the
// fixture.
std::function<void()> DbReportsTest::StudentOnSelected() {
  return [this] {
    RunReport(ReportDestination(), [this](ReportContext& report) {
      WriteStudentReport(report, ClassChoice::Given(selected_));
    });
  };
}

std::function<void()> DbReportsTest::RosterOnSelected() {
  return [this] {
    RunReport(ReportDestination(), [this](ReportContext& report) {
      WriteRosterReport(report, ClassChoice::Given(selected_));
    });
  };
}

// An empty result means that QJ.OUT exists without content, while the marker text means there is
// no such file, so a test expecting "" tells the two apart.
std::string DbReportsTest::RunOnFile(const std::function<void()>& action) {
  ChooseReportDestination(DestinationNamed("file"));
  action();
  return ReadFileBytes(kReportFileName).value_or("(no QJ.OUT)");
}

std::string DbReportsTest::RunOnPrinter(const std::function<void()>& action) {
  const std::string port = PathIn("printer-port.out");
  // LPT1 must keep naming this file until the action has finished, so the guard lives to the end
  // of the function.
  ScopedEnv lpt1("LPT1", port);
  EXPECT_TRUE(WritePrinterLibrary(PathIn("PRINTER.LIB")));
  ChooseReportDestination(DestinationNamed("printer"));
  action();
  // Returns to the destination SetUp chose, so a later run in the same test does not inherit the
  // printer.
  ChooseReportDestination(DestinationNamed("file"));
  return ReadFileBytes(port).value_or("(nothing reached LPT1)");
}
