#include "tools/school_tables_cli.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "tools/demo_school.h"
#include "tools/school_tables_commands.h"
#include "tools/school_tables_pdf.h"

#if __has_include("tools/printer_lib_writer.h")
#include "tools/printer_lib_writer.h"
#define SR_SCHOOL_TABLES_PRINTER_LIB 1
#endif

namespace {

const char kUsage[] =
    "usage: school_tables COMMAND ARGUMENTS\n"
    "\n"
    "  demo DIR [--students N] [--classes N] [--seed N] [--replace]\n"
    "      writes a complete made-up school into DIR (made when missing): about 400\n"
    "      students and 30 classes unless told otherwise; the same seed gives the same\n"
    "      tables. Tables already in DIR are replaced only with --replace.\n"
    "  import TABLE FILE.csv [--replace]\n"
    "      makes TABLE in the current folder from a CSV file (UTF-8, the first row the\n"
    "      field names). The school's tables get their own layouts; any other table gets\n"
    "      text fields as wide as their longest value. An existing table is replaced\n"
    "      only with --replace.\n"
    "  export TABLE\n"
    "      writes TABLE as CSV (UTF-8, the first row the field names) on standard output.\n"
    "  info TABLE\n"
    "      shows TABLE's format, code page, records, key fields and fields.\n"
    "  pdf [FILE] [--output OUT.pdf] [--paper letter|a4] [--code-page N]\n"
    "      makes a report (FILE such as QJ.OUT, or standard input) into a PDF (OUT.pdf, or\n"
    "      standard output) laid out as a printer prints it: 66 lines a page, 80 columns\n"
    "      (longer lines cut), in DejaVu Sans Mono. LF or CR LF ends a line, a form feed\n"
    "      the page. Bytes are characters of code page N (default 437). Not drawn: other\n"
    "      control bytes and printer commands, that is ESC and the byte after it, with one\n"
    "      more after ESC ! - 3 A C J N Q R S U W a j k l p t w x or a blank, and after\n"
    "      ESC % & ( ) * all up to the first capital letter. An empty report makes no file.\n"
#ifdef SR_SCHOOL_TABLES_PRINTER_LIB
    "  printer-lib [DIR]\n"
    "      writes the printer definition library PRINTER.LIB into DIR (default .).\n"
#endif
    "\n"
    "TABLE is a table name as the programs use it (Student, AttCodes, ...), found in the\n"
    "current folder in any letter case with the extension .DB.\n";

void Report(std::FILE* err, const std::string& message) {
  std::fprintf(err, "school_tables: %s\n", message.c_str());
}

bool ReadWholeFile(const std::string& path, std::string& text, std::string& error) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  const bool failed = std::ferror(f) != 0;
  const int savedErrno = errno;
  std::fclose(f);
  if (failed) {
    error = "cannot read " + path + ": " + std::strerror(savedErrno);
    return false;
  }
  return true;
}

template <typename T>
bool ParseCount(std::string_view text, T low, T high, T& value) {
  T v{};
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || v < low || v > high)
    return false;
  value = v;
  return true;
}

// Splits the words after the command into positional words and the switches it knows.
bool SplitArguments(const std::vector<std::string>& words, std::vector<std::string>& positional,
                    const std::vector<std::string>& valued, const std::vector<std::string>& flags,
                    std::vector<std::pair<std::string, std::string>>& options, std::string& error) {
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    if (w.size() > 2 && w.compare(0, 2, "--") == 0) {
      bool known = false;
      for (const auto& v : valued)
        if (w == v) {
          if (i + 1 >= words.size()) {
            error = w + " needs a value";
            return false;
          }
          options.emplace_back(w, words[++i]);
          known = true;
        }
      for (const auto& f : flags)
        if (w == f) {
          options.emplace_back(w, "");
          known = true;
        }
      if (!known) {
        error = "unknown option " + w;
        return false;
      }
    } else {
      positional.push_back(w);
    }
  }
  return true;
}

int Demo(const std::vector<std::string>& words, std::FILE* out, std::FILE* err) {
  std::vector<std::string> positional;
  std::vector<std::pair<std::string, std::string>> options;
  std::string error;
  if (!SplitArguments(words, positional, {"--students", "--classes", "--seed"}, {"--replace"},
                      options, error)) {
    Report(err, error);
    return 2;
  }
  if (positional.size() != 1) {
    Report(err,
           "demo takes one folder: school_tables demo DIR [--students N] [--classes N] "
           "[--seed N] [--replace]");
    return 2;
  }
  DemoSchoolOptions demo;
  bool replace = false;
  for (const auto& [name, value] : options) {
    bool ok = true;
    if (name == "--students") {
      ok = ParseCount(value, 1, kDemoMaxStudents, demo.students);
      if (!ok)
        Report(err, "--students takes a number from 1 to " + std::to_string(kDemoMaxStudents) +
                        ", not \"" + value + "\"");
    } else if (name == "--classes") {
      ok = ParseCount(value, 1, kDemoMaxClasses, demo.classes);
      if (!ok)
        Report(err, "--classes takes a number from 1 to " + std::to_string(kDemoMaxClasses) +
                        ", not \"" + value + "\"");
    } else if (name == "--seed") {
      ok = ParseCount<std::uint64_t>(value, 0, UINT64_MAX, demo.seed);
      if (!ok) Report(err, "--seed takes a whole number from 0, not \"" + value + "\"");
    } else {
      replace = true;
    }
    if (!ok) return 2;
  }
  if (!WriteDemoSchool(positional[0], demo, replace, error)) {
    Report(err, error);
    return 1;
  }
  std::fprintf(out, "Wrote a school of %d students and %d classes into %s\n", demo.students,
               demo.classes, positional[0].c_str());
  return 0;
}

int Import(const std::vector<std::string>& words, std::FILE* out, std::FILE* err) {
  std::vector<std::string> positional;
  std::vector<std::pair<std::string, std::string>> options;
  std::string error;
  if (!SplitArguments(words, positional, {}, {"--replace"}, options, error)) {
    Report(err, error);
    return 2;
  }
  if (positional.size() != 2) {
    Report(err,
           "import takes a table and a file: school_tables import TABLE FILE.csv "
           "[--replace]");
    return 2;
  }
  std::string text;
  if (!ReadWholeFile(positional[1], text, error)) {
    Report(err, error);
    return 1;
  }
  ImportOutcome outcome;
  if (!ImportTable(".", positional[0], text, positional[1], !options.empty(), outcome, error)) {
    Report(err, error);
    return 1;
  }
  if (outcome.replaced > 0)
    Report(err, "note: " + std::to_string(outcome.replaced) +
                    " characters have no equivalent in code page 437 and were written as '?'");
  std::string path = outcome.path;
  if (path.compare(0, 2, "./") == 0) path.erase(0, 2);
  std::fprintf(out, "Wrote %s: %zu records\n", path.c_str(), outcome.records);
  return 0;
}

int TableCommand(const std::string& command, const std::vector<std::string>& words, std::FILE* out,
                 std::FILE* err) {
  if (words.size() != 1 || (words[0].size() > 2 && words[0].compare(0, 2, "--") == 0)) {
    Report(err, command + " takes one table: school_tables " + command + " TABLE");
    return 2;
  }
  std::string text, error;
  const bool ok = command == "export" ? ExportTable(".", words[0], text, error)
                                      : DescribeTable(".", words[0], text, error);
  if (!ok) {
    Report(err, error);
    return 1;
  }
  if (std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fflush(out) != 0) {
    Report(err, std::string("cannot write the output: ") + std::strerror(errno));
    return 1;
  }
  return 0;
}

}  // namespace

int RunSchoolTables(int argc, char** argv, std::FILE* out, std::FILE* err) {
  if (argc < 2) {
    std::fputs(kUsage, err);
    return 2;
  }
  const std::string command = argv[1];
  if (command == "--help" || command == "-h" || command == "help") {
    std::fputs(kUsage, out);
    return 0;
  }
  std::vector<std::string> words(argv + 2, argv + argc);
  if (command == "demo") return Demo(words, out, err);
  if (command == "import") return Import(words, out, err);
  if (command == "export" || command == "info") return TableCommand(command, words, out, err);
  if (command == "pdf") return PdfCommand(words, stdin, out, err);
#ifdef SR_SCHOOL_TABLES_PRINTER_LIB
  if (command == "printer-lib") return PrinterLibCommand(argc - 1, argv + 1);
#endif
  Report(err, "unknown command \"" + command + "\" (school_tables --help lists the commands)");
  return 2;
}
