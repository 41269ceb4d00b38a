// A table that a report opens without asking whether it exists ends the program through
// EngineCheck, with exit code 0, when it is missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "dbreports/class_report.h"
#include "dbreports/student_report.h"
#include "dbreports/teacher_report.h"
#include "tests/dbreports/db_reports_fixture.h"

namespace {

using DbReportsMissingTableDeathTest = DbReportsTest;

TEST_F(DbReportsMissingTableDeathTest, EndsTheProgramWithExitCodeZero) {
  struct Case {
    const char* table;
    std::function<void()> run;
  };
  const Case cases[] = {
      {"TEACHER.DB", TeacherReport},
      {"CLASS.DB", ClassReport},
      {"GRADES.DB", StudentOnSelected()},
      {"STUDENT.DB", StudentOnSelected()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    WriteFixtureSchool();
    SelectClassIds({"ENG101"});
    std::filesystem::remove(c.table);
    EXPECT_EXIT(
        {
          ExitGuard::Disarm();
          c.run();
        },
        ::testing::ExitedWithCode(0), "");
  }
}

}  // namespace
