// The command line of the report programs: every accepted form of an unattended request, and
// every usage error with its line on standard error and exit code 2; --help and --version.
#include "core/program_info.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/program_options.h"

namespace {

// The flag tells whether a report works on selected classes. Where it is true, a request without
// --class or --class-prefix is a usage error; where it is false, a request with either one is. The
// tests know a report by its position here, so roster is 3, and the unknown-report message lists
// the names in this order.
const UnattendedReportName kReports[] = {
    {"teachers", false}, {"classes", false}, {"students", true}, {"roster", true}};
// The destinations as the report programs give them, in their order.
const UnattendedDestinationName kDestinations[] = {
    {"file", "QJ.OUT in the current folder", false, nullptr},
    {"stdout", "the same bytes on standard output", false,
     "the same report in UTF-8 with LF line\nends (for a terminal, a pager or mail)"},
    {"printer", "the printer of the stored settings", false, nullptr},
    {"pdf", "a PDF file with the printer's sheets", true, nullptr},
};
// Positions in kDestinations, to be kept in step with it: the parsed request gives its destination
// as an index, not as a name.
enum : std::size_t { kFile, kStandardOutput, kPrinter, kPdf };
// The two 4s are the lengths of the arrays above and must change with them. The name given first
// begins each error line and the version line that the tests expect.
const ProgramInfo kInfo{"database_reports", "Reports.", kReports, 4, kDestinations, 4};

using Parsed = ParsedOptions;

// The words are given without the program name, which still comes back as the first of the words
// left over. Taking them by value lets the constant cases be passed again and again while the copy
// is moved on.
Parsed Parse(std::vector<std::string> args) {
  return ParseProgramOptions(kInfo, std::move(args));
}

using Kind = ProgramOptions::Kind;

// Covers both spellings of a value ("--report teachers" and "--report=classes"), options in either
// order, and words such as /M and extra that do not hinder a report run.
TEST(ProgramOptions, GoodRequests) {
  struct Case {
    std::vector<std::string> args;
    std::size_t report;
    // Both lists keep the order and the exact text given: " al " keeps its spaces.
    // "--class-prefix=" gives one empty prefix, not an empty list, and that is enough of a
    // selection for the students report.
    std::vector<std::string> ids, prefixes;
    // A case without --to expects kFile, the first destination.
    std::size_t destination;
    std::string path;
  };
  const Case cases[] = {
      {{"--report", "teachers"}, 0, {}, {}, kFile, ""},
      {{"/M", "--report=classes", "extra"}, 1, {}, {}, kFile, ""},
      {{"--report", "roster", "--class", "ALG1-01", "--class=ART-01", "--class-prefix", " al "},
       3,
       {"ALG1-01", "ART-01"},
       {" al "},
       kFile,
       ""},
      {{"--report", "students", "--class-prefix=", "--to", "stdout"},
       2,
       {},
       {""},
       kStandardOutput,
       ""},
      {{"--to=printer", "--report", "teachers"}, 0, {}, {}, kPrinter, ""},
      {{"--report", "roster", "--class", "X", "--to", "pdf", "--output", "r.pdf"},
       3,
       {"X"},
       {},
       kPdf,
       "r.pdf"},
      {{"--report", "teachers", "--to", "file"}, 0, {}, {}, kFile, ""},
  };
  for (const Case& c : cases) {
    // The second word usually tells the cases apart better, since the first is mostly --report.
    SCOPED_TRACE(c.args.size() > 1 ? c.args[1] : c.args[0]);
    const Parsed p = Parse(c.args);
    // A refused command line has no request worth comparing, so the test stops here, leaving the
    // later cases unrun, and shows the error line.
    ASSERT_EQ(p.options.kind, Kind::kUnattended) << p.err;
    EXPECT_EQ(p.err, "");
    EXPECT_EQ(p.out, "");
    const UnattendedRequest& r = p.options.request;
    EXPECT_EQ(r.report, c.report);
    EXPECT_EQ(r.classIds, c.ids);
    EXPECT_EQ(r.prefixes, c.prefixes);
    EXPECT_EQ(r.destination, c.destination);
    EXPECT_EQ(r.outputPath, c.path);
  }
}

// Some cases fix finer rules. --utf-8 before "--to pdf" is still refused for its destination. -C
// and --folder count as one option, so "-C a --folder=b" is a repeat, as is giving the same folder
// twice; the repeat is reported as --folder, but a missing value under the spelling used.
TEST(ProgramOptions, UsageErrorsNameTheirCauseAndGiveTwo) {
  struct Case {
    std::vector<std::string> args;
    // Only the middle of the error line; the program name before it and the hint after it are
    // added in the comparison.
    std::string cause;
  };
  const Case cases[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"--report", "roster", "--class", "A", "--colour"}, "unknown option --colour"},
      {{"--report", "grades"},
       "unknown report grades: the reports are teachers, classes, students or roster"},
      {{"--report"}, "--report needs a report name"},
      {{"--report", "teachers", "--report", "classes"}, "--report is given more than once"},
      {{"--report", "roster"}, "the roster report needs --class or --class-prefix"},
      {{"--report", "students", "--to", "stdout"},
       "the students report needs --class or --class-prefix"},
      {{"--report", "teachers", "--class", "A"},
       "the teachers report takes no --class or --class-prefix"},
      {{"--report", "classes", "--class-prefix", "A"},
       "the classes report takes no --class or --class-prefix"},
      {{"--report", "roster", "--class"}, "--class needs a class ID"},
      {{"--report", "roster", "--class-prefix"},
       "--class-prefix needs the beginning of a class ID"},
      {{"--report", "teachers", "--to"}, "--to needs file, stdout, printer or pdf"},
      {{"--report", "teachers", "--to", "screen"}, "--to screen: not file, stdout, printer or pdf"},
      {{"--report", "teachers", "--to", "file", "--to", "stdout"}, "--to is given more than once"},
      {{"--report", "teachers", "--to", "pdf"}, "--to pdf needs --output FILE"},
      {{"--report", "teachers", "--output", "r.pdf"}, "--output goes with --to pdf only"},
      {{"--report", "teachers", "--to", "stdout", "--output", "r.pdf"},
       "--output goes with --to pdf only"},
      {{"--report", "teachers", "--to", "pdf", "--output", ""}, "--output needs a file name"},
      {{"--class", "A"}, "--class, --class-prefix, --to, --output and --utf-8 go with --report"},
      {{"--to", "stdout"}, "--class, --class-prefix, --to, --output and --utf-8 go with --report"},
      {{"--utf-8"}, "--class, --class-prefix, --to, --output and --utf-8 go with --report"},
      {{"--report", "teachers", "--utf-8"}, "--utf-8 goes with --to stdout only"},
      {{"--report", "teachers", "--to", "printer", "--utf-8"},
       "--utf-8 goes with --to stdout only"},
      {{"--report", "teachers", "--utf-8", "--to", "pdf", "--output", "r.pdf"},
       "--utf-8 goes with --to stdout only"},
      {{"--report", "teachers", "--to", "stdout", "--utf-8", "--utf-8"},
       "--utf-8 is given more than once"},
      {{"--report", "teachers", "--to", "stdout", "--utf-8=yes"}, "unknown option --utf-8=yes"},
      {{"-C"}, "-C needs a folder"},
      {{"--report", "teachers", "--folder"}, "--folder needs a folder"},
      {{"--folder="}, "--folder needs a folder"},
      {{"-C", "a", "--folder=b"}, "--folder is given more than once"},
      {{"-C", "a", "--report", "teachers", "-C", "a"}, "--folder is given more than once"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cause);
    const Parsed p = Parse(c.args);
    EXPECT_EQ(p.options.kind, Kind::kAnswered);
    EXPECT_EQ(p.options.exitCode, 2);
    // Standard output may be redirected to receive the report, so an error must leave nothing
    // there.
    EXPECT_EQ(p.out, "");
    // The whole text is compared, so a second message or a missing line end fails too.
    EXPECT_EQ(p.err,
              "database_reports: " + c.cause + " (database_reports --help lists the options)\n");
  }
}

TEST(ProgramOptions, HelpAndVersionAnswerOnStandardOutput) {
  Parsed p = Parse({"--help"});
  EXPECT_EQ(p.options.kind, Kind::kAnswered);
  EXPECT_EQ(p.options.exitCode, 0);
  EXPECT_EQ(p.err, "");
  EXPECT_NE(p.out.find("usage: database_reports [-C DIR] [/C | /M]"), std::string::npos);
  EXPECT_NE(p.out.find("-C DIR, --folder DIR"), std::string::npos);
  // The help sorts the reports by their flag in kReports: the two with false stand here, the two
  // with true on the next line.
  EXPECT_NE(p.out.find("of all records: teachers, classes"), std::string::npos);
  EXPECT_NE(p.out.find("of selected classes: students, roster"), std::string::npos);
  EXPECT_NE(p.out.find("--to pdf --output FILE"), std::string::npos);

  // --version is answered before --bogus is reached, so the unknown option after it does no harm.
  p = Parse({"/C", "--version", "--bogus"});
  EXPECT_EQ(p.options.kind, Kind::kAnswered);
  EXPECT_EQ(p.options.exitCode, 0);
  // Searching backwards from position 0 can match only at the very start, so this checks how the
  // line begins and leaves the version itself open.
  EXPECT_EQ(p.out.rfind("database_reports ", 0), 0u);

  // The options are read in order: an error before --help is the answer.
  p = Parse({"--bogus", "--help"});
  EXPECT_EQ(p.options.exitCode, 2);
  EXPECT_EQ(p.out, "");
}

// -C DIR, --folder DIR and --folder=DIR name the school's folder for the menu and for a
// report run alike; they and their value are taken out of the words left to the program, so
// that a folder named like a display switch ("/Media/school") is no switch.
TEST(ProgramOptions, FolderForEveryRun) {
  struct Case {
    std::vector<std::string> args;
    Kind kind;
    // Stays empty when no folder option is given, as in the last case.
    std::string folder;
    std::vector<std::string> left;  // the words left to the program after its name
  };
  // "--folder=-C" shows that a value is taken as it stands, even when it looks like an option. In
  // the case before it, /C and /m on either side of the folder option stay, in their order.
  const Case cases[] = {
      {{"-C", "/srv/school"}, Kind::kStartScreen, "/srv/school", {}},
      {{"/C", "--folder", "/Media/school", "/m"},
       Kind::kStartScreen,
       "/Media/school",
       {"/C", "/m"}},
      {{"--folder=-C"}, Kind::kStartScreen, "-C", {}},
      {{"--report", "teachers", "-C", "../other school"}, Kind::kUnattended, "../other school", {}},
      {{"/M", "word"}, Kind::kStartScreen, "", {"/M", "word"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const Parsed p = Parse(c.args);
    EXPECT_EQ(p.options.kind, c.kind) << p.err;
    EXPECT_EQ(p.out + p.err, "");
    EXPECT_EQ(p.options.folder, c.folder);
    std::vector<std::string> left = c.left;
    // The words left over begin with the program name, which the cases omit.
    left.insert(left.begin(), "database_reports");
    EXPECT_EQ(p.left, left);
  }
}

// The word -x passes here, though an unknown word with two dashes, such as --bogus, is a usage
// error.
TEST(ProgramOptions, WithoutOptionsTheScreenStarts) {
  // The first list names its type because bare braces would give the compiler nothing to deduce
  // the element type from.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"/C"}, {"/m", "word", "-x"}}) {
    const Parsed p = Parse(args);
    EXPECT_EQ(p.options.kind, Kind::kStartScreen);
    EXPECT_EQ(p.out + p.err, "");
  }
}

}  // namespace
