/*
 * Carries report bytes through a buffer that goes to the destination's WriteOut when it fills, on
 * Flush and at Close. Write statements put their bytes, then call EndStatement. Once closed_ is
 * set, by Close or a failed table check, later puts and flushes do nothing.
 */
#include "output/report_output.h"

#include <errno.h>

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/control_escape.h"
#include "base/process.h"
#include "core/status.h"
#include "engine/engine.h"
#include "kit/kit.h"

void ReportOutput::PutAcross(const char* data, std::size_t n) {
  if (closed_) return;
  assert(used_ <= capacity_ && capacity_ <= sizeof buffer_);
  while (n > 0) {
    // A full buffer goes out only when more bytes come: with 6 free, a put of 10 copies 6,
    // flushes, then copies 4.
    if (used_ == capacity_) Flush();
    const std::size_t room = capacity_ - used_;
    const std::size_t take = n < room ? n : room;
    std::memcpy(buffer_ + used_, data, take);
    used_ += take;
    data += take;
    n -= take;
  }
}

void ReportOutput::PutRunAcross(char c, std::size_t n) {
  if (n <= capacity_ - used_ && !closed_) {
    std::memset(buffer_ + used_, c, n);
    used_ += n;
    return;
  }
  char chunk[64];
  std::memset(chunk, c, sizeof chunk);
  // A run of 150 goes through Put as 64, 64 and 22.
  while (n > 0) {
    const std::size_t take = n < sizeof chunk ? n : sizeof chunk;
    Put(chunk, take);
    n -= take;
  }
}

void ReportOutput::WriteRightAligned(std::string_view text, std::size_t n) {
  if (text.size() < n) PutRun(' ', n - text.size());
  Put(text.data(), text.size());
  EndStatement();
}

void ReportOutput::WriteRun(char c, std::size_t n) {
  PutRun(c, n);
  EndStatement();
}

void ReportOutput::WriteByte(std::uint8_t byte) {
  const char c = static_cast<char>(byte);
  Put(&c, 1);
  EndStatement();
}

void ReportOutput::Flush() {
  if (closed_) return;
  const std::size_t n = used_;
  used_ = 0;
  WriteOut(buffer_, n);
}

void ReportOutput::CheckTables() {
  const EngineResult r = EngineCheckRunTables();
  if (r == kEngineOk) return;
  // The report is not put in place, nor its bytes kept.
  Abandon();
  // Set before EngineCheck ends the program, so that a later Close skips both Flush and Finish.
  closed_ = true;
  used_ = 0;
  EngineCheck(r);
}

void ReportOutput::Close() {
  if (closed_) return;
  // Must come before closed_ is set, or Flush would return with the last bytes unwritten.
  Flush();
  closed_ = true;
  used_ = 0;
  Finish();
}

void ReportWriteFailed(int exitCode, const char* what) {
  TheKit().ReleaseTerminal();
  std::fprintf(stderr, "%s: %s\n", ProgramName(), EscapeControlBytes(what).c_str());
  std::exit(exitCode);
}
