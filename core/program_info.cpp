#include "core/program_info.h"

#include <cassert>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/control_escape.h"
#include "base/version.h"

namespace {

// "a, b or c".
std::string JoinedWithOr(const std::vector<std::string>& words) {
  std::string joined;
  for (std::size_t i = 0; i < words.size(); ++i) {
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
  text += text.size() < kHelpColumn ? std::string(kHelpColumn - text.size(), ' ')
                                    : "\n" + std::string(kHelpColumn, ' ');
  for (std::size_t from = 0;;) {
    const std::size_t end = help.find('\n', from);
    text += help.substr(from, end == std::string_view::npos ? end : end - from);
    text += '\n';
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
    std::string& list = info.reports[i].takesClasses ? classNames : names;
    if (!list.empty()) list += ", ";
    list += info.reports[i].name;
  }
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

// The parse of one run's arguments; Fail() prints a usage error and gives its exit code.
class OptionReader {
 public:
  OptionReader(int argc, char** argv, const ProgramInfo& info, std::FILE* err)
      : argc_(argc), argv_(argv), info_(info), err_(err) {}

  ProgramOptions Fail(const std::string& cause) {
    std::fprintf(err_, "%s: %s (%s --help lists the options)\n", info_.name,
                 EscapeControlBytes(cause).c_str(), info_.name);
    ProgramOptions answered;
    answered.kind = ProgramOptions::Kind::kAnswered;
    answered.exitCode = 2;
    return answered;
  }

  // The value of option name at argv[i] ("--name VALUE" or "--name=VALUE"); nullopt when arg
  // is not that option. missing is set when the option has no value.
  std::optional<std::string> Value(int& i, std::string_view name, bool& missing) {
    const std::string_view arg = argv_[i];
    if (arg == name) {
      if (i + 1 >= argc_) {
        missing = true;
        return std::string();
      }
      return std::string(argv_[++i]);
    }
    if (arg.size() > name.size() && arg.substr(0, name.size()) == name && arg[name.size()] == '=')
      return std::string(arg.substr(name.size() + 1));
    return std::nullopt;
  }

  std::optional<std::size_t> FindReport(std::string_view name) const {
    for (std::size_t i = 0; i < info_.reportCount; ++i)
      if (name == info_.reports[i].name) return i;
    return std::nullopt;
  }

  std::optional<std::size_t> FindDestination(std::string_view name) const {
    for (std::size_t i = 0; i < info_.destinationCount; ++i)
      if (name == info_.destinations[i].name) return i;
    return std::nullopt;
  }

 private:
  int argc_;
  char** argv_;
  const ProgramInfo& info_;
  std::FILE* err_;
};

}  // namespace

ProgramOptions ReadProgramOptions(int argc, char** argv, const ProgramInfo& info, std::FILE* out,
                                  std::FILE* err) {
  assert(info.destinationCount > 0 && "a run without the screen needs a destination");
  OptionReader reader(argc, argv, info, err);
  ProgramOptions options;
  UnattendedRequest& request = options.request;
  std::optional<std::string> reportName;
  bool toGiven = false, outputGiven = false, folderGiven = false, utf8Given = false;
  if (argc > 0) options.programArguments.push_back(argv[0]);

  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    bool missing = false;
    std::optional<std::string> folder;
    if (arg == "-C") {
      missing = i + 1 >= argc;
      folder = missing ? std::string() : std::string(argv[++i]);
    } else {
      folder = reader.Value(i, "--folder", missing);
    }
    if (folder) {
      if (missing || folder->empty())
        return reader.Fail(std::string(arg == "-C" ? "-C" : "--folder") + " needs a folder");
      if (folderGiven) return reader.Fail("--folder is given more than once");
      options.folder = *folder;
      options.folderOption = arg == "-C" ? "-C " : arg == "--folder" ? "--folder " : "--folder=";
      folderGiven = true;
      continue;
    }
    if (arg.substr(0, 2) != "--") {
      options.programArguments.push_back(argv[i]);
      continue;
    }
    if (arg == "--help") {
      PrintUsage(info, out);
      options.kind = ProgramOptions::Kind::kAnswered;
      return options;
    }
    if (arg == "--version") {
      std::fprintf(out, "%s %s\n", info.name, SR_VERSION);
      options.kind = ProgramOptions::Kind::kAnswered;
      return options;
    }
    if (auto v = reader.Value(i, "--report", missing)) {
      if (missing) return reader.Fail("--report needs a report name");
      if (reportName) return reader.Fail("--report is given more than once");
      reportName = *v;
    } else if (auto v = reader.Value(i, "--class", missing)) {
      if (missing) return reader.Fail("--class needs a class ID");
      request.classIds.push_back(*v);
    } else if (auto v = reader.Value(i, "--class-prefix", missing)) {
      if (missing) return reader.Fail("--class-prefix needs the beginning of a class ID");
      request.prefixes.push_back(*v);
    } else if (auto v = reader.Value(i, "--to", missing)) {
      if (missing) return reader.Fail("--to needs " + DestinationWords(info));
      if (toGiven) return reader.Fail("--to is given more than once");
      const auto destination = reader.FindDestination(*v);
      if (!destination) return reader.Fail("--to " + *v + ": not " + DestinationWords(info));
      request.destination = *destination;
      toGiven = true;
    } else if (arg == "--utf-8") {
      if (utf8Given) return reader.Fail("--utf-8 is given more than once");
      request.utf8 = true;
      utf8Given = true;
    } else if (auto v = reader.Value(i, "--output", missing)) {
      if (missing) return reader.Fail("--output needs a file name");
      if (outputGiven) return reader.Fail("--output is given more than once");
      if (v->empty()) return reader.Fail("--output needs a file name");
      request.outputPath = *v;
      outputGiven = true;
    } else {
      return reader.Fail("unknown option " + std::string(arg));
    }
  }

  const bool classOptions = !request.classIds.empty() || !request.prefixes.empty();
  if (!reportName) {
    if (classOptions || toGiven || outputGiven || utf8Given)
      return reader.Fail("--class, --class-prefix, --to, --output and --utf-8 go with --report");
    return options;
  }
  const auto report = reader.FindReport(*reportName);
  if (!report) {
    std::vector<std::string> known;
    for (std::size_t i = 0; i < info.reportCount; ++i) known.emplace_back(info.reports[i].name);
    return reader.Fail("unknown report " + *reportName + ": the reports are " +
                       JoinedWithOr(known));
  }
  request.report = *report;
  const UnattendedReportName& named = info.reports[*report];
  if (named.takesClasses && !classOptions)
    return reader.Fail("the " + *reportName + " report needs --class or --class-prefix");
  if (!named.takesClasses && classOptions)
    return reader.Fail("the " + *reportName + " report takes no --class or --class-prefix");
  const UnattendedDestinationName& to = info.destinations[request.destination];
  if (to.needsOutputPath && !outputGiven)
    return reader.Fail("--to " + std::string(to.name) + " needs --output FILE");
  if (!to.needsOutputPath && outputGiven)
    return reader.Fail(
        "--output goes with " +
        DestinationWords(info, true,
                         [](const UnattendedDestinationName& d) { return d.needsOutputPath; }) +
        " only");
  if (!to.utf8Help && utf8Given)
    return reader.Fail(
        "--utf-8 goes with " +
        DestinationWords(info, true,
                         [](const UnattendedDestinationName& d) { return d.utf8Help != nullptr; }) +
        " only");
  options.kind = ProgramOptions::Kind::kUnattended;
  return options;
}
