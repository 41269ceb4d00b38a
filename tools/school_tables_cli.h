// The school_tables command line: parses the arguments, runs one command over the current
// folder, reports on out and err, and gives the exit code (0 success, 1 failure, 2 a command
// line that cannot be understood).
//
// Its commands are one table: each row names the command, its synopsis and help for the
// usage text (from which the bash completion also takes the commands and their options), the
// options it takes and the count of its other words, and its handler. The dispatch reads the
// row's options with the one option reader (base/option_reader.h) and refuses a wrong count
// of words before the handler runs, so a handler starts from its parsed words.
#pragma once

#include <cstddef>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/option_reader.h"

int RunSchoolTables(int argc, char** argv, std::FILE* out, std::FILE* err);

// What a handler is given: the command's words that are not options and its options in the
// order given (for a command that reads its own words, every word in words), and the streams.
struct CommandCall : SplitWords {
  std::FILE* in = nullptr;
  std::FILE* out = nullptr;
  std::FILE* err = nullptr;
};

struct ToolCommand {
  std::string_view name;      // "import"
  std::string_view synopsis;  // after the name in the usage; a second line starts with blanks
  std::string help;           // the lines under the synopsis, without their indent
  std::vector<OptionRule> options;
  // The dispatch reads the options and counts the words; false: the handler reads every word
  // itself, in order (its messages say which word is wrong where it stands).
  bool splitsWords = true;
  std::size_t minWords = 0, maxWords = 0;  // the words besides the options; kAnyCount: no limit
  // When the count is wrong: "takes one table", said as "COMMAND takes one table: school_tables
  // COMMAND SYNOPSIS"; empty when the handler checks the count itself.
  std::string_view wrongCount;
  int (*handler)(const CommandCall& call);
};

inline constexpr std::size_t kAnyCount = static_cast<std::size_t>(-1);

// The commands in the order the usage lists them.
std::span<const ToolCommand> SchoolTablesCommands();

// The usage text --help writes, built from the table.
std::string SchoolTablesUsage();
