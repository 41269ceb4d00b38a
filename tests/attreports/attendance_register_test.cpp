#include "attreports/attendance_register.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "attreports/by_class_report.h"
#include "base/statistics.h"
#include "core/status.h"
#include "tests/attreports/attendance_fixture.h"

namespace {

class AttReportsRegister : public AttendanceReportTest {
 protected:
  // The registers of the classes; what the run wrote in written.
  std::vector<ClassRegister> Read(const std::vector<std::string>& classIds) {
    SelectedClassesData selected;
    for (const std::string& id : classIds) selected.classIds.emplace_back(id);
    std::vector<ClassRegister> registers;
    written =
        RunOnFile([&](ReportContext& report) { ReadClassRegisters(report, selected, registers); });
    return registers;
  }
  std::string written;
};

// The codes of a row's days, "." for a blank day and "?" for a text that is none of the codes,
// e.g. "AATE...".
std::string DayCodes(const RegisterRow& row) {
  const char* const codes[] = {"A", "E", "T"};  // A, AE, T, one letter each
  std::string s;
  for (const DayEntry& day : row.days)
    s += day.code >= 0 ? codes[day.code] : day.code == DayEntry::kBlank ? "." : "?";
  return s;
}

std::string Blanks(std::size_t n) {
  return std::string(n, '.');
}

// The registers of the selection, in its order, each with its students by name and their day
// entries in place; a class without attendance has a register without rows; the report gets no
// line.
TEST_F(AttReportsRegister, OneRegisterPerSelectedClass) {
  WriteFixtureSchool();
  const std::vector<ClassRegister> registers = Read({"ART100", "ENG101", "SCI150"});
  EXPECT_EQ(written, "");
  EXPECT_EQ(TheStatistics().lastMessage, "");
  ASSERT_EQ(registers.size(), 3u);

  EXPECT_EQ(registers[0].currentClass.classId.view(), "ART100");
  EXPECT_EQ(registers[0].currentClass.subject.view(), "Drawing");
  EXPECT_EQ(registers[0].currentClass.teacherName.view(), "Margaret Hale");
  EXPECT_TRUE(registers[0].rows.empty());

  const ClassRegister& eng = registers[1];
  EXPECT_EQ(eng.currentClass.classId.view(), "ENG101");
  EXPECT_EQ(eng.currentClass.schedule.view(), "MWF 9:00");
  ASSERT_EQ(eng.rows.size(), 2u);
  EXPECT_EQ(eng.rows[0].name.view(), "Baker, John");
  EXPECT_EQ(DayCodes(eng.rows[0]), "TTT??" + Blanks(39));
  EXPECT_EQ(eng.rows[0].days[3].text.view(), "B");
  EXPECT_EQ(eng.rows[1].name.view(), "Moore, Carol");
  EXPECT_EQ(DayCodes(eng.rows[1]), "AATE" + Blanks(40));
  EXPECT_EQ(eng.totals[0], 2);
  EXPECT_EQ(eng.totals[1], 1);
  EXPECT_EQ(eng.totals[2], 4);
  EXPECT_EQ(eng.otherEntries, 2);

  const ClassRegister& sci = registers[2];
  ASSERT_EQ(sci.rows.size(), 3u);
  EXPECT_EQ(sci.rows[0].name.view(), "Adams, Ann");
  EXPECT_EQ(sci.rows[1].name.view(), "Baker, John");
  EXPECT_EQ(DayCodes(sci.rows[1]), "T?" + Blanks(42));
  EXPECT_EQ(DayCodes(sci.rows[2]), std::string(44, 'A'));
  EXPECT_EQ(sci.totals[0], 45);
  EXPECT_EQ(sci.totals[2], 3);
  EXPECT_EQ(sci.otherEntries, 1);
}

// The rows and their counts are those of the attendance by class report over the same classes:
// every student line of the report, in its order, with the days of the row counted per code.
TEST_F(AttReportsRegister, RowsAreTheLinesOfTheByClassReport) {
  WriteFixtureSchool();
  const std::vector<std::string> classes = {"ENG101", "HIST110", "MATH201", "SCI150"};
  const std::vector<ClassRegister> registers = Read(classes);
  Select(classes);
  const std::vector<std::string> report = ReportLines(RunOnFile(ByClassOnSelected()));

  // The report's student lines: a name padded to 30, then the counts of A, AE and T.
  std::vector<std::string> fromReport;
  bool inRows = false;
  for (const std::string& line : report) {
    if (line.rfind("------------------------------ ", 0) == 0) {
      inRows = true;
    } else if (line.empty()) {
      inRows = false;
    } else if (inRows) {
      fromReport.push_back(line);
    }
  }
  std::vector<std::string> fromRegisters;
  for (const ClassRegister& r : registers) {
    std::array<int, 3> sums{};
    for (const RegisterRow& row : r.rows) {
      std::array<int, 3> counts{};
      for (const DayEntry& day : row.days)
        if (day.code >= 0) ++counts[static_cast<std::size_t>(day.code)];
      std::ostringstream line;
      line << PadRight(row.name.view(), 30);
      for (std::size_t i = 0; i < 3; ++i) {
        const std::string n = std::to_string(counts[i]);
        line << std::string(4 - n.size(), ' ') << n;
        sums[i] += counts[i];
      }
      fromRegisters.push_back(line.str());
    }
    for (std::size_t i = 0; i < 3; ++i)
      EXPECT_EQ(r.totals[i], sums[i]) << r.currentClass.classId.view();
  }
  EXPECT_EQ(fromRegisters, fromReport);
  EXPECT_EQ(fromReport.size(), 8u);
}

// Without an Attend table, as with more than 45 records in a class, the reports' message and
// no register.
TEST_F(AttReportsRegister, NoRegistersWhenTheReportsCannotRun) {
  WriteFixtureSchool();
  std::filesystem::remove("ATTEND.DB");
  EXPECT_TRUE(Read({"ENG101"}).empty());
  EXPECT_EQ(TheStatistics().lastMessage, "No attendance file was found.");

  TheStatistics().lastMessage.clear();
  FixtureRows students, attend;
  for (int i = 1; i <= 46; ++i) {
    students.push_back({"S" + std::to_string(i), "Name"});
    attend.push_back(AttendRow("ENG101", "S" + std::to_string(i), {"A"}));
  }
  WriteSchoolTable("Student", students);
  WriteSchoolTable("Attend", attend);
  EXPECT_TRUE(Read({"ENG101"}).empty());
  EXPECT_EQ(TheStatistics().lastMessage, "Error sorting");
}

}  // namespace
