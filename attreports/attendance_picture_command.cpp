/*
 * Turns command words into a picture file of class attendance. The words are parsed and the output
 * place is checked before any class is read; RunWithoutScreen then hands the selected classes to
 * DrawRegisters. There the registers are read, PictureOf converts them to UTF-8, and the picture
 * is drawn in memory. The same OutputFile object goes through Check, Begin, the write and Commit,
 * in that order, so a failure on the way returns before Commit. Problems found before the run go
 * to err with the program prefix, later ones through StatusMessage.
 */
#include "attreports/attendance_picture_command.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "attreports/attendance_register.h"
#include "base/ascii.h"
#include "base/control_escape.h"
#include "base/exit_codes.h"
#include "base/option_reader.h"
#include "base/path_parts.h"
#include "core/program_state.h"
#include "core/reference_data.h"
#include "core/school_code_page.h"
#include "core/status.h"
#include "engine/code_page.h"
#include "output/output_file.h"
#include "pdf/attendance_picture.h"
#include "reports/unattended_run.h"

namespace {

// The start of each problem line: the command is one of school_tables'.
constexpr const char* kProgramPrefix = "school_tables: ";

const char kPictureUsage[] =
    "attendance-picture takes classes and an output: school_tables attendance-picture "
    "--class ID... [--class-prefix P] --output FILE.pdf|FILE.png|FILE.svg";

// What the parser collects. The format is settled by the output's extension at the very end of a
// successful parse; until then Pdf is just the initial value.
struct PictureArguments {
  std::vector<std::string> classIds;
  std::vector<std::string> prefixes;
  std::string output;
  PictureFormat format = PictureFormat::Pdf;
};

// The format an output's name asks for, by its extension in any letter case.
std::optional<PictureFormat> FormatOf(std::string_view path) {
  // The folders are cut off first, so that a dot in a folder name is not taken for an extension:
  // "term.pdf/register" has none.
  const std::string_view name = LastPathPart(path);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;  // ".pdf" names nothing
  // The last dot decides, so "term.1.PNG" gives "PNG". A name that ends in a dot gives an empty
  // extension, which matches no format.
  const std::string_view extension = name.substr(dot + 1);
  if (EqualIgnoringAsciiCase(extension, "pdf")) return PictureFormat::Pdf;
  if (EqualIgnoringAsciiCase(extension, "png")) return PictureFormat::Png;
  if (EqualIgnoringAsciiCase(extension, "svg")) return PictureFormat::Svg;
  return std::nullopt;
}

const char* NameOf(PictureFormat format) {
  switch (format) {
    case PictureFormat::Png:
      return "PNG";
    case PictureFormat::Svg:
      return "SVG";
    case PictureFormat::Pdf:
      break;
  }
  return "PDF";
}

// "--name value" and "--name=value" for the three options; no other words.
bool ParsePictureArguments(const std::vector<std::string>& words, PictureArguments& a,
                           std::string& error) {
  static constexpr OptionRule kOptions[] = {
      {"--class", true}, {"--class-prefix", true}, {"--output", true}};
  bool haveOutput = false;
  OptionReader reader(words, kOptions);
  while (!reader.AtEnd()) {
    const OptionItem item = reader.Next();
    if (item.kind == OptionItem::Kind::kWord) {
      error = kPictureUsage;
      return false;
    }
    if (item.kind == OptionItem::Kind::kProblem) {
      error = item.message;
      // An unknown option may belong to another command of the program, so the message says which
      // command refused it.
      if (item.problem == OptionItem::Problem::kUnknown) error += " for attendance-picture";
      return false;
    }
    const std::string_view name = item.rule->name;
    if (name == "--class") {
      a.classIds.push_back(item.value);
    } else if (name == "--class-prefix") {
      a.prefixes.push_back(item.value);
    } else {
      // This branch takes whatever is neither of the two class options, so a new entry in kOptions
      // needs a branch of its own above. A repeated --output replaces the earlier one, while
      // repeated class options add up.
      a.output = item.value;
      haveOutput = true;
    }
  }
  if (a.classIds.empty() && a.prefixes.empty()) {
    error = "attendance-picture needs the classes: --class ID or --class-prefix TEXT";
    return false;
  }
  if (!haveOutput || a.output.empty()) {
    error = "attendance-picture needs --output FILE.pdf, FILE.png or FILE.svg";
    return false;
  }
  const std::optional<PictureFormat> format = FormatOf(a.output);
  if (!format) {
    error = "--output names a .pdf, .png or .svg file, not \"" + a.output + "\"";
    return false;
  }
  a.format = *format;
  return true;
}

std::string Utf8(std::string_view schoolText) {
  return CodePageToUtf8(schoolText, SchoolCodePage());
}

// The registers and the reference data of the run, in UTF-8.
AttendancePicture PictureOf(const std::vector<ClassRegister>& registers) {
  const ProgramState& program = Program();
  AttendancePicture picture;
  picture.title = "Student Attendance for Current Grading Period";
  picture.asOf = Utf8(program.AsOfLine);
  picture.school = Utf8(program.SchoolHeader.schoolName);
  picture.year = Utf8(program.SchoolHeader.schoolYear);
  picture.days = kDayEntries;
  // Codes are copied in table order with none left out, because the day codes and totals below are
  // indexes into this list.
  const std::vector<AttendanceCode>& codes = program.AttendanceCodeTable.entries;
  for (const AttendanceCode& c : codes) {
    // A present mark of Y says the code counts as attending (N or none, that it does not).
    const bool attending = c.presentMark == "Y" || c.presentMark == "y";
    picture.codes.push_back({Utf8(c.code), Utf8(c.presentMark), Utf8(c.description), attending});
  }
  for (const ClassRegister& r : registers) {
    PicturePage page;
    page.classId = Utf8(r.currentClass.classId);
    page.subject = Utf8(r.currentClass.subject);
    page.schedule = Utf8(r.currentClass.schedule);
    page.teacher = Utf8(r.currentClass.teacherName);
    // The register's totals array has room for kMaxAttendanceCodes; with five codes in the table
    // just its first five elements are copied, so that totals and picture.codes have the same
    // length.
    page.totals.assign(r.totals.begin(),
                       r.totals.begin() + static_cast<std::ptrdiff_t>(codes.size()));
    page.otherEntries = r.otherEntries;
    for (const RegisterRow& row : r.rows) {
      PictureRow drawn;
      drawn.name = Utf8(row.name);
      drawn.studentId = Utf8(row.studentId.view());
      // day.code is an index into picture.codes, or one of the negative values kBlank (-1) and
      // kNotACode (-2); the text goes along so that an entry without a code still has something to
      // show.
      for (const DayEntry& day : row.days) drawn.days.push_back({day.code, Utf8(day.text)});
      page.rows.push_back(std::move(drawn));
    }
    picture.pages.push_back(std::move(page));
  }
  return picture;
}

int DrawRegisters(const PictureArguments& a, OutputFile& output, SelectedClassesData& classes,
                  std::FILE* out) {
  // Tested here and not while parsing, because a single --class-prefix can select several classes
  // and their number is known only now.
  if (a.format != PictureFormat::Pdf && classes.classIds.size() > 1) {
    StatusMessage(std::string(a.format == PictureFormat::Svg ? "an " : "a ") + NameOf(a.format) +
                  " picture holds one class and " + std::to_string(classes.classIds.size()) +
                  " are selected; name one, or write a PDF, which has a page for each class");
    return kExitUsageError;
  }
  // The run's lines go nowhere: only its registers are wanted.
  ReportContext context;
  std::vector<ClassRegister> registers;
  // An empty list covers a run that ended before its records were received, such as a cancelled
  // one. A class without Attend records does not make the list empty, since it still has a
  // register.
  if (ReadClassRegisters(context, classes, registers) == ReportResult::kCannotRun ||
      registers.empty())
    return kExitFailed;

  std::string bytes, error;
  // Drawn completely in memory before output.Begin, so a picture that cannot be drawn never starts
  // a file.
  if (!DrawAttendancePicture(PictureOf(registers), a.format, bytes, error)) {
    StatusMessage("cannot draw the picture: " + error);
    return kExitFailed;
  }
  // Written beside the output and moved into its place when whole, checked again in the
  // same folder (a school's file may have been made under that name in the meantime).
  if (!output.Begin(error)) {
    StatusMessage(error);
    return kExitFailed;
  }
  if (!WriteAll(output.fd(), bytes.data(), bytes.size())) {
    // A write can fall short without setting errno; ENOSPC then stands in, so that the message
    // still gives a cause.
    StatusMessage("cannot write " + a.output + ": " + std::strerror(errno != 0 ? errno : ENOSPC));
    return kExitFailed;
  }
  if (!output.Commit(error)) {
    StatusMessage(error);
    return kExitFailed;
  }
  std::fprintf(out, "Wrote %s: %zu %s\n", a.output.c_str(), registers.size(),
               registers.size() == 1 ? "class" : "classes");
  return kExitDone;
}

}  // namespace

int AttendancePictureCommand(const std::vector<std::string>& words, std::FILE* out,
                             std::FILE* err) {
  PictureArguments a;
  std::string error;
  if (!ParsePictureArguments(words, a, error)) {
    WriteEscapedLine(err, kProgramPrefix, error);
    return kExitUsageError;
  }
  // The output's place is resolved and checked once, and the picture made there.
  OutputFile output;
  // Parsing has already set a.format, which names the kind of file for this check. A refused place
  // counts as a failure, not as a usage error.
  if (!output.Check(a.output, NameOf(a.format), error)) {
    WriteEscapedLine(err, kProgramPrefix, error);
    return kExitFailed;
  }
  // The callback holds a, output and out by reference, so they must stay alive until DrawRegisters
  // has returned.
  return RunWithoutScreen(
      a.classIds, a.prefixes, true, ReadAttendanceCodes,
      [&](SelectedClassesData& classes) { return DrawRegisters(a, output, classes, out); });
}
