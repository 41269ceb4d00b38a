#include "tools/school_tables_cli.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/version.h"
#include "engine/code_page.h"
#include "tools/demo_school.h"
#include "tools/school_tables_check.h"
#include "tools/school_tables_commands.h"
#include "tools/school_tables_files.h"
#include "tools/school_tables_pdf.h"

#if __has_include("tools/printer_lib_writer.h")
#include "tools/printer_lib_writer.h"
#define SR_SCHOOL_TABLES_PRINTER_LIB 1
#endif

namespace {

std::string Usage() {
  return std::string() +
         "usage: school_tables COMMAND ARGUMENTS\n"
         "       school_tables --help | --version\n"
         "\n"
         "  demo DIR [--students N] [--classes N] [--seed N] [--code-page N] [--replace]\n"
         "      writes a complete made-up school into DIR (made when missing): 400 students\n"
         "      (1 to " +
         std::to_string(kDemoMaxStudents) + ") and 30 classes (1 to " +
         std::to_string(kDemoMaxClasses) +
         ") unless told otherwise; the same\n"
         "      seed gives the same tables. With --code-page N the tables are in code page N\n"
         "      and the names in its letters (Cyrillic, Central or Western European). Tables\n"
         "      already in DIR are replaced only with --replace.\n"
         "  import TABLE FILE.csv [--replace] [--code-page N]\n"
         "      makes TABLE in the current folder from a CSV file (UTF-8, the first row the\n"
         "      field names). A school table gets its own layout, the columns matched to its\n"
         "      fields by name in any order and letter case (the key fields are needed, the\n"
         "      others may be left out); any other table gets text fields as wide as their\n"
         "      longest value. Texts are written in code page 437, or N. An existing table\n"
         "      is replaced only with --replace.\n"
         "  export TABLE [--code-page N]\n"
         "      writes TABLE as CSV (UTF-8, the first row the field names) on standard output,\n"
         "      every field: BCD as a decimal number, memos as text from the table's .MB\n"
         "      file, binary, OLE, graphic (the picture alone) and bytes fields in base64.\n"
         "      A value that cannot be read is left empty, its field named on standard\n"
         "      error, and the exit status is 3.\n"
         "  info TABLE [--code-page N]\n"
         "      shows TABLE's format, code page, records, key fields and fields.\n"
         "  check [TABLE...]\n"
         "      checks the structure of each TABLE, or of every table in the current folder:\n"
         "      the header, every block and its links, the record counts, the key order, the\n"
         "      memo file's blocks and every value that refers to them. One line for each\n"
         "      problem, naming the table file and the place; one line for a sound table.\n"
         "  pdf [FILE] [--output OUT.pdf] [--paper letter|a4] [--code-page N]\n"
         "      makes a report (FILE such as QJ.OUT, or standard input) into a PDF (OUT.pdf, or\n"
         "      standard output) laid out as a printer prints it: 66 lines a page, 80 columns\n"
         "      (longer lines cut), in DejaVu Sans Mono. LF or CR LF ends a line, a form feed\n"
         "      the page. Bytes are characters of code page N (default 437). Not drawn: other\n"
         "      control bytes and printer commands, that is ESC and the byte after it, with one\n"
         "      more after ESC ! - 3 A C J N Q R S U W a j k l p t w x or a blank, and after\n"
         "      ESC % & ( ) * all up to the first capital letter. An empty report makes no file.\n"
#ifdef SR_SCHOOL_TABLES_PRINTER_LIB
         "  printer-lib [DIR] [--replace]\n"
         "      writes the printer definition library PRINTER.LIB into DIR (default .); one\n"
         "      already there is replaced only with --replace.\n"
#endif
         "\n"
         "TABLE is a table name as the programs use it (Student, AttCodes, ...), found in the\n"
         "current folder in any letter case with the extension .DB. --code-page N takes the\n"
         "table's texts in code page N (437, 850, 866, 1251, 1252, ...) whatever its header\n"
         "says. Options take their value as --name VALUE or --name=VALUE.\n"
         "\n"
         "Exit status: 0 done, 1 failed (nothing changed) or a table damaged (check), 2 usage\n"
         "error, 3 export incomplete.\n";
}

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

// Splits the words after the command into positional words and the switches it knows; a
// valued option takes its value from the next word or after '='.
bool SplitArguments(const std::vector<std::string>& words, std::vector<std::string>& positional,
                    const std::vector<std::string>& valued, const std::vector<std::string>& flags,
                    std::vector<std::pair<std::string, std::string>>& options, std::string& error) {
  auto listed = [](const std::vector<std::string>& names, const std::string& name) {
    for (const auto& n : names)
      if (n == name) return true;
    return false;
  };
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    if (w.size() <= 2 || w.compare(0, 2, "--") != 0) {
      positional.push_back(w);
      continue;
    }
    const std::size_t equals = w.find('=');
    const std::string name = w.substr(0, equals);
    if (listed(valued, name)) {
      if (equals != std::string::npos) {
        options.emplace_back(name, w.substr(equals + 1));
      } else if (i + 1 < words.size()) {
        options.emplace_back(name, words[++i]);
      } else {
        error = name + " needs a value";
        return false;
      }
    } else if (listed(flags, name)) {
      if (equals != std::string::npos) {
        error = name + " takes no value";
        return false;
      }
      options.emplace_back(name, "");
    } else {
      error = "unknown option " + name;
      return false;
    }
  }
  return true;
}

// --code-page N: a single-byte code page the system translates.
bool ParseCodePage(const std::string& value, std::uint16_t& codePage, std::string& error) {
  std::uint16_t n = 0;
  if (!ParseCount<std::uint16_t>(value, 1, 65535, n) || EffectiveCodePage(n) != n) {
    error =
        "--code-page takes the number of a single-byte code page this system knows (437, "
        "850, 866, 1251, 1252, ...), not \"" +
        value + "\"";
    return false;
  }
  codePage = n;
  return true;
}

int Demo(const std::vector<std::string>& words, std::FILE* out, std::FILE* err) {
  std::vector<std::string> positional;
  std::vector<std::pair<std::string, std::string>> options;
  std::string error;
  if (!SplitArguments(words, positional, {"--students", "--classes", "--seed", "--code-page"},
                      {"--replace"}, options, error)) {
    Report(err, error);
    return 2;
  }
  if (positional.size() != 1) {
    Report(err,
           "demo takes one folder: school_tables demo DIR [--students N] [--classes N] "
           "[--seed N] [--code-page N] [--replace]");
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
    } else if (name == "--code-page") {
      ok = ParseCodePage(value, demo.codePage, error);
      if (!ok) Report(err, error);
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
  if (!SplitArguments(words, positional, {"--code-page"}, {"--replace"}, options, error)) {
    Report(err, error);
    return 2;
  }
  if (positional.size() != 2) {
    Report(err,
           "import takes a table and a file: school_tables import TABLE FILE.csv "
           "[--replace] [--code-page N]");
    return 2;
  }
  bool replace = false;
  TableTextOptions text;
  for (const auto& [name, value] : options) {
    if (name == "--replace") {
      replace = true;
    } else if (!ParseCodePage(value, text.codePage, error)) {
      Report(err, error);
      return 2;
    }
  }
  std::string csv;
  if (!ReadWholeFile(positional[1], csv, error)) {
    Report(err, error);
    return 1;
  }
  ImportOutcome outcome;
  if (!ImportTable(".", positional[0], csv, positional[1], replace, outcome, error, text)) {
    Report(err, error);
    return 1;
  }
  if (outcome.replaced > 0)
    Report(err, "note: " + std::to_string(outcome.replaced) +
                    " characters have no equivalent in code page " +
                    std::to_string(outcome.codePage) + " and were written as '?'");
  std::string path = outcome.path;
  if (path.compare(0, 2, "./") == 0) path.erase(0, 2);
  std::fprintf(out, "Wrote %s: %zu records\n", path.c_str(), outcome.records);
  return 0;
}

int TableCommand(const std::string& command, const std::vector<std::string>& words, std::FILE* out,
                 std::FILE* err) {
  std::vector<std::string> positional;
  std::vector<std::pair<std::string, std::string>> options;
  std::string error;
  if (!SplitArguments(words, positional, {"--code-page"}, {}, options, error)) {
    Report(err, error);
    return 2;
  }
  if (positional.size() != 1) {
    Report(err, command + " takes one table: school_tables " + command + " TABLE [--code-page N]");
    return 2;
  }
  TableTextOptions textOptions;
  for (const auto& option : options)
    if (!ParseCodePage(option.second, textOptions.codePage, error)) {
      Report(err, error);
      return 2;
    }
  std::string text;
  ExportOutcome outcome;
  const bool ok = command == "export"
                      ? ExportTable(".", positional[0], text, outcome, error, textOptions)
                      : DescribeTable(".", positional[0], text, error, textOptions);
  if (!ok) {
    Report(err, error);
    return 1;
  }
  if (std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fflush(out) != 0) {
    Report(err, std::string("cannot write the output: ") + std::strerror(errno));
    return 1;
  }
  for (const auto& line : outcome.incomplete) Report(err, "incomplete export: " + line);
  return outcome.incomplete.empty() ? 0 : 3;
}

#ifdef SR_SCHOOL_TABLES_PRINTER_LIB
int PrinterLib(const std::vector<std::string>& words, std::FILE* out, std::FILE* err) {
  std::vector<std::string> positional;
  std::vector<std::pair<std::string, std::string>> options;
  std::string error;
  if (!SplitArguments(words, positional, {}, {"--replace"}, options, error)) {
    Report(err, error);
    return 2;
  }
  if (positional.size() > 1) {
    Report(err,
           "printer-lib takes at most one folder: school_tables printer-lib [DIR] [--replace]");
    return 2;
  }
  const std::string dir = positional.empty() || positional[0].empty() ? "." : positional[0];
  const std::string existing = FindFileIn(dir, "PRINTER.LIB");
  if (!existing.empty() && options.empty()) {
    Report(err, existing + " exists already; --replace replaces it");
    return 1;
  }
  const std::string path =
      existing.empty() ? (dir.back() == '/' ? dir : dir + "/") + "PRINTER.LIB" : existing;
  FileSetWriter writer;
  const std::string temporary = writer.TemporaryPathFor(path);
  writer.Adopt(path, temporary);
  if (!WritePrinterLibrary(temporary)) {
    Report(err, "cannot write " + path + ": " + std::strerror(errno));
    return 1;
  }
  if (!writer.Commit(error)) {
    Report(err, error);
    return 1;
  }
  std::fprintf(out, "Wrote %s\n", path.c_str());
  return 0;
}
#endif

}  // namespace

int RunSchoolTables(int argc, char** argv, std::FILE* out, std::FILE* err) {
  if (argc < 2) {
    std::fputs(Usage().c_str(), err);
    return 2;
  }
  const std::string command = argv[1];
  if (command == "--help" || command == "-h" || command == "help") {
    std::fputs(Usage().c_str(), out);
    return 0;
  }
  if (command == "--version") {
    std::fprintf(out, "school_tables %s\n", SR_VERSION);
    return 0;
  }
  std::vector<std::string> words(argv + 2, argv + argc);
  // "school_tables COMMAND --help" is the same help, never a table or folder named --help.
  for (const auto& w : words)
    if (w == "--help") {
      std::fputs(Usage().c_str(), out);
      return 0;
    }
  if (command == "demo") return Demo(words, out, err);
  if (command == "import") return Import(words, out, err);
  if (command == "export" || command == "info") return TableCommand(command, words, out, err);
  if (command == "pdf") return PdfCommand(words, stdin, out, err);
  if (command == "check") return CheckCommand(".", words, out, err);
#ifdef SR_SCHOOL_TABLES_PRINTER_LIB
  if (command == "printer-lib") return PrinterLib(words, out, err);
#endif
  Report(err, "unknown command \"" + command + "\" (school_tables --help lists the commands)");
  return 2;
}
