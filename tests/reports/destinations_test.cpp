// The table of destinations: every row reaches the " Options " pull-down, the choices of a run
// without the screen and the help as it says, and the help and messages built from the table
// are the programs' own. An output says itself whether it has sheets.
#include "reports/destinations.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/program_options.h"
#include "tests/support/temp_dir.h"

namespace {

const UnattendedReportName kReports[] = {{"teachers", false}};

// The command line read as a report program reads it, over the table's destinations.
ParsedOptions Parse(std::vector<std::string> args) {
  const UnattendedDestinations& to = DestinationsWithoutScreen();
  const ProgramInfo info{"database_reports", "Reports.",     kReports, 1,
                         to.names.data(),    to.names.size()};
  return ParseProgramOptions(info, std::move(args));
}

std::string UsageError(const std::string& cause) {
  return "database_reports: " + cause + " (database_reports --help lists the options)\n";
}

TEST(ReportsDestinations, EveryRowReachesThePullDownTheCommandLineAndTheHelp) {
  const ReportsMenuItems options = OptionsMenuItems();
  const std::string help = Parse({"--help"}).out;
  const UnattendedDestinations& unattended = DestinationsWithoutScreen();
  int menuRows = 0;
  for (const Destination& d : Destinations()) {
    SCOPED_TRACE(d.name);
    // In the pull-down, at its row, with its help; choosing it makes it the destination.
    int found = 0;
    for (int i = 0; i < options.count; ++i) {
      const ReportsMenuItem& item = options.items[i];
      if (!d.menuLabel || item.label != std::string(d.menuLabel)) continue;
      ++found;
      EXPECT_TRUE(item.inPullDown);
      EXPECT_EQ(item.position, d.menuRow);
      EXPECT_EQ(item.hotkeyPos, d.hotkeyPos);
      EXPECT_STREQ(item.help, d.menuHelp);
      EXPECT_TRUE(ActOnOptionsItem(item.id));
      EXPECT_EQ(&ReportDestination(), &d);
    }
    EXPECT_EQ(found, d.menuLabel ? 1 : 0);
    if (d.menuLabel) ++menuRows;

    // After --to, with --output where it needs one, and in the help; refused when it is not
    // offered there.
    std::vector<std::string> args = {"--report", "teachers", "--to", d.name};
    if (d.needsOutputPath) args.insert(args.end(), {"--output", "r.pdf"});
    const ParsedOptions p = Parse(args);
    if (d.toHelp) {
      ASSERT_EQ(p.options.kind, ProgramOptions::Kind::kUnattended) << p.err;
      ASSERT_LT(p.options.request.destination, unattended.rows.size());
      EXPECT_EQ(unattended.rows[p.options.request.destination], &d);
      EXPECT_NE(help.find("  --to " + std::string(d.name)), std::string::npos);
      EXPECT_NE(help.find(d.toHelp), std::string::npos);
    } else {
      EXPECT_EQ(p.options.exitCode, 2);
      EXPECT_EQ(p.err.find("--to " + std::string(d.name) + ": not "), 18u) << p.err;
    }
    EXPECT_EQ(&DestinationNamed(d.name), &d);
  }
  ChooseReportDestination(DestinationNamed("screen"));

  // " Options ", the destinations' rows from 1, then Select your printer; the programs' own
  // items follow, each id used once.
  ASSERT_EQ(options.count, menuRows + 2);
  EXPECT_STREQ(options.items[0].label, " Options ");
  EXPECT_FALSE(options.items[0].inPullDown);
  EXPECT_FALSE(ActOnOptionsItem(options.items[0].id));
  std::set<MenuItemId> ids;
  for (int i = 1; i < options.count; ++i) {
    EXPECT_EQ(options.items[i].position, i);
    EXPECT_TRUE(ids.insert(options.items[i].id).second);
    EXPECT_LT(options.items[i].id, FirstProgramItemId());
  }
  EXPECT_STREQ(options.items[options.count - 1].label, "Select your printer");
  EXPECT_FALSE(ActOnOptionsItem(FirstProgramItemId()));
}

// Written from the rows: the default first, --utf-8 under the destination that takes it, the
// option that reaches the help's column on a line of its own.
TEST(ReportsDestinations, HelpAndMessagesOfTheTable) {
  const std::string help = Parse({"--help"}).out;
  // Under the program's name, which is 16 characters long.
  EXPECT_NE(help.find("\n" + std::string(7 + 16 + 1, ' ') +
                      "[--to file|stdout|printer | --to pdf --output FILE]\n"),
            std::string::npos)
      << help;
  EXPECT_NE(help.find("  --to file          QJ.OUT in the current folder (the default)\n"
                      "  --to stdout        the same bytes on standard output\n"
                      "  --utf-8            with --to stdout: the same report in UTF-8 with LF "
                      "line\n"
                      "                     ends (for a terminal, a pager or mail)\n"
                      "  --to printer       the printer of the stored settings\n"
                      "  --to pdf --output FILE\n"
                      "                     a PDF file with the printer's sheets\n"
                      "  --help             this text\n"),
            std::string::npos)
      << help;

  const struct {
    std::vector<std::string> args;
    std::string cause;
  } cases[] = {
      {{"--report", "teachers", "--to"}, "--to needs file, stdout, printer or pdf"},
      {{"--report", "teachers", "--to", "screen"}, "--to screen: not file, stdout, printer or pdf"},
      {{"--report", "teachers", "--to", "pdf"}, "--to pdf needs --output FILE"},
      {{"--report", "teachers", "--output", "r.pdf"}, "--output goes with --to pdf only"},
      {{"--report", "teachers", "--to", "printer", "--utf-8"},
       "--utf-8 goes with --to stdout only"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cause);
    const ParsedOptions p = Parse(c.args);
    EXPECT_EQ(p.options.exitCode, 2);
    EXPECT_EQ(p.err, UsageError(c.cause));
  }
  // Without --to, the first of them.
  const ParsedOptions p = Parse({"--report", "teachers"});
  EXPECT_EQ(DestinationsWithoutScreen().rows.at(p.options.request.destination),
            &DestinationNamed("file"));
}

// Page rules follow the output: QJ.OUT and standard output have no sheets, memory laid out as
// a PDF has the printer's.
class ReportsDestinationOutputs : public TempDirTest {};

TEST_F(ReportsDestinationOutputs, TheOutputSaysWhetherItHasSheets) {
  const struct {
    const char* name;
    bool sheets;
  } cases[] = {{"screen", false}, {"file", false}, {"stdout", false}, {"pdf", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Destination& d = DestinationNamed(c.name);
    std::unique_ptr<ReportOutput> output = d.open(d, DestinationRequest{"r.pdf", false});
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(output->HasSheets(), c.sheets);
  }
}

}  // namespace
