#include "tools/school_tables_pdf.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include "base/option_reader.h"
#include "base/process.h"
#include "base/version.h"
#include "engine/program_code_page.h"
#include "output/output_file.h"
#include "pdf/report_pdf.h"
#include "tools/school_tables_messages.h"

namespace {

const char kPdfUsage[] =
    "pdf takes at most one report: school_tables pdf [FILE] [--output OUT.pdf] "
    "[--paper letter|a4] [--code-page N]";

bool ReadAll(std::FILE* f, std::string& bytes) {
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
  // fread returns 0 both at the end and on an error; only ferror tells the two apart. After a
  // failure, bytes still holds what was read up to then.
  return std::ferror(f) == 0;
}

struct PdfArguments {
  std::optional<std::string> input;
  std::optional<std::string> output;
  ReportPdfOptions options;
  // options.codePage holds a number either way, so this flag alone shows whether the option was
  // given.
  bool codePageGiven = false;
};

// Reads "--name value" and "--name=value" for the three options and at most one file name;
// "-" names standard input (as FILE) or standard output (as OUT).
bool ParsePdfArguments(const std::vector<std::string>& words, PdfArguments& a, std::string& error) {
  static constexpr OptionRule kOptions[] = {
      {"--output", true}, {"--paper", true}, {"--code-page", true}};
  OptionReader reader(words, kOptions);
  while (!reader.AtEnd()) {
    const OptionItem item = reader.Next();
    if (item.kind == OptionItem::Kind::kWord) {
      if (a.input) {
        error = kPdfUsage;
        return false;
      }
      a.input = item.value;
      continue;
    }
    if (item.kind == OptionItem::Kind::kProblem) {
      error = item.message;
      if (item.problem == OptionItem::Problem::kUnknown) error += " for pdf";
      return false;
    }
    const std::string_view name = item.rule->name;
    const std::string& value = item.value;
    if (name == "--output") {
      a.output = value;
    } else if (name == "--paper") {
      if (value == "letter") {
        a.options.paper = PaperSize::Letter;
      } else if (value == "a4") {
        a.options.paper = PaperSize::A4;
      } else {
        error = "--paper takes letter or a4, not \"" + value + "\"";
        return false;
      }
    } else {
      unsigned v = 0;
      const auto r = std::from_chars(value.data(), value.data() + value.size(), v);
      if (r.ec != std::errc() || r.ptr != value.data() + value.size() || v < 1 || v > 65535) {
        error =
            "--code-page takes a code page number such as 437, 850 or 866, not \"" + value + "\"";
        return false;
      }
      a.options.codePage = static_cast<std::uint16_t>(v);
      a.codePageGiven = true;
    }
  }
  return true;
}

}  // namespace

int PdfCommand(const std::vector<std::string>& words, std::FILE* in, std::FILE* out,
               std::FILE* err) {
  PdfArguments a;
  std::string error;
  if (!ParsePdfArguments(words, a, error)) {
    SayProblem(err, error);
    return 2;
  }
  // Without --code-page, the school's code page, which the report programs give their print
  // commands.
  const char* schoolCodePage = std::getenv(kSchoolCodePageSetting);
  if (!a.codePageGiven && schoolCodePage != nullptr && *schoolCodePage != '\0' &&
      !ReadSchoolCodePageSetting(schoolCodePage, a.options.codePage, error)) {
    SayProblem(err, error + "; --code-page N names the report's code page");
    return 2;
  }
  a.options.creator = std::string("school_tables ") + SR_VERSION;
  const bool toStandardOutput = !a.output || *a.output == "-";
  if (toStandardOutput && IsTerminal(fileno(out))) {
    SayProblem(err,
               "will not write a PDF to a terminal: give --output OUT.pdf or redirect the output");
    return 2;
  }

  std::string report;
  if (!a.input || *a.input == "-") {
    a.options.name = "the report on standard input";
    if (!ReadAll(in, report)) {
      SayProblem(err, std::string("cannot read standard input: ") + std::strerror(errno));
      return 1;
    }
  } else {
    a.options.name = *a.input;
    std::FILE* f = std::fopen(a.input->c_str(), "rb");
    if (!f) {
      SayProblem(err, "cannot open " + *a.input + ": " + std::strerror(errno));
      return 1;
    }
    const bool read = ReadAll(f, report);
    const int readErrno = errno;
    std::fclose(f);
    if (!read) {
      SayProblem(err, "cannot read " + *a.input + ": " + std::strerror(readErrno));
      return 1;
    }
  }

  // The output's place is resolved and checked once, and the PDF made there.
  OutputFile output;
  if (!toStandardOutput && (!output.Check(*a.output, "PDF", error) || !output.Begin(error))) {
    SayProblem(err, error);
    return 1;
  }
  ReportPdfResult r = toStandardOutput
                          ? MakeReportPdf(report, a.options)
                          : WriteReportPdfInto(report, a.options, output.fd(), *a.output);
  if (!r.ok()) {
    SayProblem(err, r.message);
    return r.status == ReportPdfStatus::BadCodePage ? 2 : 1;
  }
  if (!toStandardOutput && !output.Commit(error)) {
    SayProblem(err, error);
    return 1;
  }
  for (const std::string& note : r.notes) SayProblem(err, note);
  if (toStandardOutput &&
      (std::fwrite(r.pdf.data(), 1, r.pdf.size(), out) != r.pdf.size() || std::fflush(out) != 0)) {
    SayProblem(err, std::string("cannot write the PDF: ") + std::strerror(errno));
    return 1;
  }
  return 0;
}
