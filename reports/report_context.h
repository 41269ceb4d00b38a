// One run of one report: where its lines go and the state of its pages. The frame makes one
// for every run (RunReport) and hands it to the report's body; the report keeps its own
// tables and records beside it, in the body's scope, so nothing of a run outlives it.
//
// The writes go to the run's output, which the context owns (a context without one writes
// nowhere, for a run that only reads what a report reads); the output says whether the page
// rules hold (HasSheets). A value padded to n
// is followed by blanks up to n characters, a value right-aligned in n is preceded by
// blanks; a longer value is written whole. Lines end with carriage return and line feed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>

#include "output/report_output.h"

// What a report's body gives back: it wrote the report (an empty one too), it could not run
// (it told the user why), or the user cancelled the choice of classes.
enum class ReportResult : std::uint8_t { kDone, kCannotRun, kCancelled };

class ReportContext {
 public:
  explicit ReportContext(std::unique_ptr<ReportOutput> output = nullptr)
      : output_(std::move(output)) {}
  ReportContext(const ReportContext&) = delete;
  ReportContext& operator=(const ReportContext&) = delete;

  // Whether the run's output lays the report out on sheets (the printer, a PDF): the page
  // rules hold then, each report counting its lines against its limit of a sheet.
  bool HasSheets() const { return output_ && output_->HasSheets(); }

  // The run's output (null when it writes nowhere).
  ReportOutput* output() const { return output_.get(); }

  void Write(std::string_view text) const {
    if (output_) output_->Write(text);
  }
  void WritePadded(std::string_view text, std::size_t n) const {
    if (output_) output_->WritePadded(text, n);
  }
  void WriteRightAligned(std::string_view text, std::size_t n) const {
    if (output_) output_->WriteRightAligned(text, n);
  }
  void WriteRun(char c, std::size_t n) const {
    if (output_) output_->WriteRun(c, n);
  }
  void EndLine() const {
    if (output_) output_->EndLine();
  }
  // Ejects the current sheet; only on sheets.
  void NewPage() const;

  // The lines written on the current sheet, as each report counts them against its limit.
  std::int16_t lineCount = 0;

  // Starts a section (or a page): the first of the run is written as it is; before every
  // later one endPrevious() closes the one before.
  template <typename EndPrevious>
  void BeginSection(EndPrevious&& endPrevious) {
    if (firstPage_) {
      firstPage_ = false;
    } else {
      endPrevious();
    }
  }

  // The start of every page header: BeginSection with NewPage on sheets and nothing
  // elsewhere, so the first sheet of a run never begins with an eject.
  void BeginPageHeader();

  // Ends a section or a report: NewPage on sheets, elsewhere the separator: an empty
  // line, 80 characters of code 205 (the double horizontal line), an empty line.
  void EndSection();

 private:
  void SectionSeparator();

  std::unique_ptr<ReportOutput> output_;
  bool firstPage_ = true;
};
