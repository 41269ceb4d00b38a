/*
 * Runs one school_tables command from the argument list. RunSchoolTables guards against exhausted
 * memory, RunCommandLine takes out the folder option, answers help and version and enters the
 * folder, and RunCommand splits the words by the command's row and calls its handler. The folder
 * is entered before dispatch because the handlers work on "." and on relative names. The same rows
 * feed both the dispatch and the usage text, so a change to a row changes both.
 */
#include "tools/school_tables_cli.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "base/control_escape.h"
#include "base/current_folder.h"
#include "base/exit_codes.h"
#include "base/file_descriptor.h"
#include "base/file_status.h"
#include "base/path_parts.h"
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
#include "tools/school_tables_printer_settings.h"
#include "tools/school_tables_sqlite.h"

namespace {

// The whole text must be one number in range: "12x" stops short of the end and fails, and so do
// blanks and a leading plus. For an unsigned T a minus fails too. value is written only on
// success, so a default in it survives a bad text.
template <typename T>
bool ParseCount(std::string_view text, T low, T high, T& value) {
  T v{};
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || v < low || v > high)
    return false;
  value = v;
  return true;
}

// --code-page N: a single-byte code page the system translates.
bool ParseCodePage(const std::string& value, std::uint16_t& codePage, std::string& error) {
  std::uint16_t n = 0;
  // A number that EffectiveCodePage answers with a different page is refused here, so the user
  // gets an error and not another page than the one asked for.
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

// Options are applied in the order given, so the last of two equal ones counts. The first bad
// value ends the command before WriteDemoSchool is called.
int Demo(const CommandCall& call) {
  std::FILE* err = call.err;
  std::string error;
  DemoSchoolOptions demo;
  bool replace = false;
  for (const auto& [name, value] : call.options) {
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
      // The type is spelled out because 0 and UINT64_MAX have different types, from which T could
      // not be deduced.
      ok = ParseCount<std::uint64_t>(value, 0, UINT64_MAX, demo.seed);
      if (!ok) SayProblem(err, "--seed takes a whole number from 0, not \"" + value + "\"");
    } else if (name == "--code-page") {
      ok = ParseCodePage(value, demo.codePage, error);
      if (!ok) SayProblem(err, error);
    } else {
      // Only --replace is left of the options in the demo row. An option added to that row without
      // its own branch above would end up here and switch replacing on.
      replace = true;
    }
    if (!ok) return kExitUsageError;
  }
  const std::string& dir = call.words[0];
  if (!WriteDemoSchool(dir, demo, replace, error)) {
    SayProblem(err, error);
    return kExitFailed;
  }
  std::fprintf(call.out, "Wrote a school of %d students and %d classes into %s\n", demo.students,
               demo.classes, EscapeControlBytes(dir).c_str());
  return kExitDone;
}

// SCHOOL_CODE_PAGE, when set, for the commands that read or write a table's texts.
bool SchoolCodePageSetting(TableTextOptions& text, std::FILE* err) {
  const char* setting = std::getenv(kSchoolCodePageSetting);
  // An empty variable counts as unset, and text.schoolCodePage keeps the value it had.
  if (setting == nullptr || *setting == '\0') return true;
  std::string error;
  if (ReadSchoolCodePageSetting(setting, text.schoolCodePage, error)) return true;
  SayProblem(err, error);
  return false;
}

// --separator C: one character (not a quote or a line end), or "tab".
bool ParseSeparator(const std::string& value, char& separator, std::string& error) {
  // Accepts the word tab, a backslash followed by t, and a real tab. The first two are longer than
  // one character and would fail the length test below.
  if (value == "tab" || value == "\\t" || value == "\t") {
    separator = '\t';
    return true;
  }
  // The length is tested first, so value[0] is read only when there is exactly one byte. A
  // character that takes several bytes in UTF-8 is refused as well.
  if (value.size() != 1 || value[0] == '"' || value[0] == '\r' || value[0] == '\n' ||
      value[0] == '\0') {
    error = "--separator takes one character other than a quote or a line end, or tab, not \"" +
            value + "\"";
    return false;
  }
  separator = value[0];
  return true;
}

// The options and the environment setting are checked before the CSV file is opened, and the file
// is opened before ImportTable is called, so a usage error or a missing CSV file ends the command
// before the table is touched.
int Import(const CommandCall& call) {
  std::FILE* err = call.err;
  const std::vector<std::string>& positional = call.words;
  std::string error;
  ImportOptions import;
  for (const auto& [name, value] : call.options) {
    // Worked out for every option but used only for --replace and --update; for the others the
    // value has no meaning.
    const ImportMode mode = name == "--update" ? ImportMode::kUpdate : ImportMode::kReplace;
    if (name == "--replace" || name == "--update") {
      // kNew means that neither option has been seen yet. Giving the same option twice passes;
      // --replace with --update is refused in either order.
      if (import.mode != ImportMode::kNew && import.mode != mode) {
        SayProblem(err, "--replace and --update do not go together");
        return kExitUsageError;
      }
      import.mode = mode;
    } else if (name == "--separator" ? !ParseSeparator(value, import.separator, error)
                                     : !ParseCodePage(value, import.text.codePage, error)) {
      // The condition above parses the value while testing it, so a good separator or code page is
      // already stored and only a bad one gets here. Any name other than --separator is read as a
      // code page there.
      SayProblem(err, error);
      return kExitUsageError;
    }
  }
  if (!SchoolCodePageSetting(import.text, err)) return kExitUsageError;
  const UniqueFd csv(OpenForReading(positional[1]));
  if (!csv.valid()) {
    SayProblem(err, "cannot open " + positional[1] + ": " + std::strerror(errno));
    return kExitFailed;
  }
  ImportOutcome outcome;
  // The table is taken from the current folder, which is already the one given with -C, and the
  // CSV name was resolved there too.
  if (!ImportTable(".", positional[0], CsvFileInput(csv.get()), positional[1], import, outcome,
                   error)) {
    SayProblem(err, error);
    return kExitFailed;
  }
  // Since the folder passed is ".", the path may begin with "./"; the message shows ./STUDENT.DB
  // as STUDENT.DB.
  std::string path = outcome.path;
  if (path.compare(0, 2, "./") == 0) path.erase(0, 2);
  // Stays empty when no row was skipped, so the last %s prints nothing; with 2 such rows it is "
  // (2 rows of blank fields skipped)".
  std::string blank;
  if (outcome.blankRows > 0)
    blank = " (" + std::to_string(outcome.blankRows) + (outcome.blankRows == 1 ? " row" : " rows") +
            " of blank fields skipped)";
  // The else branch serves both a new table and a replaced one; only an update has the three
  // separate counts.
  if (import.mode == ImportMode::kUpdate)
    std::fprintf(call.out, "Updated %s: %zu replaced, %zu added, %zu kept%s\n",
                 EscapeControlBytes(path).c_str(), outcome.replaced, outcome.added, outcome.kept,
                 blank.c_str());
  else
    std::fprintf(call.out, "Wrote %s: %zu records%s\n", EscapeControlBytes(path).c_str(),
                 outcome.records, blank.c_str());
  return kExitDone;
}

// export and info: one table and its code page.
int TableCommand(const CommandCall& call, bool exportTable) {
  std::FILE* out = call.out;
  std::FILE* err = call.err;
  const std::vector<std::string>& positional = call.words;
  std::string error;
  TableTextOptions textOptions;
  // Both rows that lead here take --code-page alone, so the option's name is not looked at.
  // Another option in either row would need a test of the name first.
  for (const auto& option : call.options)
    if (!ParseCodePage(option.second, textOptions.codePage, error)) {
      SayProblem(err, error);
      return kExitUsageError;
    }
  if (!SchoolCodePageSetting(textOptions, err)) return kExitUsageError;
  ExportOutcome outcome;
  std::string text;
  // Returns false on a short write. ExportTable gets this function to write through, while info
  // builds its whole text first and then writes it once.
  const auto write = [out](std::string_view bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  };
  // For info the && keeps a partly built text from being written when DescribeTable fails.
  const bool ok = exportTable
                      ? ExportTable(".", positional[0], write, outcome, error, textOptions)
                      : DescribeTable(".", positional[0], text, error, textOptions) && write(text);
  // Output may still sit in the stream's buffer, so without the flush a full disk could end with
  // exit code 0.
  if (!ok || std::fflush(out) != 0) {
    // Three cases meet here: ok is true when only the flush failed, error is empty when a write
    // failed without a reason given, and otherwise error already says what went wrong.
    SayProblem(err, ok || error.empty()
                        ? std::string("cannot write the output: ") + std::strerror(errno)
                        : error);
    return kExitFailed;
  }
  // DescribeTable is not given outcome, so for info the list stays empty and the result is 0. An
  // export that lists lost values has still written its output, and 3 tells a script so.
  for (const auto& line : outcome.incomplete) SayProblem(err, "incomplete export: " + line);
  return outcome.incomplete.empty() ? 0 : 3;
}

// Writes tables into one database file. Problems with single values do not fail the command: they
// come back in outcome.incomplete, are listed after the summary and turn the exit code into 3,
// with the database already in place.
int Sqlite(const CommandCall& call) {
  std::FILE* err = call.err;
  const std::vector<std::string>& positional = call.words;
  std::string error;
  bool replace = false;
  TableTextOptions text;
  for (const auto& [name, value] : call.options) {
    if (name == "--replace") {
      replace = true;
    } else if (!ParseCodePage(value, text.codePage, error)) {
      SayProblem(err, error);
      return kExitUsageError;
    }
  }
  // The first word is the database and the rest are tables: "school.db Student Class" gives
  // Student and Class. The row demands at least one word, so begin() + 1 is valid; with just the
  // database the list is empty.
  const std::vector<std::string> tables(positional.begin() + 1, positional.end());
  SqliteOutcome outcome;
  if (!WriteSqliteDatabase(positional[0], tables, replace, outcome, error, text)) {
    SayProblem(err, error);
    return kExitFailed;
  }
  std::fprintf(call.out, "Wrote %s: %zu %s, %zu %s\n", positional[0].c_str(), outcome.tables,
               outcome.tables == 1 ? "table" : "tables", outcome.rows,
               outcome.rows == 1 ? "row" : "rows");
  for (const auto& line : outcome.incomplete) SayProblem(err, "incomplete: " + line);
  return outcome.incomplete.empty() ? 0 : 3;
}

// Either lists the families or fills a request from the options and passes it on. The row leaves
// wrongCount empty, so stray words reach this function and are refused here with messages of its
// own.
int PrinterSettingsCommand(const CommandCall& call) {
  std::FILE* out = call.out;
  std::FILE* err = call.err;
  const std::vector<std::string>& positional = call.words;
  std::string error;
  const bool listFamilies = call.Has("--families");
  // Compares the number of options, so --families given twice is refused too. This stands before
  // the general test for words so that the message speaks of --families.
  if (listFamilies && (call.options.size() > 1 || !positional.empty())) {
    SayProblem(err, "--families lists the printer families and takes nothing else");
    return kExitUsageError;
  }
  if (listFamilies) {
    ListPrinterFamilies(out);
    return kExitDone;
  }
  if (!positional.empty()) {
    SayProblem(err,
               "printer-settings takes only options: school_tables printer-settings [--family "
               "NAME|NUMBER] [--port 1|2|3] [--codes HEX,HEX,...|--no-codes]");
    return kExitUsageError;
  }
  PrinterSettingsRequest request;
  for (const auto& [name, value] : call.options) {
    std::uint16_t number = 0;
    std::vector<std::string> codes;
    bool ok = true;
    if (name == "--family") {
      // The request is filled before ok is tested. That does no harm, because a failed parse
      // leaves the function below and the request goes unused.
      ok = ParsePrinterFamily(value, number, error);
      request.printerType = number;
    } else if (name == "--port") {
      ok = ParsePrinterPort(value, number, error);
      request.port = number;
    } else if (name == "--codes") {
      ok = ParseControlCodes(value, codes, error);
      request.codes = codes;
    } else {
      // Only --no-codes is left: with --families the function has already returned. A new option
      // in the row needs its own branch before this one.
      request.noCodes = true;
    }
    if (!ok) {
      SayProblem(err, error);
      return kExitUsageError;
    }
  }
  // Tested after the loop, so the order of the two options makes no difference.
  if (request.codes && request.noCodes) {
    SayProblem(err, "--codes and --no-codes cannot go together");
    return kExitUsageError;
  }
  // Without options the request goes on as it was created, which is how the current settings are
  // shown.
  return RunPrinterSettings(request, out, err);
}

// Writes the library into the folder given, or into the current one. A file already there ends the
// command with a failure unless --replace was given.
int PrinterLib(const CommandCall& call) {
  std::FILE* err = call.err;
  const std::vector<std::string>& positional = call.words;
  std::string error;
  // An empty word, as an unset shell variable in quotes gives, means the current folder just like
  // no word at all.
  const std::string dir = positional.empty() || positional[0].empty() ? "." : positional[0];
  const std::string existing = FindFileIn(dir, "PRINTER.LIB");
  // --replace is the only option in this row, so any option at all stands for it. A second option
  // in the row would make this test let a file be replaced without being asked.
  if (!existing.empty() && call.options.empty()) {
    SayProblem(err, existing + " exists already; --replace replaces it");
    return kExitFailed;
  }
  // A file that was found is written under the path it was found by, so a replacement does not
  // depend on how its name is spelled.
  const std::string path = existing.empty() ? JoinPath(dir, "PRINTER.LIB") : existing;
  // Add hands over the content and Commit finishes the writing; either can fail, and the success
  // line is printed only after both.
  FileSetWriter writer;
  if (!writer.Add(path, StandardPrinterLibrary(), error)) {
    SayProblem(err, error);
    return kExitFailed;
  }
  if (!writer.Commit(error)) {
    SayProblem(err, error);
    return kExitFailed;
  }
  std::fprintf(call.out, "Wrote %s\n", EscapeControlBytes(path).c_str());
  return kExitDone;
}

// Gets the words as typed, because its row sets splitsWords to false and PdfCommand reads its
// options itself. It is the one handler that passes call.in on, for a report from standard input.
int PdfHandler(const CommandCall& call) {
  return PdfCommand(call.words, call.in, call.out, call.err);
}

int PictureHandler(const CommandCall& call) {
  return AttendancePictureCommand(call.words, call.out, call.err);
}

int CheckHandler(const CommandCall& call) {
  return CheckCommand(".", call.words, call.out, call.err);
}

// A row holds a plain function pointer taking only the call, so the flag that tells export from
// info is fixed in these two small functions.
int ExportHandler(const CommandCall& call) {
  return TableCommand(call, true);
}

int InfoHandler(const CommandCall& call) {
  return TableCommand(call, false);
}

// true marks an option that takes a value. The two constants are shared so that the rows using
// them agree.
constexpr OptionRule kCodePage{"--code-page", true};
constexpr OptionRule kReplace{"--replace"};

// The values are matched to ToolCommand's members by position: name, synopsis, help, options,
// splitsWords, the two counts, wrongCount, handler. The name, synopsis and wrongCount are views,
// so they must point at literals; a synopsis put together from strings would dangle. help owns its
// text, which lets the demo row build in its limits.
std::vector<ToolCommand> MakeCommands() {
  std::vector<ToolCommand> commands;
  commands.push_back(
      {"demo",
       "DIR [--students N] [--classes N] [--seed N] [--code-page N] [--replace]",
       "writes a complete made-up school into DIR (made when missing): 400 students\n"
       "(1 to " +
           std::to_string(kDemoMaxStudents) + ") and 30 classes (1 to " +
           std::to_string(kDemoMaxClasses) +
           ") unless told otherwise; the same\n"
           "seed gives the same tables. With --code-page N the tables are in code page N\n"
           "and the names in its letters (Cyrillic, Central or Western European). Tables\n"
           "already in DIR are replaced only with --replace.\n",
       {{"--students", true}, {"--classes", true}, {"--seed", true}, kCodePage, kReplace},
       true,
       1,
       1,
       "takes one folder",
       Demo});
  commands.push_back(
      {"import",
       "TABLE FILE.csv [--replace | --update] [--code-page N] [--separator C]",
       "makes TABLE in the current folder from a CSV file (UTF-8, the first row the\n"
       "field names, fields separated by commas or C: ';', tab, ...). A school table\n"
       "gets its own layout, the columns matched to its fields by name in any order\n"
       "and letter case (the key fields are needed, the others may be left out); any\n"
       "other table gets text fields as wide as their longest value. Texts are\n"
       "written in the table's code page (a new table: the school's), or N; a value\n"
       "with a character it lacks is refused. An existing table is replaced only\n"
       "with --replace; --update replaces the records whose key the CSV holds, adds\n"
       "the new ones and keeps the rest (a field without a column keeps its value).\n",
       {kCodePage, {"--separator", true}, kReplace, {"--update"}},
       true,
       2,
       2,
       "takes a table and a file",
       Import});
  commands.push_back(
      {"export",
       "TABLE [--code-page N]",
       "writes TABLE as CSV (UTF-8, the first row the field names) on standard output,\n"
       "every field: BCD as a decimal number, memos as text from the table's .MB\n"
       "file, binary, OLE, graphic (the picture alone) and bytes fields in base64.\n"
       "A value that cannot be read is left empty, its field named on standard\n"
       "error, and the exit status is 3.\n",
       {kCodePage},
       true,
       1,
       1,
       "takes one table",
       ExportHandler});
  commands.push_back({"info",
                      "TABLE [--code-page N]",
                      "shows TABLE's format, code page, records, key fields and fields.\n",
                      {kCodePage},
                      true,
                      1,
                      1,
                      "takes one table",
                      InfoHandler});
  // kAnyCount is the largest std::size_t, so the upper limit cannot be exceeded; the minimum of 1
  // still demands the database file.
  commands.push_back(
      {"sqlite",
       "FILE [TABLE...] [--replace] [--code-page N]",
       "writes the tables (every table of the folder, or those named) into the SQLite\n"
       "database FILE: one SQL table each, named as the table, a column per field\n"
       "typed after it, the key fields as PRIMARY KEY, the rows in key order, blanks\n"
       "as NULL, the relations between the school's tables as foreign keys (not\n"
       "enforced). An existing FILE is replaced only with --replace.\n",
       {kCodePage, kReplace},
       true,
       1,
       kAnyCount,
       "takes a database file",
       Sqlite});
  // With splitsWords false the options and counts in this row are not used: CheckCommand runs an
  // option reader over the words itself.
  commands.push_back(
      {"check",
       "[TABLE...]",
       "checks the structure of each TABLE, or of every table in the current folder:\n"
       "the header, every block and its links, the record counts, the key order, the\n"
       "memo file's blocks and every value that refers to them. One line for each\n"
       "problem, naming the table file and the place; one line for a sound table.\n",
       {},
       false,
       0,
       kAnyCount,
       {},
       CheckHandler});
  commands.push_back(
      {"pdf",
       "[FILE] [--output OUT.pdf] [--paper letter|a4] [--code-page N]",
       "makes a report (FILE such as QJ.OUT, or standard input) into a PDF (OUT.pdf, or\n"
       "standard output) laid out as a printer prints it: 66 lines a page, 80 columns\n"
       "(longer lines cut), in DejaVu Sans Mono. LF or CR LF ends a line, a form feed\n"
       "the page. Bytes are characters of code page N (default: SCHOOL_CODE_PAGE, else\n"
       "437). Not drawn: other control bytes and printer commands, that is ESC and the\n"
       "byte after it, with one more after ESC ! - 3 A C J N Q R S U W a j k l p t w x\n"
       "or a blank, and after ESC % & ( ) * all up to the first capital letter. An\n"
       "empty report makes no file; OUT.pdf is replaced only by a whole PDF.\n",
       {},
       false,
       0,
       kAnyCount,
       {},
       PdfHandler});
  // The options are split by the dispatch, but the empty wrongCount switches its count test off,
  // so the two numbers have no effect here.
  commands.push_back(
      {"printer-settings",
       "[--family NAME|NUMBER] [--port 1|2|3] [--codes HEX,...|--no-codes]\n[--families]",
       "without options shows the printer settings of the Printer table as the\n"
       "printer dialog fills them; with options changes them and saves them as the\n"
       "dialog does. --family: a family of PRINTER.LIB by its number in the dialog\n"
       "(1 to 18), its name (\"HP LaserJet II\") or its entry (LJ2), in any letter\n"
       "case; --port: LPT1 to LPT3; --codes: up to ten bytes in hexadecimal sent before\n"
       "each report, and switched on; --no-codes switches them off. --families lists\n"
       "the 18 families with their numbers and entries.\n",
       {{"--family", true}, {"--port", true}, {"--codes", true}, {"--no-codes"}, {"--families"}},
       true,
       0,
       kAnyCount,
       {},  // --families alone is checked first
       PrinterSettingsCommand});
  commands.push_back(
      {"attendance-picture",
       "--class ID... [--class-prefix P] --output FILE.pdf|.png|.svg",
       "draws the attendance of the current grading period of each class like a paper\n"
       "register: a row a student, a column a day, each day in its code's colour with\n"
       "the code in it, blank days white, and the codes with their days in the class.\n"
       "A PDF has a page for each class (at most 50); a PNG or SVG holds one class.\n",
       {},
       false,
       0,
       kAnyCount,
       {},
       PictureHandler});
  commands.push_back(
      {"printer-lib",
       "[DIR] [--replace]",
       "writes the printer definition library PRINTER.LIB into DIR (default .); one\n"
       "already there is replaced only with --replace.\n",
       {kReplace},
       true,
       0,
       1,
       "takes at most one folder",
       PrinterLib});
  return commands;
}

// text with indent blanks before each of its lines.
std::string Indented(std::string_view text, std::size_t indent) {
  // Every line comes out with a line end, even a last one that had none, and a final line end adds
  // no empty line: "a\nb" with an indent of 2 gives "  a\n  b\n".
  std::string lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    lines += std::string(indent, ' ') + std::string(line) + "\n";
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  return lines;
}

// The name must match exactly, letter case included. The pointer leads into the static table and
// stays valid until the program ends; null means no such command.
const ToolCommand* FindCommand(std::string_view name) {
  for (const ToolCommand& command : SchoolTablesCommands())
    if (command.name == name) return &command;
  return nullptr;
}

// Reads the row's options and counts its words; a usage error is said and ends with 2.
int RunCommand(const ToolCommand& command, std::vector<std::string> words, std::FILE* out,
               std::FILE* err) {
  CommandCall call;
  call.in = stdin;
  call.out = out;
  call.err = err;
  // These handlers get every word in its place, options included, and must refuse unknown ones
  // themselves.
  if (!command.splitsWords) {
    call.words = std::move(words);
    return command.handler(call);
  }
  SplitWords split;
  std::string error;
  if (!SplitOptions(words, command.options, split, error)) {
    SayProblem(err, error);
    return kExitUsageError;
  }
  const std::size_t count = split.words.size();
  // "export" without a table has 0 words where 1 is needed and gives "export takes one table:
  // school_tables export TABLE [--code-page N]". Because of this test a handler may read
  // positional[0] without looking at the size.
  if (!command.wrongCount.empty() && (count < command.minWords || count > command.maxWords)) {
    SayProblem(err, std::string(command.name) + " " + std::string(command.wrongCount) +
                        ": school_tables " + std::string(command.name) + " " +
                        std::string(command.synopsis));
    return kExitUsageError;
  }
  // Assigns only the SplitWords part of call, so the three streams set above are kept.
  static_cast<SplitWords&>(call) = std::move(split);
  return command.handler(call);
}

// Works in a fixed order: folder option, missing command, help and version, folder, command. Help
// and version come before the folder is entered, so they work even when that folder does not
// exist.
int RunCommandLine(int argc, char** argv, std::FILE* out, std::FILE* err) {
  // The folder option wherever it stands, before the command or among its words; every other
  // word is the command's.
  const std::vector<std::string> all(argv + std::min(argc, 1), argv + argc);
  std::vector<std::string> words;
  std::string folder, typedFolder;
  // Options other than the folder's are passed through as words, in their order, because the
  // command that will judge them is not known yet.
  OptionReader reader(all, std::span(&kFolderOption, 1), UnknownOptions::kAreWords);
  while (!reader.AtEnd()) {
    OptionItem item = reader.Next();
    if (item.kind == OptionItem::Kind::kProblem) {
      SayProblem(err, item.message);
      return kExitUsageError;
    }
    if (item.kind == OptionItem::Kind::kWord) {
      words.push_back(std::move(item.value));
    } else {
      // The last folder option wins. What was typed before the value is kept to put in front of
      // the error if the folder cannot be entered.
      folder = item.value;
      typedFolder = item.TypedBeforeValue();
    }
  }
  // Without a command the usage goes to err with exit code 2; when asked for, it goes to out with
  // 0.
  if (words.empty()) {
    std::fputs(SchoolTablesUsage().c_str(), err);
    return kExitUsageError;
  }
  // A copy, because the erase below destroys or overwrites the element that front() refers to.
  const std::string command = words.front();
  words.erase(words.begin());
  if (command == "--help" || command == "-h" || command == "help") {
    std::fputs(SchoolTablesUsage().c_str(), out);
    return kExitDone;
  }
  if (command == "--version") {
    std::fprintf(out, "school_tables %s\n", SR_VERSION);
    return kExitDone;
  }
  // "school_tables COMMAND --help" is the same help, never a table or folder named --help.
  for (const auto& w : words)
    if (w == "--help") {
      std::fputs(SchoolTablesUsage().c_str(), out);
      return kExitDone;
    }
  std::string error;
  // An empty value, as in -C "", counts as no folder given, and the command runs where it was
  // started.
  if (!folder.empty() && !EnterFolder(folder, error)) {
    SayProblem(err, typedFolder + error);  // error names the folder, then what is wrong with it
    return kExitUsageError;
  }
  // Comes after the folder is entered, so with both a bad folder and an unknown command the folder
  // is reported.
  if (const ToolCommand* row = FindCommand(command)) return RunCommand(*row, words, out, err);
  SayProblem(err, "unknown command \"" + command + "\" (school_tables --help lists the commands)");
  return kExitUsageError;
}

}  // namespace

std::span<const ToolCommand> SchoolTablesCommands() {
  // Built once, at the first call, and not changed afterwards; the spans and row pointers handed
  // out depend on that.
  static const std::vector<ToolCommand> commands = MakeCommands();
  return commands;
}

// Goes through the rows and adds for each its synopsis and its help indented by 6, then the notes
// that hold for all commands.
std::string SchoolTablesUsage() {
  std::string usage =
      "usage: school_tables [-C DIR] COMMAND ARGUMENTS\n"
      "       school_tables --help | --version\n"
      "\n";
  for (const ToolCommand& command : SchoolTablesCommands()) {
    // A synopsis's further lines stand under its first.
    const std::string synopsis = Indented(command.synopsis, command.name.size() + 3);
    // The indent is the 2 blanks, the name and 1 blank: for import 6 + 3 = 9. Indented puts it
    // before each line; it is cut from the first, where the name takes its place, so a second
    // synopsis line starts under the first.
    usage += "  " + std::string(command.name) + " " + synopsis.substr(command.name.size() + 3);
    usage += Indented(command.help, 6);
  }
  usage +=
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
  return usage;
}

int RunSchoolTables(int argc, char** argv, std::FILE* out, std::FILE* err) {
  // Memory that runs out anywhere ends the command with one line, its files left as they were
  // (what it was writing is gone with the temporary files, removed on the way out).
  try {
    return RunCommandLine(argc, argv, out, err);
  } catch (const std::bad_alloc&) {
    // Output already produced is flushed first, so that it comes before the message when both
    // streams go to the same place.
    std::fflush(out);
    SayProblem(err, "out of memory");
    return kExitFailed;
  }
}
