#include "output/report_stream.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/control_escape.h"
#include "base/file_descriptor.h"
#include "core/status.h"
#include "engine/engine.h"
#include "kit/kit.h"
#include "output/dos_error.h"
#include "output/printer_port.h"
#include "output/report_file.h"
#include "output/report_output.h"

namespace {

constexpr std::size_t kFileBufferSize = 64 * 1024;
constexpr std::size_t kPrinterBufferSize = 128;
constexpr int kFileWriteError = 101;  // disk write error

// A file stream writes a descriptor: QJ.OUT (placed when closed) or standard output.
enum class StreamKind : std::uint8_t { kClosed, kFile, kPrinter, kMemory };

struct Stream {
  StreamKind kind = StreamKind::kClosed;
  UniqueFd fd;
  std::string fileName;
  std::string tempName;    // the run's new file beside fileName (empty: written in place)
  bool placed = true;      // a report file put in place when closed (not standard output)
  bool forViewer = false;  // a report file the viewer shows once it is placed
  std::string memory;      // what a memory stream has taken
  PrinterPort* port = nullptr;
  std::size_t capacity = 0;
  std::size_t used = 0;
  unsigned char buffer[kFileBufferSize];
};

Stream stream;
// This run's report for the viewer (see report_file.h), and the descriptor it was written
// through, which keeps it locked until the viewer has read it.
std::string shownFile;
UniqueFd shownLock;

void FlushFile() {
  CheckReportTables();
  if (!WriteAll(stream.fd.get(), stream.buffer, stream.used)) {
    const int err = errno != 0 ? errno : ENOSPC;  // a write that takes nothing: no room
    const std::string what = "write to " + stream.fileName + " failed: " + std::strerror(err);
    // The file holds what was written up to the failure, as a file written in place would.
    if (stream.placed) {
      PlaceReportFile(stream.fileName, stream.tempName, false, shownFile);
    }
    ReportWriteFailed(kFileWriteError, what.c_str());
  }
  stream.used = 0;
}

void FlushPrinter() {
  const std::size_t n = stream.used;
  stream.used = 0;
  if (n == 0) return;
  CheckReportTables();
  const std::size_t written = stream.port->WriteBlock(stream.buffer, n);
  std::uint16_t error = stream.port->TakeError();
  if (error == 0 && written < n) error = kPrinterNotReady;
  if (error != 0) PrinterWriteFailed(*stream.port, error);
}

void Flush() {
  if (stream.kind == StreamKind::kFile) {
    FlushFile();
  } else if (stream.kind == StreamKind::kPrinter) {
    FlushPrinter();
  } else if (stream.kind == StreamKind::kMemory) {
    CheckReportTables();
    stream.memory.append(reinterpret_cast<const char*>(stream.buffer), stream.used);
    stream.used = 0;
  }
}

// The stream on a descriptor through the file's buffer.
void OpenFileKind(int fd, const char* name, const std::string& temp, bool placed) {
  stream.kind = StreamKind::kFile;
  stream.fd.reset(fd);
  stream.fileName = name;
  stream.tempName = temp;
  stream.placed = placed;
  stream.forViewer = false;
  stream.port = nullptr;
  stream.capacity = kFileBufferSize;
  stream.used = 0;
}

}  // namespace

void CheckReportTables() {
  const EngineResult r = EngineCheckRunTables();
  if (r == kEngineOk) return;
  // The report is not put in place, nor its bytes kept.
  if (stream.kind == StreamKind::kFile && stream.placed && !stream.tempName.empty())
    ::unlink(stream.tempName.c_str());
  stream.kind = StreamKind::kClosed;
  stream.used = 0;
  stream.memory.clear();
  stream.fd.reset();
  EngineCheck(r);
}

const std::string& ShownReportFile() {
  return shownFile;
}

void ForgetShownReport(const char* fileName) {
  ForgetShownReportFile(fileName, shownFile);
  shownLock.reset();
}

void ReportWriteFailed(int exitCode, const char* what) {
  TheKit().ReleaseTerminal();
  std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, EscapeControlBytes(what).c_str());
  std::exit(exitCode);
}

void PrinterWriteFailed(const PrinterPort& port, std::uint16_t error) {
  std::string what = "printing on LPT" + std::to_string(port.Index() + 1) +
                     " failed: the printer is not ready (out of paper, I/O error or time-out)";
  const std::string note = port.FailureNote();
  if (!note.empty()) what += "; " + note;
  ReportWriteFailed(error, what.c_str());
}

bool OpenReportFileStream(const char* fileName, bool forViewer) {
  if (stream.kind != StreamKind::kClosed) CloseReportStream();
  ForgetShownReport(fileName);
  std::string temp;
  const int fd = OpenReportFileForRun(fileName, temp);
  if (fd < 0) {
    const std::uint16_t code = DosOpenErrorCode(fileName, errno);
    StatusMessage(std::string("Error opening file \"") + fileName + "\" (" + std::to_string(code) +
                  ").");
    return false;
  }
  // A file size limit makes a write fail (and the program end with its message) instead of
  // killing the program with a signal.
  ::signal(SIGXFSZ, SIG_IGN);
  OpenFileKind(fd, fileName, temp, true);
  stream.forViewer = forViewer;
  return true;
}

void OpenReportStreamOnStandardOutput() {
  if (stream.kind != StreamKind::kClosed) CloseReportStream();
  ::signal(SIGXFSZ, SIG_IGN);
  // A pipe whose reader has gone is a failed write (EPIPE), not a signal that ends the program.
  ::signal(SIGPIPE, SIG_IGN);
  // A copy of the descriptor, so that closing the stream leaves standard output open.
  const int fd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  if (fd < 0) ReportWriteFailed(kFileWriteError, "standard output is not open");
  OpenFileKind(fd, "standard output", std::string(), false);
}

void OpenReportStreamInMemory() {
  if (stream.kind != StreamKind::kClosed) CloseReportStream();
  stream.kind = StreamKind::kMemory;
  stream.fd.reset();
  stream.fileName.clear();
  stream.port = nullptr;
  stream.memory.clear();
  stream.capacity = kFileBufferSize;
  stream.used = 0;
}

bool ReportStreamInMemory() {
  return stream.kind == StreamKind::kMemory;
}

std::string TakeReportStreamBytes() {
  std::string bytes = std::move(stream.memory);
  stream.memory.clear();
  return bytes;
}

void BindReportOutputToPrinter(PrinterPort& port) {
  if (stream.kind != StreamKind::kClosed) CloseReportStream();
  stream.kind = StreamKind::kPrinter;
  stream.fd.reset();
  stream.fileName.clear();
  stream.port = &port;
  stream.capacity = kPrinterBufferSize;
  stream.used = 0;
}

void CloseReportStream() {
  Flush();
  if (stream.kind == StreamKind::kFile && stream.placed) {
    // Put in place while still open, so that it stays locked until the viewer has read it.
    if (!PlaceReportFile(stream.fileName, stream.tempName, stream.forViewer, shownFile)) {
      // The whole report was written, but it cannot take its name: it is lost, not done.
      const std::string what = "write to " + stream.fileName + " failed: " + std::strerror(errno);
      ReportWriteFailed(kFileWriteError, what.c_str());
    }
    shownLock = std::move(stream.fd);
  }
  stream.placed = true;
  stream.tempName.clear();
  stream.kind = StreamKind::kClosed;
  stream.fd.reset();
  stream.fileName.clear();
  stream.port = nullptr;
  stream.capacity = 0;
  stream.used = 0;
}

bool ReportOutputIsOpen() {
  return stream.kind != StreamKind::kClosed;
}
bool ReportStreamOnPrinter() {
  return stream.kind == StreamKind::kPrinter;
}
void FlushReportOutput() {
  Flush();
}

void StreamPut(const char* data, std::size_t n) {
  if (stream.kind == StreamKind::kClosed) return;
  assert(stream.used <= stream.capacity && stream.capacity <= sizeof stream.buffer);
  while (n > 0) {
    if (stream.used == stream.capacity) Flush();
    const std::size_t room = stream.capacity - stream.used;
    const std::size_t take = n < room ? n : room;
    std::memcpy(stream.buffer + stream.used, data, take);
    stream.used += take;
    data += take;
    n -= take;
  }
}

void StreamPutRun(char c, std::size_t n) {
  char chunk[64];
  std::memset(chunk, c, sizeof chunk);
  while (n > 0) {
    const std::size_t take = n < sizeof chunk ? n : sizeof chunk;
    StreamPut(chunk, take);
    n -= take;
  }
}

void StreamEndStatement() {
  if (stream.kind == StreamKind::kPrinter) FlushPrinter();
}

void WriteReportByte(std::uint8_t byte) {
  const char c = static_cast<char>(byte);
  StreamPut(&c, 1);
  StreamEndStatement();
}
