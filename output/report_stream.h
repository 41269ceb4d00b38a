// Inside the output module: the outputs on a descriptor ("QJ.OUT", standard output) and in
// memory. Reports use report_output.h; only the table of destinations opens these.
//
// They write through a 64 KiB buffer. A failed write ends the program with 101. Closing
// writes out what is buffered, and that write is tested like every other.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "base/file_descriptor.h"
#include "output/report_file.h"
#include "output/report_output.h"

// The bytes written to a descriptor through the file's buffer.
class DescriptorOutput : public ReportOutput {
 protected:
  DescriptorOutput(UniqueFd fd, std::string name);
  void WriteOut(const unsigned char* data, std::size_t n) override;
  // Before the program ends after a failed write.
  virtual void WriteFailed() {}
  void Abandon() override { fd_.reset(); }

  UniqueFd fd_;
  std::string name_;
};

// "QJ.OUT" (or another report file): a new content written beside the file, which replaces
// the file when the output is closed, or when a write fails with what was written up to the
// failure (report_file.h).
class ReportFileOutput : public DescriptorOutput {
 public:
  // forViewer when the viewer shows the report after it is closed (Show). On failure shows
  // "Error opening file "<name>" (<DOS code>)." and gives null.
  static std::unique_ptr<ReportFileOutput> Open(const char* fileName, bool forViewer);
  ~ReportFileOutput() override;

  // The name under which the closed report is read: the file, or a link to what this run
  // wrote until the viewer has read it (or the output ends). Until then the run's file also
  // stays open and locked (report_file.h).
  std::string ShownFile() const { return shown_.PathFor(name_); }
  // The report this run wrote, even when another program has replaced the file since; once
  // read, the run's file is no longer needed and another run may replace it.
  void Show() override;

 private:
  ReportFileOutput(UniqueFd fd, const char* fileName, std::unique_ptr<FileWriter> file,
                   bool forViewer);
  void WriteFailed() override;
  void Abandon() override;
  void Finish() override;
  void ForgetShown();

  std::unique_ptr<FileWriter> file_;  // the run's new file beside the name (none: in place)
  bool forViewer_;
  ShownReportFile shown_;
  UniqueFd shownLock_;  // the descriptor the shown report was written through
};

// Standard output with the file's buffering; nothing is replaced or moved. A failed write
// ends the program with 101, naming standard output.
class StandardOutputOutput : public DescriptorOutput {
 public:
  StandardOutputOutput();
};

// Standard output as UTF-8 text: the report's bytes read in the school's code page, each
// CR LF written as LF. Otherwise as StandardOutputOutput.
class Utf8StandardOutputOutput : public StandardOutputOutput {
 protected:
  void WriteOut(const unsigned char* data, std::size_t n) override;
  void Finish() override;

 private:
  std::string text_;     // the text of the bytes written out, reused
  bool heldCr_ = false;  // the last byte written out was a CR, not yet written
};

// Memory, for a run whose bytes are laid out afterwards (a PDF); such a run is written on
// sheets with the printer's page rules (see report_output.h), and NewPage is a form feed as
// Generic Epsons ejects (no control codes, no port, no printer library).
class MemoryOutput : public ReportOutput {
 public:
  MemoryOutput();
  bool HasSheets() const override { return true; }
  void NewPage() override { WriteByte('\f'); }
  std::string TakeBytes() override;

 private:
  void WriteOut(const unsigned char* data, std::size_t n) override;
  void Abandon() override { bytes_.clear(); }

  std::string bytes_;
};
