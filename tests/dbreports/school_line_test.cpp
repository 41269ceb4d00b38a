// The school line of the four report headers: left out with the year when the school name is
// empty, written without the year when only the year is empty.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "dbreports/class_report.h"
#include "dbreports/roster_report.h"
#include "dbreports/student_report.h"
#include "dbreports/teacher_report.h"
#include "tests/dbreports/db_reports_fixture.h"
#include "tests/support/file_compare.h"

namespace {

using DbReportsSchoolLineTest = DbReportsTest;

// Runs the teacher, class, student and roster reports twice each, once without a school name and
// once without a year, and compares how the file output begins. Each case pairs a run with its
// expected header. The tables and the selected class are set up once, and only the school's name
// and year change between cases.
TEST_F(DbReportsSchoolLineTest, EmptySchoolNameDropsTheSchoolLineAndEmptyYearDropsTheYear) {
  const std::string teacherHeading =
      Cols({{9, "Name and I.D."}, {44, "Address"}, {67, "Telephone"}});
  // Groups of 30, 30 and 14 dashes, two blanks apart, start at columns 1, 33 and 65.
  const char* const teacherDashes =
      "------------------------------  ------------------------------  --------------";
  const char* const classHeading =
      " Class I.D.        Subject and Schedule       Teacher and Location";
  const char* const classDashes =
      "------------  ------------------------------  ------------------------------";
  const char* const studentHeading =
      "I.D. and Phone         Name and Address         Parent/Guardian Name and Phone";
  const char* const studentDashes =
      "--------------  ------------------------------  ------------------------------";
  const std::string rosterClassLine = Cols({{1, "Teacher:  Adams, Mary"}, {46, "Class:  ENG101"}});
  const std::string rosterSubjectLine =
      Cols({{1, "Subject:  English I"}, {43, "Schedule:  MWF 9:00"}});

  struct Case {
    // Used only in the failure trace; run decides which report is produced.
    const char* report;
    std::function<void()> run;
    std::string name, year;
    std::string header;  // how the output begins
  };
  // Without a name, the teacher, class and student headers also lose the two blank lines under the
  // school line, so their headings follow the title's own two. The roster has no blank lines
  // there, so only the line itself goes. With a name but no year, an empty piece stands in the
  // year's column: 49 for teacher and student, 47 for class and roster.
  const Case cases[] = {
      {"teacher", TeacherReport, "", "1990-91",
       CrLfLines({"Teacher Information Report            (As of 03/05/1991)", "", "",
                  teacherHeading, teacherDashes, ""})},
      {"teacher", TeacherReport, "Lincoln High School", "",
       CrLfLines({"Teacher Information Report            (As of 03/05/1991)", "", "",
                  Cols({{1, "School:  Lincoln High School"}, {49, ""}}), "", "", teacherHeading,
                  teacherDashes, ""})},
      {"class", ClassReport, "", "1990-91",
       CrLfLines({"Class Information Report              (As of 03/05/1991)", "", "", classHeading,
                  classDashes, ""})},
      {"class", ClassReport, "Lincoln High School", "",
       CrLfLines({"Class Information Report              (As of 03/05/1991)", "", "",
                  Cols({{1, "School:  Lincoln High School"}, {47, ""}}), "", "", classHeading,
                  classDashes, ""})},
      {"student", StudentOnSelected(), "", "1990-91",
       CrLfLines({"Student Information Report            (As of 03/05/1991)", "", "",
                  studentHeading, studentDashes, ""})},
      {"student", StudentOnSelected(), "Lincoln High School", "",
       CrLfLines({"Student Information Report            (As of 03/05/1991)", "", "",
                  Cols({{1, "School:  Lincoln High School"}, {49, ""}}), "", "", studentHeading,
                  studentDashes, ""})},
      {"roster", RosterOnSelected(), "", "1990-91",
       CrLfLines({"Student Roster for Current Grading Period    (As of 03/05/1991)", "", "",
                  rosterClassLine, rosterSubjectLine, "", "", kGrid})},
      {"roster", RosterOnSelected(), "Lincoln High School", "",
       CrLfLines({"Student Roster for Current Grading Period    (As of 03/05/1991)", "", "",
                  Cols({{1, "School :  Lincoln High School"}, {47, ""}}), rosterClassLine,
                  rosterSubjectLine, "", "", kGrid})},
  };
  // Stays ahead of the loop so that SetSchool has the last word on name and year in each case.
  WriteFixtureSchool();
  SelectClassIds({"ENG101"});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.report) + " with school \"" + c.name + "\" and year \"" + c.year +
                 "\"");
    SetSchool(c.name, c.year);
    const std::string out = RunOnFile(c.run);
    // Cutting from position 0 is valid for short output too: an empty report yields an empty
    // string, which differs from the header and fails the case.
    EXPECT_TRUE(SameText(out.substr(0, c.header.size()), c.header));
  }
}

}  // namespace
