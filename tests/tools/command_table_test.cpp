// school_tables' command table: every row is listed in the usage as the completion reads it,
// is reached by its name with the row's options and word count, and has its manual-page
// entry. A new command is a row and its handler; these tests hold it to the rest.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "tests/tools/tools_test_support.h"
#include "tools/school_tables_cli.h"

namespace {

// The manual page's spelling of a word: every '-' as "\-".
std::string ManWord(std::string_view word) {
  std::string escaped;
  for (const char c : word) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
  return escaped;
}

TEST(CommandTable, UsageListsEveryRowAsTheCompletionReadsIt) {
  const std::string usage = SchoolTablesUsage();
  std::size_t last = 0;
  std::set<std::string> rows;
  for (const ToolCommand& command : SchoolTablesCommands()) {
    const std::string firstLine(command.synopsis.substr(0, command.synopsis.find('\n')));
    const std::size_t at = usage.find("\n  " + std::string(command.name) + " " + firstLine + "\n");
    ASSERT_NE(at, std::string::npos) << command.name;
    EXPECT_GT(at, last) << command.name << " is not in the table's order";
    last = at;
    // The help under the synopsis, each line indented.
    std::string help;
    std::istringstream helpLines(command.help);
    for (std::string line; std::getline(helpLines, line);) help += "      " + line + "\n";
    EXPECT_GT(usage.find(help, at), at) << command.name;
    EXPECT_NE(usage.find(help, at), std::string::npos) << command.name;
    for (const OptionRule& option : command.options)
      EXPECT_NE(command.synopsis.find(option.name), std::string::npos)
          << command.name << " does not show " << option.name;
    rows.emplace(command.name);
  }
  // The completion offers as commands the usage lines of two blanks and a lower-case word.
  std::set<std::string> offered;
  std::istringstream lines(usage);
  const std::regex commandLine("  ([a-z][a-z-]*)( .*)?");
  std::smatch m;
  for (std::string line; std::getline(lines, line);)
    if (std::regex_match(line, m, commandLine)) offered.insert(m[1]);
  EXPECT_EQ(offered, rows);
}

TEST(CommandTable, EveryRowIsReachedWithItsOptionsAndWordCount) {
  TempFolder folder;
  for (const ToolCommand& command : SchoolTablesCommands()) {
    const std::string name(command.name);
    ProgramRun run = SchoolTables(folder, name + " --no-such-option");
    EXPECT_EQ(run.code, 2) << name;
    EXPECT_EQ(run.err.find("unknown command"), std::string::npos) << name << ": " << run.err;
    if (command.splitsWords) {
      EXPECT_EQ(run.err, "school_tables: unknown option --no-such-option\n") << name;
    }
    for (const OptionRule& option : command.options) {
      if (!option.takesValue) continue;
      run = SchoolTables(folder, name + " " + std::string(option.name));
      EXPECT_EQ(run.code, 2) << name;
      EXPECT_EQ(run.err, "school_tables: " + std::string(option.name) + " needs a value\n") << name;
    }
    if (command.wrongCount.empty()) continue;
    const std::string refusal = "school_tables: " + name + " " + std::string(command.wrongCount) +
                                ": school_tables " + name + " " + std::string(command.synopsis) +
                                "\n";
    std::string words;
    for (std::size_t i = 0; i < command.minWords; ++i) words += " w" + std::to_string(i);
    if (command.minWords > 0) {
      run = SchoolTables(folder, name + words.substr(0, words.rfind(' ')));
      EXPECT_EQ(run.code, 2) << name;
      EXPECT_EQ(run.err, refusal) << name;
    }
    if (command.maxWords != kAnyCount) {
      for (std::size_t i = command.minWords; i <= command.maxWords; ++i)
        words += " w" + std::to_string(i);
      run = SchoolTables(folder, name + words);
      EXPECT_EQ(run.code, 2) << name;
      EXPECT_EQ(run.err, refusal) << name;
    }
  }
  EXPECT_EQ(ListFolder(folder.path()), "");
}

TEST(CommandTable, EveryRowHasItsManualPageEntry) {
  const std::string page = ReadFile(SR_SCHOOL_TABLES_MAN_PAGE);
  ASSERT_FALSE(page.empty());
  for (const ToolCommand& command : SchoolTablesCommands()) {
    EXPECT_NE(page.find(".B school_tables " + ManWord(command.name)), std::string::npos)
        << command.name;
    for (const OptionRule& option : command.options)
      EXPECT_NE(page.find(ManWord(option.name)), std::string::npos)
          << command.name << " " << option.name;
  }
}

}  // namespace
