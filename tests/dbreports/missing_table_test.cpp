// A table that a report opens without asking whether it exists ends the program through
// EngineCheck, with exit code 0, when it is missing.
#include <gtest/gtest.h>

#include <filesystem>

#include "dbreports/class_report.h"
#include "dbreports/student_report.h"
#include "dbreports/teacher_report.h"
#include "output/report_frame.h"
#include "tests/dbreports/db_reports_fixture.h"

namespace {

void StudentForSelected() {
  RunReport(StudentReportForSelected);
}

using DbReportsMissingTableDeathTest = DbReportsTest;

TEST_F(DbReportsMissingTableDeathTest, EndsTheProgramWithExitCodeZero) {
  struct Case {
    const char* table;
    void (*run)();
  };
  const Case cases[] = {
      {"TEACHER.DB", TeacherReport},
      {"CLASS.DB", ClassReport},
      {"GRADES.DB", StudentForSelected},
      {"STUDENT.DB", StudentForSelected},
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
