/*
 * Turns the command line into a ProgramOptions value, or answers it at once with usage text, a
 * version line or an error. ReadProgramOptions first takes the words in order, then checks how the
 * options fit together, since they may come in any order. The usage text, the error messages and
 * the checks read the same ProgramInfo tables, so a new report or destination in a table reaches
 * all three. Errors go through Fail, which returns the result for the caller to hand back.
 */
#include "core/program_info.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/control_escape.h"
#include "base/exit_codes.h"
#include "base/option_reader.h"
#include "base/version.h"

namespace {

// "a, b or c".
std::string JoinedWithOr(const std::vector<std::string>& words) {
  std::string joined;
  for (std::size_t i = 0; i < words.size(); ++i) {
    // The first-word test comes before the last-word test, so a single word, which is both, gets
    // no " or ".
    joined += i == 0 ? "" : i + 1 == words.size() ? " or " : ", ";
    joined += words[i];
  }
  return joined;
}

// The destinations' words after --to ("file, stdout, printer or pdf"); with asOption, the
// destinations for which keep(d) holds, each as "--to NAME" ("--to pdf").
template <typename Keep>
std::string DestinationWords(const ProgramInfo& info, bool asOption, Keep keep) {
  std::vector<std::string> words;
  for (std::size_t i = 0; i < info.destinationCount; ++i)
    if (keep(info.destinations[i]))
      words.push_back((asOption ? "--to " : "") + std::string(info.destinations[i].name));
  return JoinedWithOr(words);
}

std::string DestinationWords(const ProgramInfo& info) {
  return DestinationWords(info, false, [](const UnattendedDestinationName&) { return true; });
}

// The synopsis of --to: "[--to file|stdout|printer | --to pdf --output FILE]".
std::string ToSynopsis(const ProgramInfo& info) {
  // Destinations that need a path are gathered apart and put last, whatever their place in the
  // table: file, pdf, stdout gives "[--to file|stdout | --to pdf --output FILE]".
  std::string plain, withPath;
  for (std::size_t i = 0; i < info.destinationCount; ++i) {
    const UnattendedDestinationName& to = info.destinations[i];
    if (to.needsOutputPath) {
      withPath += std::string(" | --to ") + to.name + " --output FILE";
    } else {
      plain += (plain.empty() ? "" : "|") + std::string(to.name);
    }
  }
  return "[--to " + plain + withPath + "]";
}

// One option of the usage text: the option from column 3, its help from column 22 (on the
// next line when the option reaches that far), each further line of the help there too.
void PrintOptionHelp(std::FILE* out, const std::string& option, std::string_view help) {
  constexpr std::size_t kHelpColumn = 21;  // before the help, from the start of the line
  std::string text = "  " + option;
  // "  --to file" is 11 characters and gets 10 blanks. "  --to pdf --output FILE" is 24, so its
  // help starts on the next line. An option of exactly 21 goes there too, as no blank would be
  // left between the two.
  text += text.size() < kHelpColumn ? std::string(kHelpColumn - text.size(), ' ')
                                    : "\n" + std::string(kHelpColumn, ' ');
  for (std::size_t from = 0;;) {
    const std::size_t end = help.find('\n', from);
    text += help.substr(from, end == std::string_view::npos ? end : end - from);
    text += '\n';
    // A newline at the very end of the help closes the last line and does not start an empty one.
    if (end == std::string_view::npos || end + 1 == help.size()) break;
    text += std::string(kHelpColumn, ' ');
    from = end + 1;
  }
  std::fputs(text.c_str(), out);
}

void PrintUsage(const ProgramInfo& info, std::FILE* out) {
  std::string names;
  std::string classNames;
  for (std::size_t i = 0; i < info.reportCount; ++i) {
    // Reports are split by whether they take classes, each list keeping the table's order.
    std::string& list = info.reports[i].takesClasses ? classNames : names;
    if (!list.empty()) list += ", ";
    list += info.reports[i].name;
  }
  // The "%*s" with an empty string prints as many blanks as the program's name has characters, 16
  // for "database_reports". This puts the --to synopsis under the options of the lines above it.
  std::fprintf(out,
               "usage: %s [-C DIR] [/C | /M]\n"
               "       %s [-C DIR] --report NAME [--class ID]... [--class-prefix TEXT]...\n"
               "       %*s %s\n"
               "       %s --help | --version\n"
               "\n"
               "%s\n"
               "Run it in the folder that holds the school's tables, or name that folder.\n"
               "\n"
               "  -C DIR, --folder DIR\n"
               "                     runs on the school in DIR: tables, PRINTER.LIB, QJ.OUT and\n"
               "                     relative file names are taken there\n"
               "  /C                 colour attributes\n"
               "  /M                 monochrome attributes (also when NO_COLOR is set)\n"
               "  --report NAME      runs one report without the screen and ends\n",
               info.name, info.name, static_cast<int>(std::strlen(info.name)), "",
               ToSynopsis(info).c_str(), info.name, info.summary);
  if (!names.empty()) std::fprintf(out, "                     of all records: %s\n", names.c_str());
  if (!classNames.empty())
    std::fprintf(out, "                     of selected classes: %s\n", classNames.c_str());
  std::fprintf(out,
               "  --class ID         a class by its ID as stored (may be repeated)\n"
               "  --class-prefix TEXT\n"
               "                     every class whose ID begins with TEXT, in any letter case\n"
               "                     (may be repeated; at most 50 classes in all)\n");
  // The first entry is marked as the default because request.destination starts at index 0. The
  // --utf-8 help is printed under each destination that has a text for it.
  for (std::size_t i = 0; i < info.destinationCount; ++i) {
    const UnattendedDestinationName& to = info.destinations[i];
    PrintOptionHelp(out,
                    std::string("--to ") + to.name + (to.needsOutputPath ? " --output FILE" : ""),
                    std::string(to.help) + (i == 0 ? " (the default)" : ""));
    if (to.utf8Help)
      PrintOptionHelp(out, "--utf-8", std::string("with --to ") + to.name + ": " + to.utf8Help);
  }
  std::fprintf(out,
               "  --help             this text\n"
               "  --version          the program's version\n"
               "\n"
               "Reports go to the screen, to a printer on LPT1-LPT3 (set LPT1 to a device, a\n"
               "file or \"|command\") or to the file QJ.OUT; see man %s.\n",
               info.name);
}

// A usage error: one line naming the program and the cause, and exit code 2.
ProgramOptions Fail(const ProgramInfo& info, std::FILE* err, const std::string& cause) {
  // The cause can quote words from the command line, so its control bytes are escaped before they
  // reach the terminal.
  std::fprintf(err, "%s: %s (%s --help lists the options)\n", info.name,
               EscapeControlBytes(cause).c_str(), info.name);
  // Starts from a fresh value, so nothing read before the error reaches the caller.
  ProgramOptions answered;
  answered.kind = ProgramOptions::Kind::kAnswered;
  answered.exitCode = kExitUsageError;
  return answered;
}

// The name must match exactly, letter case included.
std::optional<std::size_t> FindReport(const ProgramInfo& info, std::string_view name) {
  for (std::size_t i = 0; i < info.reportCount; ++i)
    if (name == info.reports[i].name) return i;
  return std::nullopt;
}

std::optional<std::size_t> FindDestination(const ProgramInfo& info, std::string_view name) {
  for (std::size_t i = 0; i < info.destinationCount; ++i)
    if (name == info.destinations[i].name) return i;
  return std::nullopt;
}

}  // namespace

// Reading stops at the first problem, so one error is reported for each run. The result's kind
// stays kStartScreen unless an answer, an error or a complete --report request changes it.
ProgramOptions ReadProgramOptions(int argc, char** argv, const ProgramInfo& info, std::FILE* out,
                                  std::FILE* err) {
  // Index 0 is used when --to is absent, so an empty table would be read past its end.
  assert(info.destinationCount > 0 && "a run without the screen needs a destination");
  ProgramOptions options;
  UnattendedRequest& request = options.request;
  std::optional<std::string> reportName;
  // These record that an option was typed. The request alone cannot tell: a destination of 0 may
  // be the default or may have been asked for.
  bool toGiven = false, outputGiven = false, utf8Given = false;
  if (argc > 0) options.programArguments.push_back(argv[0]);
  // With argc 0 both ends of the range are argv, which gives an empty list.
  const std::vector<std::string> words(argv + std::min(argc, 1), argv + argc);
  const auto fail = [&](const std::string& cause) { return Fail(info, err, cause); };

  // The options of the report programs; the display switches and other words are the
  // program's. What --to takes comes from the destinations.
  const std::string toNeeds = "needs " + DestinationWords(info);
  const OptionRule rules[] = {
      kFolderOption,
      {"--help"},
      {"--version"},
      {"--report", true, {}, true, "needs a report name"},
      {"--class", true, {}, false, "needs a class ID"},
      {"--class-prefix", true, {}, false, "needs the beginning of a class ID"},
      {"--to", true, {}, true, toNeeds},
      {"--utf-8", false, {}, true},
      {"--output", true, {}, true, "needs a file name"},
  };
  OptionReader reader(words, rules);
  while (!reader.AtEnd()) {
    const OptionItem item = reader.Next();
    if (item.kind == OptionItem::Kind::kWord) {
      // "--" alone is no option of ours, and no word for the program either.
      if (item.word == "--") return fail("unknown option --");
      // The index counts from the word after the program's name, hence the 1: in "prog /C" the
      // word has index 0 and is argv[1]. The pointer stored is argv's own, so argv must outlive
      // the result.
      options.programArguments.push_back(argv[1 + item.index]);
      continue;
    }
    if (item.kind == OptionItem::Kind::kProblem) {
      // A value given to an option that takes none, as in "--help=x", is reported as an unknown
      // option; the other problems bring their own message.
      const bool unknown = item.problem == OptionItem::Problem::kUnknown ||
                           item.problem == OptionItem::Problem::kUnwantedValue;
      return fail(unknown ? "unknown option " + item.word : item.message);
    }
    const std::string_view name = item.rule->name;
    const std::string& value = item.value;
    if (name == kFolderOption.name) {
      options.folder = value;
      options.folderOption = item.TypedBeforeValue();
    } else if (name == "--help") {
      // Answers without reading further, so mistakes later on the line go unreported, while an
      // earlier one has already ended the run with an error. The exit code keeps its 0.
      PrintUsage(info, out);
      options.kind = ProgramOptions::Kind::kAnswered;
      return options;
    } else if (name == "--version") {
      std::fprintf(out, "%s %s\n", info.name, SR_VERSION);
      options.kind = ProgramOptions::Kind::kAnswered;
      return options;
    } else if (name == "--report") {
      // Only kept for now and looked up after the loop, so "--report nosuch --help" still prints
      // the usage text.
      reportName = value;
    } else if (name == "--class") {
      request.classIds.push_back(value);
    } else if (name == "--class-prefix") {
      request.prefixes.push_back(value);
    } else if (name == "--to") {
      const auto destination = FindDestination(info, value);
      // Checked at once, unlike the report name. With the destinations file and pdf, "--to tape"
      // gives "--to tape: not file or pdf".
      if (!destination) return fail("--to " + value + ": not " + DestinationWords(info));
      request.destination = *destination;
      toGiven = true;
    } else if (name == "--utf-8") {
      request.utf8 = true;
      utf8Given = true;
    } else {
      // This branch takes whatever rule is not named above, so a new entry in rules needs its own
      // branch before it. The test catches an empty value, as in "--output=".
      if (value.empty()) return fail("--output needs a file name");
      request.outputPath = value;
      outputGiven = true;
    }
  }

  // Without --report, any option that shapes a report is an error. Otherwise the menu starts, with
  // the folder and the program's words already filled in.
  const bool classOptions = !request.classIds.empty() || !request.prefixes.empty();
  if (!reportName) {
    if (classOptions || toGiven || outputGiven || utf8Given)
      return fail("--class, --class-prefix, --to, --output and --utf-8 go with --report");
    return options;
  }
  const auto report = FindReport(info, *reportName);
  if (!report) {
    std::vector<std::string> known;
    for (std::size_t i = 0; i < info.reportCount; ++i) known.emplace_back(info.reports[i].name);
    return fail("unknown report " + *reportName + ": the reports are " + JoinedWithOr(known));
  }
  request.report = *report;
  // Class options are checked both ways: a report that takes classes cannot run without a choice,
  // and one that covers all records refuses one.
  const UnattendedReportName& named = info.reports[*report];
  if (named.takesClasses && !classOptions)
    return fail("the " + *reportName + " report needs --class or --class-prefix");
  if (!named.takesClasses && classOptions)
    return fail("the " + *reportName + " report takes no --class or --class-prefix");
  // The default counts here as well: if the first destination needs no path, --report with
  // --output but no --to is refused, and the message names the destinations that take a path.
  const UnattendedDestinationName& to = info.destinations[request.destination];
  if (to.needsOutputPath && !outputGiven)
    return fail("--to " + std::string(to.name) + " needs --output FILE");
  if (!to.needsOutputPath && outputGiven)
    return fail(
        "--output goes with " +
        DestinationWords(info, true,
                         [](const UnattendedDestinationName& d) { return d.needsOutputPath; }) +
        " only");
  // A null utf8Help means that the destination refuses --utf-8, so the same pointer decides both
  // the help text and this check.
  if (!to.utf8Help && utf8Given)
    return fail(
        "--utf-8 goes with " +
        DestinationWords(info, true,
                         [](const UnattendedDestinationName& d) { return d.utf8Help != nullptr; }) +
        " only");
  // Set last, so a request marked kUnattended has passed the checks above and its indexes lie
  // within the tables.
  options.kind = ProgramOptions::Kind::kUnattended;
  return options;
}
