// The small school the database report tests run on, and the ways they run a report: on the
// file destination (the bytes of "QJ.OUT") or on the printer (the bytes LPT1 received).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "classsel/select_classes.h"
#include "dbreports/program.h"
#include "tests/support/school_fixture.h"
#include "tests/support/temp_dir.h"

// The menu's actions, as choosing the report's item runs them: the report to the current
// destination over the classes the user picks.
inline void FromMenu(const char* name) {
  const ReportDescriptor* report = ReportNamed(kDatabaseReports, name);
  ASSERT_NE(report, nullptr) << name;
  RunReportFromMenu(*report);
}
inline void TeacherReport() {
  FromMenu("teachers");
}
inline void ClassReport() {
  FromMenu("classes");
}
inline void StudentReport() {
  FromMenu("students");
}
inline void RosterReport() {
  FromMenu("roster");
}

// A report line from pieces that start at the given columns (from 1), blanks between them.
// A piece of empty text only pads the line up to the column before it. Fails the test when
// a piece would start before the end of the one in front of it.
std::string Cols(std::initializer_list<std::pair<int, std::string_view>> pieces);

// prefix followed by n in three digits ("Student 007").
std::string Numbered(std::string_view prefix, int n);

// The row of one student in the roster: the name padded to 30 and the 12 boxes.
std::string RosterRow(std::string_view name);

inline constexpr const char* kGrid =
    "------------------------------+---+---+---+---+---+---+---+---+---+---+---+---+";
// Success when actual is one of the texts (reports list records of equal sort keys in no
// defined order); the diff shown is against the first.
::testing::AssertionResult SameTextAsOneOf(std::string_view actual,
                                           std::initializer_list<std::string> expected);

// The line of 80 characters of code 205 between the roster's sections.
std::string DoubleLine();

// Runs every test in a fresh directory with the engine started, "(As of 03/05/1991)" as the
// date line, the destination File and no message shown yet. A test that ends the program
// (an engine failure through EngineCheck) fails.
class DbReportsTest : public TempDirTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes the fixture school: School, Teacher, Student, Class and Grades (see the .cpp for
  // the rows) and reads the school header from it.
  void WriteFixtureSchool();
  // Writes the School table with this name and year and reads the header from it.
  void SetSchool(const std::string& name, const std::string& year);

  // The classes the reports over selected classes are given, in this order.
  void SelectClassIds(const std::vector<const char*>& ids);

  // The student report and the roster over the classes of SelectClassIds, each a whole run
  // to the current destination, as the menu runs them once the classes are chosen.
  std::function<void()> StudentOnSelected();
  std::function<void()> RosterOnSelected();

  // Runs a report action (a menu action, or one of the above) on the file destination and
  // gives the bytes of "QJ.OUT".
  std::string RunOnFile(const std::function<void()>& action);
  // The same on the printer: LPT1 is a file in the test's directory, PRINTER.LIB holds the
  // shipped definitions (Generic Epsons ejects with a form feed); gives the bytes LPT1 got.
  std::string RunOnPrinter(const std::function<void()>& action);

 private:
  ExitGuard exitGuard_;
  SelectedClassesData selected_;
};
