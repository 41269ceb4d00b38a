#include "core/program_info.h"

#include <cstring>
#include <optional>
#include <string_view>

#include "base/control_escape.h"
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

 private:
  int argc_;
  char** argv_;
  const ProgramInfo& info_;
  std::FILE* err_;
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
      if (missing) return reader.Fail("--to needs file, stdout, printer or pdf");
      if (toGiven) return reader.Fail("--to is given more than once");
      const auto output = OutputNamed(*v);
      if (!output) return reader.Fail("--to " + *v + ": not file, stdout, printer or pdf");
      request.output = *output;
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
    std::string known;
    for (std::size_t i = 0; i < info.reportCount; ++i) {
      known += i == 0 ? "" : i + 1 == info.reportCount ? " or " : ", ";
      known += info.reports[i].name;
    }
    return reader.Fail("unknown report " + *reportName + ": the reports are " + known);
  }
  request.report = *report;
  const UnattendedReportName& named = info.reports[*report];
  if (named.takesClasses && !classOptions)
    return reader.Fail("the " + *reportName + " report needs --class or --class-prefix");
  if (!named.takesClasses && classOptions)
    return reader.Fail("the " + *reportName + " report takes no --class or --class-prefix");
  if (request.output == UnattendedOutput::kPdf && !outputGiven)
    return reader.Fail("--to pdf needs --output FILE");
  if (request.output != UnattendedOutput::kPdf && outputGiven)
    return reader.Fail("--output goes with --to pdf only");
  if (request.output != UnattendedOutput::kStandardOutput && utf8Given)
    return reader.Fail("--utf-8 goes with --to stdout only");
  options.kind = ProgramOptions::Kind::kUnattended;
  return options;
}
