#include "tools/school_tables_cli.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "base/control_escape.h"
#include "base/current_folder.h"
#include "base/file_descriptor.h"
#include "base/version.h"
#include "engine/code_page.h"
#include "engine/program_code_page.h"
#include "tools/demo_school.h"
#include "tools/printer_lib_writer.h"
#include "tools/school_tables_check.h"
#include "tools/school_tables_commands.h"
#include "tools/school_tables_files.h"
#include "tools/school_tables_messages.h"
#include "tools/school_tables_pdf.h"
#include "tools/school_tables_picture.h"
#include "tools/school_tables_printer_settings.h"
#include "tools/school_tables_sqlite.h"

namespace {

std::string Usage() {
  return std::string() +
         "usage: school_tables [-C DIR] COMMAND ARGUMENTS\n"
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
         "  import TABLE FILE.csv [--replace | --update] [--code-page N] [--separator C]\n"
         "      makes TABLE in the current folder from a CSV file (UTF-8, the first row the\n"
         "      field names, fields separated by commas or C: ';', tab, ...). A school table\n"
         "      gets its own layout, the columns matched to its fields by name in any order\n"
         "      and letter case (the key fields are needed, the others may be left out); any\n"
         "      other table gets text fields as wide as their longest value. Texts are\n"
         "      written in the table's code page (a new table: the school's), or N; a value\n"
         "      with a character it lacks is refused. An existing table is replaced only\n"
         "      with --replace; --update replaces the records whose key the CSV holds, adds\n"
         "      the new ones and keeps the rest (a field without a column keeps its value).\n"
         "  export TABLE [--code-page N]\n"
         "      writes TABLE as CSV (UTF-8, the first row the field names) on standard output,\n"
         "      every field: BCD as a decimal number, memos as text from the table's .MB\n"
         "      file, binary, OLE, graphic (the picture alone) and bytes fields in base64.\n"
         "      A value that cannot be read is left empty, its field named on standard\n"
         "      error, and the exit status is 3.\n"
         "  info TABLE [--code-page N]\n"
         "      shows TABLE's format, code page, records, key fields and fields.\n"
         "  sqlite FILE [TABLE...] [--replace] [--code-page N]\n"
         "      writes the tables (every table of the folder, or those named) into the SQLite\n"
         "      database FILE: one SQL table each, named as the table, a column per field\n"
         "      typed after it, the key fields as PRIMARY KEY, the rows in key order, blanks\n"
         "      as NULL, the relations between the school's tables as foreign keys (not\n"
         "      enforced). An existing FILE is replaced only with --replace.\n"
         "  check [TABLE...]\n"
         "      checks the structure of each TABLE, or of every table in the current folder:\n"
         "      the header, every block and its links, the record counts, the key order, the\n"
         "      memo file's blocks and every value that refers to them. One line for each\n"
         "      problem, naming the table file and the place; one line for a sound table.\n"
         "  pdf [FILE] [--output OUT.pdf] [--paper letter|a4] [--code-page N]\n"
         "      makes a report (FILE such as QJ.OUT, or standard input) into a PDF (OUT.pdf, or\n"
         "      standard output) laid out as a printer prints it: 66 lines a page, 80 columns\n"
         "      (longer lines cut), in DejaVu Sans Mono. LF or CR LF ends a line, a form feed\n"
         "      the page. Bytes are characters of code page N (default: SCHOOL_CODE_PAGE, else\n"
         "      437). Not drawn: other control bytes and printer commands, that is ESC and the\n"
         "      byte after it, with one more after ESC ! - 3 A C J N Q R S U W a j k l p t w x\n"
         "      or a blank, and after ESC % & ( ) * all up to the first capital letter. An\n"
         "      empty report makes no file; OUT.pdf is replaced only by a whole PDF.\n"
         "  printer-settings [--family NAME|NUMBER] [--port 1|2|3] [--codes HEX,...|--no-codes]\n"
         "                   [--families]\n"
         "      without options shows the printer settings of the Printer table as the\n"
         "      printer dialog fills them; with options changes them and saves them as the\n"
         "      dialog does. --family: a family of PRINTER.LIB by its number in the dialog\n"
         "      (1 to 18), its name (\"HP LaserJet II\") or its entry (LJ2), in any letter\n"
         "      case; --port: LPT1 to LPT3; --codes: up to ten bytes in hexadecimal sent before\n"
         "      each report, and switched on; --no-codes switches them off. --families lists\n"
         "      the 18 families with their numbers and entries.\n"
         "  attendance-picture --class ID... [--class-prefix P] --output FILE.pdf|.png|.svg\n"
         "      draws the attendance of the current grading period of each class like a paper\n"
         "      register: a row a student, a column a day, each day in its code's colour with\n"
         "      the code in it, blank days white, and the codes with their days in the class.\n"
         "      A PDF has a page for each class (at most 50); a PNG or SVG holds one class.\n"
         "  printer-lib [DIR] [--replace]\n"
         "      writes the printer definition library PRINTER.LIB into DIR (default .); one\n"
         "      already there is replaced only with --replace.\n"
         "\n"
         "TABLE is a table name as the programs use it (Student, AttCodes, ...), or its file\n"
         "name (STUDENT.DB), found in the current folder in any letter case with the\n"
         "extension .DB. --code-page N takes the table's texts in code page N (437, 850,\n"
         "866, 1251, 1252, ...) whatever its header says; SCHOOL_CODE_PAGE=N does so for a\n"
         "table whose header says 437, as the report programs do. Options take their value\n"
         "as --name VALUE or --name=VALUE. -C DIR (or --folder DIR), before the command or\n"
         "among its words, runs the command as if it were started in DIR: tables and\n"
         "relative file names are taken there.\n"
         "\n"
         "Exit status: 0 done, 1 failed (nothing changed) or a table damaged (check), 2 usage\n"
         "error, 3 export or database incomplete.\n";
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
    SayProblem(err, error);
    return 2;
  }
  if (positional.size() != 1) {
    SayProblem(err,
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
        SayProblem(err, "--students takes a number from 1 to " + std::to_string(kDemoMaxStudents) +
                            ", not \"" + value + "\"");
    } else if (name == "--classes") {
      ok = ParseCount(value, 1, kDemoMaxClasses, demo.classes);
      if (!ok)
        SayProblem(err, "--classes takes a number from 1 to " + std::to_string(kDemoMaxClasses) +
                            ", not \"" + value + "\"");
    } else if (name == "--seed") {
      ok = ParseCount<std::uint64_t>(value, 0, UINT64_MAX, demo.seed);
      if (!ok) SayProblem(err, "--seed takes a whole number from 0, not \"" + value + "\"");
    } else if (name == "--code-page") {
      ok = ParseCodePage(value, demo.codePage, error);
      if (!ok) SayProblem(err, error);
    } else {
      replace = true;
    }
    if (!ok) return 2;
  }
  if (!WriteDemoSchool(positional[0], demo, replace, error)) {
    SayProblem(err, error);
    return 1;
  }
  std::fprintf(out, "Wrote a school of %d students and %d classes into %s\n", demo.students,
               demo.classes, EscapeControlBytes(positional[0]).c_str());
  return 0;
}

// SCHOOL_CODE_PAGE, when set, for the commands that read or write a table's texts.
bool SchoolCodePageSetting(TableTextOptions& text, std::FILE* err) {
  const char* setting = std::getenv(kSchoolCodePageSetting);
  if (setting == nullptr || *setting == '\0') return true;
  std::string error;
  if (ReadSchoolCodePageSetting(setting, text.schoolCodePage, error)) return true;
  SayProblem(err, error);
  return false;
}

// --separator C: one character (not a quote or a line end), or "tab".
bool ParseSeparator(const std::string& value, char& separator, std::string& error) {
  if (value == "tab" || value == "\\t" || value == "\t") {
    separator = '\t';
    return true;
  }
  if (value.size() != 1 || value[0] == '"' || value[0] == '\r' || value[0] == '\n' ||
      value[0] == '\0') {
    error = "--separator takes one character other than a quote or a line end, or tab, not \"" +
            value + "\"";
    return false;
  }
  separator = value[0];
  return true;
}

int Import(const std::vector<std::string>& words, std::FILE* out, std::FILE* err) {
  std::vector<std::string> positional;
  std::vector<std::pair<std::string, std::string>> options;
  std::string error;
  if (!SplitArguments(words, positional, {"--code-page", "--separator"}, {"--replace", "--update"},
                      options, error)) {
    SayProblem(err, error);
    return 2;
  }
  if (positional.size() != 2) {
    SayProblem(err,
               "import takes a table and a file: school_tables import TABLE FILE.csv "
               "[--replace | --update] [--code-page N] [--separator C]");
    return 2;
  }
  ImportOptions import;
  for (const auto& [name, value] : options) {
    const ImportMode mode = name == "--update" ? ImportMode::kUpdate : ImportMode::kReplace;
    if (name == "--replace" || name == "--update") {
      if (import.mode != ImportMode::kNew && import.mode != mode) {
        SayProblem(err, "--replace and --update do not go together");
        return 2;
      }
      import.mode = mode;
    } else if (name == "--separator" ? !ParseSeparator(value, import.separator, error)
                                     : !ParseCodePage(value, import.text.codePage, error)) {
      SayProblem(err, error);
      return 2;
    }
  }
  if (!SchoolCodePageSetting(import.text, err)) return 2;
  const UniqueFd csv(::open(positional[1].c_str(), O_RDONLY | O_CLOEXEC));
  if (!csv.valid()) {
    SayProblem(err, "cannot open " + positional[1] + ": " + std::strerror(errno));
    return 1;
  }
  ImportOutcome outcome;
  if (!ImportTable(".", positional[0], CsvFileInput(csv.get()), positional[1], import, outcome,
                   error)) {
    SayProblem(err, error);
    return 1;
  }
  std::string path = outcome.path;
  if (path.compare(0, 2, "./") == 0) path.erase(0, 2);
  std::string blank;
  if (outcome.blankRows > 0)
    blank = " (" + std::to_string(outcome.blankRows) + (outcome.blankRows == 1 ? " row" : " rows") +
            " of blank fields skipped)";
  if (import.mode == ImportMode::kUpdate)
    std::fprintf(out, "Updated %s: %zu replaced, %zu added, %zu kept%s\n",
                 EscapeControlBytes(path).c_str(), outcome.replaced, outcome.added, outcome.kept,
                 blank.c_str());
  else
    std::fprintf(out, "Wrote %s: %zu records%s\n", EscapeControlBytes(path).c_str(),
                 outcome.records, blank.c_str());
  return 0;
}

int TableCommand(const std::string& command, const std::vector<std::string>& words, std::FILE* out,
                 std::FILE* err) {
  std::vector<std::string> positional;
  std::vector<std::pair<std::string, std::string>> options;
  std::string error;
  if (!SplitArguments(words, positional, {"--code-page"}, {}, options, error)) {
    SayProblem(err, error);
    return 2;
  }
  if (positional.size() != 1) {
    SayProblem(err,
               command + " takes one table: school_tables " + command + " TABLE [--code-page N]");
    return 2;
  }
  TableTextOptions textOptions;
  for (const auto& option : options)
    if (!ParseCodePage(option.second, textOptions.codePage, error)) {
      SayProblem(err, error);
      return 2;
    }
  if (!SchoolCodePageSetting(textOptions, err)) return 2;
  ExportOutcome outcome;
  std::string text;
  const auto write = [out](std::string_view bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  };
  const bool ok = command == "export"
                      ? ExportTable(".", positional[0], write, outcome, error, textOptions)
                      : DescribeTable(".", positional[0], text, error, textOptions) && write(text);
  if (!ok || std::fflush(out) != 0) {
    SayProblem(err, ok || error.empty()
                        ? std::string("cannot write the output: ") + std::strerror(errno)
                        : error);
    return 1;
  }
  for (const auto& line : outcome.incomplete) SayProblem(err, "incomplete export: " + line);
  return outcome.incomplete.empty() ? 0 : 3;
}

int Sqlite(const std::vector<std::string>& words, std::FILE* out, std::FILE* err) {
  std::vector<std::string> positional;
  std::vector<std::pair<std::string, std::string>> options;
  std::string error;
  if (!SplitArguments(words, positional, {"--code-page"}, {"--replace"}, options, error)) {
    SayProblem(err, error);
    return 2;
  }
  if (positional.empty()) {
    SayProblem(err,
               "sqlite takes a database file: school_tables sqlite FILE [TABLE...] [--replace] "
               "[--code-page N]");
    return 2;
  }
  bool replace = false;
  TableTextOptions text;
  for (const auto& [name, value] : options) {
    if (name == "--replace") {
      replace = true;
    } else if (!ParseCodePage(value, text.codePage, error)) {
      SayProblem(err, error);
      return 2;
    }
  }
  const std::vector<std::string> tables(positional.begin() + 1, positional.end());
  SqliteOutcome outcome;
  if (!WriteSqliteDatabase(positional[0], tables, replace, outcome, error, text)) {
    SayProblem(err, error);
    return 1;
  }
  std::fprintf(out, "Wrote %s: %zu %s, %zu %s\n", positional[0].c_str(), outcome.tables,
               outcome.tables == 1 ? "table" : "tables", outcome.rows,
               outcome.rows == 1 ? "row" : "rows");
  for (const auto& line : outcome.incomplete) SayProblem(err, "incomplete: " + line);
  return outcome.incomplete.empty() ? 0 : 3;
}

int PrinterSettingsCommand(const std::vector<std::string>& words, std::FILE* out, std::FILE* err) {
  std::vector<std::string> positional;
  std::vector<std::pair<std::string, std::string>> options;
  std::string error;
  if (!SplitArguments(words, positional, {"--family", "--port", "--codes"},
                      {"--no-codes", "--families"}, options, error)) {
    SayProblem(err, error);
    return 2;
  }
  const bool listFamilies = std::any_of(options.begin(), options.end(),
                                        [](const auto& o) { return o.first == "--families"; });
  if (listFamilies && (options.size() > 1 || !positional.empty())) {
    SayProblem(err, "--families lists the printer families and takes nothing else");
    return 2;
  }
  if (listFamilies) {
    ListPrinterFamilies(out);
    return 0;
  }
  if (!positional.empty()) {
    SayProblem(err,
               "printer-settings takes only options: school_tables printer-settings [--family "
               "NAME|NUMBER] [--port 1|2|3] [--codes HEX,HEX,...|--no-codes]");
    return 2;
  }
  PrinterSettingsRequest request;
  for (const auto& [name, value] : options) {
    std::uint16_t number = 0;
    std::vector<std::string> codes;
    bool ok = true;
    if (name == "--family") {
      ok = ParsePrinterFamily(value, number, error);
      request.printerType = number;
    } else if (name == "--port") {
      ok = ParsePrinterPort(value, number, error);
      request.port = number;
    } else if (name == "--codes") {
      ok = ParseControlCodes(value, codes, error);
      request.codes = codes;
    } else {
      request.noCodes = true;
    }
    if (!ok) {
      SayProblem(err, error);
      return 2;
    }
  }
  if (request.codes && request.noCodes) {
    SayProblem(err, "--codes and --no-codes cannot go together");
    return 2;
  }
  return RunPrinterSettings(request, out, err);
}

int PrinterLib(const std::vector<std::string>& words, std::FILE* out, std::FILE* err) {
  std::vector<std::string> positional;
  std::vector<std::pair<std::string, std::string>> options;
  std::string error;
  if (!SplitArguments(words, positional, {}, {"--replace"}, options, error)) {
    SayProblem(err, error);
    return 2;
  }
  if (positional.size() > 1) {
    SayProblem(err,
               "printer-lib takes at most one folder: school_tables printer-lib [DIR] [--replace]");
    return 2;
  }
  const std::string dir = positional.empty() || positional[0].empty() ? "." : positional[0];
  const std::string existing = FindFileIn(dir, "PRINTER.LIB");
  if (!existing.empty() && options.empty()) {
    SayProblem(err, existing + " exists already; --replace replaces it");
    return 1;
  }
  const std::string path =
      existing.empty() ? (dir.back() == '/' ? dir : dir + "/") + "PRINTER.LIB" : existing;
  FileSetWriter writer;
  if (!writer.Add(path, StandardPrinterLibrary(), error)) {
    SayProblem(err, error);
    return 1;
  }
  if (!writer.Commit(error)) {
    SayProblem(err, error);
    return 1;
  }
  std::fprintf(out, "Wrote %s\n", EscapeControlBytes(path).c_str());
  return 0;
}

// Takes --folder DIR, --folder=DIR or -C DIR out of words, wherever it stands (before the
// command or among its words), and the option as typed before the folder ("-C ", "--folder "
// or "--folder="); false with the reason when it lacks a value or comes twice.
bool TakeFolderOption(std::vector<std::string>& words, std::string& folder, std::string& typed,
                      std::string& error) {
  bool given = false;
  for (std::size_t i = 0; i < words.size();) {
    const std::string& w = words[i];
    const bool joined = w.compare(0, 9, "--folder=") == 0;
    if (w != "-C" && w != "--folder" && !joined) {
      ++i;
      continue;
    }
    const std::string name = w == "-C" ? "-C" : "--folder";
    std::size_t taken = 1;
    std::string value;
    if (joined) {
      value = w.substr(9);
    } else if (i + 1 < words.size()) {
      value = words[i + 1];
      taken = 2;
    }
    if (value.empty()) {
      error = name + " needs a folder";
      return false;
    }
    if (given) {
      error = "--folder is given more than once";
      return false;
    }
    folder = value;
    typed = joined ? "--folder=" : name + " ";
    given = true;
    words.erase(words.begin() + static_cast<std::ptrdiff_t>(i),
                words.begin() + static_cast<std::ptrdiff_t>(i + taken));
  }
  return true;
}

int RunCommandLine(int argc, char** argv, std::FILE* out, std::FILE* err) {
  std::vector<std::string> words(argv + std::min(argc, 1), argv + argc);
  std::string folder, typedFolder, error;
  if (!TakeFolderOption(words, folder, typedFolder, error)) {
    SayProblem(err, error);
    return 2;
  }
  if (words.empty()) {
    std::fputs(Usage().c_str(), err);
    return 2;
  }
  const std::string command = words.front();
  words.erase(words.begin());
  if (command == "--help" || command == "-h" || command == "help") {
    std::fputs(Usage().c_str(), out);
    return 0;
  }
  if (command == "--version") {
    std::fprintf(out, "school_tables %s\n", SR_VERSION);
    return 0;
  }
  // "school_tables COMMAND --help" is the same help, never a table or folder named --help.
  for (const auto& w : words)
    if (w == "--help") {
      std::fputs(Usage().c_str(), out);
      return 0;
    }
  if (!folder.empty() && !EnterFolder(folder, error)) {
    SayProblem(err, typedFolder + error);  // error names the folder, then what is wrong with it
    return 2;
  }
  if (command == "demo") return Demo(words, out, err);
  if (command == "import") return Import(words, out, err);
  if (command == "export" || command == "info") return TableCommand(command, words, out, err);
  if (command == "pdf") return PdfCommand(words, stdin, out, err);
  if (command == "attendance-picture") return AttendancePictureCommand(words, out, err);
  if (command == "sqlite") return Sqlite(words, out, err);
  if (command == "printer-settings") return PrinterSettingsCommand(words, out, err);
  if (command == "check") return CheckCommand(".", words, out, err);
  if (command == "printer-lib") return PrinterLib(words, out, err);
  SayProblem(err, "unknown command \"" + command + "\" (school_tables --help lists the commands)");
  return 2;
}

}  // namespace

int RunSchoolTables(int argc, char** argv, std::FILE* out, std::FILE* err) {
  // Memory that runs out anywhere ends the command with one line, its files left as they were
  // (what it was writing is gone with the temporary files, removed on the way out).
  try {
    return RunCommandLine(argc, argv, out, err);
  } catch (const std::bad_alloc&) {
    std::fflush(out);
    SayProblem(err, "out of memory");
    return 1;
  }
}
