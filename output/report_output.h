// Where reports go: one ReportOutput for each run, made by its destination (the table of
// destinations, reports/destinations.h) and owned by the run's ReportContext.
//
// Lines end with carriage return and line feed. The report file writes "QJ.OUT" in the current
// directory (created anew at every run); the printer hands every byte to the chosen port; a
// run without the screen may write standard output or memory instead.
// Every write is tested: a failed write ends the program at once with the I/O error number
// as its exit code (101 for "QJ.OUT", 152 for the printer), after a one-line message on
// standard error; the terminal is restored by the kit on the way out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

inline constexpr const char* kReportFileName = "QJ.OUT";

// The text stream of one run. A write statement is any number of puts followed by its end;
// the bytes go through a buffer that each kind of output writes out in its own way. Before
// every write out, and by the report frame at the end of a run (CheckTables): when a table
// the run has read was written over in place since (EngineCheckRunTables), the program ends
// as on an engine failure, the message naming the table file, and nothing more of the report
// leaves (Abandon: a new "QJ.OUT" is removed instead of put in place, a memory run's bytes
// are dropped).
class ReportOutput {
 public:
  virtual ~ReportOutput() = default;
  ReportOutput(const ReportOutput&) = delete;
  ReportOutput& operator=(const ReportOutput&) = delete;

  // Inline while the bytes fit in the buffer (as nearly all do): a report puts a few bytes at a
  // time, tens of thousands of times.
  void Put(const char* data, std::size_t n) {
    if (n <= kBufferSize && n <= capacity_ - used_ && !closed_) {
      std::memcpy(buffer_ + used_, data, n);
      used_ += n;
      return;
    }
    PutAcross(data, n);
  }
  // Inline too where the run fits (the blanks that pad a value): up to 32 set in words that
  // overlap, without a call.
  void PutRun(char c, std::size_t n) {
    if (n <= 32 && n <= capacity_ - used_ && !closed_) {
      unsigned char* at = buffer_ + used_;
      if (n >= 8) {
        const std::uint64_t word = 0x0101010101010101u * static_cast<unsigned char>(c);
        for (std::size_t i = 0; i + 8 < n; i += 8) std::memcpy(at + i, &word, sizeof word);
        std::memcpy(at + n - 8, &word, sizeof word);
      } else {
        for (std::size_t i = 0; i < n; ++i) at[i] = static_cast<unsigned char>(c);
      }
      used_ += n;
      return;
    }
    PutRunAcross(c, n);
  }
  // The end of a write statement (nothing once closed).
  void EndStatement() {
    if (!closed_) StatementEnded();
  }

  // Write statements. A value padded to n is followed by blanks up to n characters, a value
  // right-aligned in n is preceded by blanks; a longer value is written whole.
  void Write(std::string_view text) {
    Put(text.data(), text.size());
    EndStatement();
  }
  void WritePadded(std::string_view text, std::size_t n) {
    Put(text.data(), text.size());
    if (text.size() < n) PutRun(' ', n - text.size());
    EndStatement();
  }
  void WriteRightAligned(std::string_view text, std::size_t n);
  void WriteRun(char c, std::size_t n);
  void WriteByte(std::uint8_t byte);
  void EndLine() {
    Put("\r\n", 2);
    EndStatement();
  }

  // Whether the report is laid out on sheets: the page rules hold (a limit of lines on each
  // sheet, an eject between sheets and at the end of a section) where this is true, and a
  // section ends with a separator line elsewhere.
  virtual bool HasSheets() const { return false; }
  // Ejects the current sheet (only an output with sheets ejects).
  virtual void NewPage() {}
  // Writes out what is buffered, so that bytes sent past it stay in order.
  void Flush();
  void CheckTables();
  // Writes out what is buffered and ends the output (Finish): a report file takes its name,
  // the printer's port is ended. Nothing is written after it.
  void Close();
  // After Close, on the screen: shows the report in the viewer.
  virtual void Show() {}
  // After Close: what a memory output took, handed over once (empty for the others).
  virtual std::string TakeBytes() { return {}; }
  // After Close, for a run without the screen whose report was written (not one that could
  // not run): what the destination makes of the report afterwards (a PDF laid out from its
  // bytes). 0, or the exit code of the run (a message was given).
  virtual int Deliver() { return 0; }

 protected:
  explicit ReportOutput(std::size_t capacity) : capacity_(capacity) {}
  // What an output does at the end of each write statement.
  virtual void StatementEnded() {}
  // Writes out the buffered bytes, after CheckTables (the printer skips both when there are
  // none).
  virtual void WriteOut(const unsigned char* data, std::size_t n) = 0;
  // Drops what is left of a report whose tables were written over.
  virtual void Abandon() {}
  // The end of Close, once the buffer is written out.
  virtual void Finish() {}

 private:
  static constexpr std::size_t kBufferSize = 64 * 1024;

  // Put and PutRun where the bytes do not fit in the buffer's room (or the run is long): they
  // go out as it fills.
  void PutAcross(const char* data, std::size_t n);
  void PutRunAcross(char c, std::size_t n);

  std::size_t capacity_;
  std::size_t used_ = 0;
  bool closed_ = false;
  unsigned char buffer_[kBufferSize];
};

// Ends the program after a failed write: a one-line message on standard error, then exit with
// the I/O error number (the kit restores the terminal on the way out).
[[noreturn]] void ReportWriteFailed(int exitCode, const char* what);
