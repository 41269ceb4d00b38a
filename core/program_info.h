// What a report program reads on its command line before anything else: --help (a short usage
// text), --version (the program's name and the suite's version), the folder of the school to
// run on (--folder DIR or -C DIR), and the request of a run without the screen (--report NAME
// with its classes and its output). The display switches (/C, /M) and other words not
// starting with "--" are left to the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// A report that runs without the screen, by the name it is asked for.
struct UnattendedReportName {
  const char* name;   // "roster"
  bool takesClasses;  // needs --class or --class-prefix; the others take neither
};

// A destination that a report run without the screen may go to, by its word after --to; the
// usage text and the messages are built from these, in their order.
struct UnattendedDestinationName {
  const char* name;      // "pdf"
  const char* help;      // "a PDF file with the printer's sheets" (lines end with '\n')
  bool needsOutputPath;  // takes --output FILE, and cannot go without it; the others refuse it
  // What --utf-8 makes of it ("the same report in UTF-8 ..."); null when it refuses --utf-8.
  const char* utf8Help;
};

struct ProgramInfo {
  const char* name;     // "database_reports"
  const char* summary;  // one line on what the program does
  const UnattendedReportName* reports;
  std::size_t reportCount;
  const UnattendedDestinationName* destinations;  // the first is the default
  std::size_t destinationCount;
};

struct UnattendedRequest {
  std::size_t report = 0;             // index into ProgramInfo::reports
  std::vector<std::string> classIds;  // --class, exact IDs as stored
  std::vector<std::string> prefixes;  // --class-prefix, as typed
  std::size_t destination = 0;        // --to: index into ProgramInfo::destinations
  std::string outputPath;             // --output, with a destination that needs it only
  // --utf-8, with a destination that takes it only (standard output): the report's text in
  // UTF-8 with LF line ends, for a terminal, a pager or mail, rather than the school's code
  // page with CR LF.
  bool utf8 = false;
};

struct ProgramOptions {
  enum class Kind : std::uint8_t {
    kStartScreen,  // no option of ours: the menu on the screen
    kAnswered,     // --help, --version or a usage error: end with exitCode
    kUnattended,   // run request's report and end
  };
  Kind kind = Kind::kStartScreen;
  int exitCode = 0;  // kAnswered: 0 after --help or --version, 2 after a usage error
  UnattendedRequest request;
  std::string folder;  // --folder or -C: the school's folder; empty for the current one
  // The option as typed before the folder ("-C ", "--folder " or "--folder="), for messages.
  std::string folderOption;
  // argv[0] and the words left to the program (the display switches among them): argv without
  // the folder option and its value, which could look like a switch ("/Media/school").
  std::vector<char*> programArguments;
};

// Reads the arguments in order. --help and --version print their answer on out as soon as
// they are met. A usage error (an unknown option or report, a missing or surplus value, class
// options the report does not take or lacks, --output without a destination that needs it or
// the reverse, --utf-8 without a destination that takes it) is one
// line on err naming the program and the cause. Options take their value as the next
// argument or after "="; -C takes the next argument.
ProgramOptions ReadProgramOptions(int argc, char** argv, const ProgramInfo& info, std::FILE* out,
                                  std::FILE* err);
