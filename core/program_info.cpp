#include "core/program_info.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

#include "base/control_escape.h"
#include "base/exit_codes.h"
#include "base/option_reader.h"
#include "base/version.h"

namespace {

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
               "       %*s [--to file|stdout|printer | --to pdf --output FILE]\n"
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
               info.name, info.name, static_cast<int>(std::strlen(info.name)), "", info.name,
               info.summary);
  if (!names.empty()) std::fprintf(out, "                     of all records: %s\n", names.c_str());
  if (!classNames.empty())
    std::fprintf(out, "                     of selected classes: %s\n", classNames.c_str());
  std::fprintf(out,
               "  --class ID         a class by its ID as stored (may be repeated)\n"
               "  --class-prefix TEXT\n"
               "                     every class whose ID begins with TEXT, in any letter case\n"
               "                     (may be repeated; at most 50 classes in all)\n"
               "  --to file          QJ.OUT in the current folder (the default)\n"
               "  --to stdout        the same bytes on standard output\n"
               "  --utf-8            with --to stdout: the same report in UTF-8 with LF line\n"
               "                     ends (for a terminal, a pager or mail)\n"
               "  --to printer       the printer of the stored settings\n"
               "  --to pdf --output FILE\n"
               "                     a PDF file with the printer's sheets\n"
               "  --help             this text\n"
               "  --version          the program's version\n"
               "\n"
               "Reports go to the screen, to a printer on LPT1-LPT3 (set LPT1 to a device, a\n"
               "file or \"|command\") or to the file QJ.OUT; see man %s.\n",
               info.name);
}

// A usage error: one line naming the program and the cause, and exit code 2.
ProgramOptions Fail(const ProgramInfo& info, std::FILE* err, const std::string& cause) {
  std::fprintf(err, "%s: %s (%s --help lists the options)\n", info.name,
               EscapeControlBytes(cause).c_str(), info.name);
  ProgramOptions answered;
  answered.kind = ProgramOptions::Kind::kAnswered;
  answered.exitCode = kExitUsageError;
  return answered;
}

std::optional<std::size_t> FindReport(const ProgramInfo& info, std::string_view name) {
  for (std::size_t i = 0; i < info.reportCount; ++i)
    if (name == info.reports[i].name) return i;
  return std::nullopt;
}

// The options of the report programs; the display switches and other words are the program's.
constexpr OptionSpec kOptions[] = {
    kFolderOption,
    {"--help"},
    {"--version"},
    {"--report", true, {}, true, "needs a report name"},
    {"--class", true, {}, false, "needs a class ID"},
    {"--class-prefix", true, {}, false, "needs the beginning of a class ID"},
    {"--to", true, {}, true, "needs file, stdout, printer or pdf"},
    {"--utf-8", false, {}, true},
    {"--output", true, {}, true, "needs a file name"},
};

std::optional<UnattendedOutput> OutputNamed(std::string_view name) {
  if (name == "file") return UnattendedOutput::kFile;
  if (name == "stdout") return UnattendedOutput::kStandardOutput;
  if (name == "printer") return UnattendedOutput::kPrinter;
  if (name == "pdf") return UnattendedOutput::kPdf;
  return std::nullopt;
}

}  // namespace

ProgramOptions ReadProgramOptions(int argc, char** argv, const ProgramInfo& info, std::FILE* out,
                                  std::FILE* err) {
  ProgramOptions options;
  UnattendedRequest& request = options.request;
  std::optional<std::string> reportName;
  bool toGiven = false, outputGiven = false, utf8Given = false;
  if (argc > 0) options.programArguments.push_back(argv[0]);
  const std::vector<std::string> words(argv + std::min(argc, 1), argv + argc);
  const auto fail = [&](const std::string& cause) { return Fail(info, err, cause); };

  OptionReader reader(words, kOptions);
  while (!reader.AtEnd()) {
    const OptionItem item = reader.Next();
    if (item.kind == OptionItem::Kind::kWord) {
      // "--" alone is no option of ours, and no word for the program either.
      if (item.word == "--") return fail("unknown option --");
      options.programArguments.push_back(argv[1 + item.index]);
      continue;
    }
    if (item.kind == OptionItem::Kind::kProblem) {
      const bool unknown = item.problem == OptionItem::Problem::kUnknown ||
                           item.problem == OptionItem::Problem::kUnwantedValue;
      return fail(unknown ? "unknown option " + item.word : item.message);
    }
    const std::string_view name = item.spec->name;
    const std::string& value = item.value;
    if (name == kFolderOption.name) {
      options.folder = value;
      options.folderOption = item.TypedBeforeValue();
    } else if (name == "--help") {
      PrintUsage(info, out);
      options.kind = ProgramOptions::Kind::kAnswered;
      return options;
    } else if (name == "--version") {
      std::fprintf(out, "%s %s\n", info.name, SR_VERSION);
      options.kind = ProgramOptions::Kind::kAnswered;
      return options;
    } else if (name == "--report") {
      reportName = value;
    } else if (name == "--class") {
      request.classIds.push_back(value);
    } else if (name == "--class-prefix") {
      request.prefixes.push_back(value);
    } else if (name == "--to") {
      const auto output = OutputNamed(value);
      if (!output) return fail("--to " + value + ": not file, stdout, printer or pdf");
      request.output = *output;
      toGiven = true;
    } else if (name == "--utf-8") {
      request.utf8 = true;
      utf8Given = true;
    } else {
      if (value.empty()) return fail("--output needs a file name");
      request.outputPath = value;
      outputGiven = true;
    }
  }

  const bool classOptions = !request.classIds.empty() || !request.prefixes.empty();
  if (!reportName) {
    if (classOptions || toGiven || outputGiven || utf8Given)
      return fail("--class, --class-prefix, --to, --output and --utf-8 go with --report");
    return options;
  }
  const auto report = FindReport(info, *reportName);
  if (!report) {
    std::string known;
    for (std::size_t i = 0; i < info.reportCount; ++i) {
      known += i == 0 ? "" : i + 1 == info.reportCount ? " or " : ", ";
      known += info.reports[i].name;
    }
    return fail("unknown report " + *reportName + ": the reports are " + known);
  }
  request.report = *report;
  const UnattendedReportName& named = info.reports[*report];
  if (named.takesClasses && !classOptions)
    return fail("the " + *reportName + " report needs --class or --class-prefix");
  if (!named.takesClasses && classOptions)
    return fail("the " + *reportName + " report takes no --class or --class-prefix");
  if (request.output == UnattendedOutput::kPdf && !outputGiven)
    return fail("--to pdf needs --output FILE");
  if (request.output != UnattendedOutput::kPdf && outputGiven)
    return fail("--output goes with --to pdf only");
  if (request.output != UnattendedOutput::kStandardOutput && utf8Given)
    return fail("--utf-8 goes with --to stdout only");
  options.kind = ProgramOptions::Kind::kUnattended;
  return options;
}
