#include "output/report_stream.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "base/exit_codes.h"
#include "base/file_open.h"
#include "base/process.h"
#include "core/school_code_page.h"
#include "core/status.h"
#include "engine/code_page.h"
#include "output/dos_error.h"
#include "output/report_file.h"
#include "output/report_viewer.h"

namespace {

constexpr std::size_t kFileBufferSize = 64 * 1024;

}  // namespace

DescriptorOutput::DescriptorOutput(UniqueFd fd, std::string name)
    : ReportOutput(kFileBufferSize), fd_(std::move(fd)), name_(std::move(name)) {}

void DescriptorOutput::WriteOut(const unsigned char* data, std::size_t n) {
  CheckTables();
  if (!WriteAll(fd_.get(), data, n)) {
    const int err = errno != 0 ? errno : ENOSPC;  // a write that takes nothing: no room
    const std::string what = "write to " + name_ + " failed: " + std::strerror(err);
    WriteFailed();
    ReportWriteFailed(kExitFileWriteError, what.c_str());
  }
}

std::unique_ptr<ReportFileOutput> ReportFileOutput::Open(const char* fileName, bool forViewer) {
  auto file = std::make_unique<FileWriter>();
  const int fd = OpenReportFileForRun(fileName, *file);
  if (fd < 0) {
    const std::uint16_t code = DosOpenErrorCode(fileName, errno);
    StatusMessage(std::string("Error opening file \"") + fileName + "\" (" + std::to_string(code) +
                  ").");
    return nullptr;
  }
  // A file size limit makes a write fail (and the program end with its message) instead of
  // killing the program with a signal.
  FailWritesPastTheSizeLimit();
  return std::unique_ptr<ReportFileOutput>(
      new ReportFileOutput(UniqueFd(fd), fileName, std::move(file), forViewer));
}

ReportFileOutput::ReportFileOutput(UniqueFd fd, const char* fileName,
                                   std::unique_ptr<FileWriter> file, bool forViewer)
    : DescriptorOutput(std::move(fd), fileName), file_(std::move(file)), forViewer_(forViewer) {}

ReportFileOutput::~ReportFileOutput() {
  ForgetShown();
}

void ReportFileOutput::WriteFailed() {
  // The file holds what was written up to the failure, as a file written in place would.
  PlaceReportFile(*file_, false, shown_);
}

void ReportFileOutput::Abandon() {
  file_->Abandon();
  DescriptorOutput::Abandon();
}

void ReportFileOutput::Finish() {
  // Put in place while still open, so that it stays locked until the viewer has read it.
  if (!PlaceReportFile(*file_, forViewer_, shown_)) {
    // The whole report was written, but it cannot take its name: it is lost, not done.
    const std::string what = "write to " + name_ + " failed: " + std::strerror(errno);
    ReportWriteFailed(kExitFileWriteError, what.c_str());
  }
  if (!forViewer_) {
    fd_.reset();
    ForgetShown();
  } else if (shown_.Linked()) {
    // The run's descriptor is let go, and the link held by one of its own: the run's carries
    // more than a reader needs (on Windows the right to rename and remove the file, which keeps
    // other programs from opening QJ.OUT the usual way while it is open).
    fd_.reset();
    shownLock_.reset(shown_.LockedDescriptor());
  } else {
    shownLock_ = std::move(fd_);  // QJ.OUT written in place, or no link: that file stays locked
  }
}

void ReportFileOutput::Show() {
  const std::string shown = shown_.PathFor(name_);
  ShowReportFile(shown.c_str(), [this] { ForgetShown(); });
  ForgetShown();
}

void ReportFileOutput::ForgetShown() {
  shown_.Forget();
  shownLock_.reset();
}

namespace {

// A copy of the descriptor, so that closing the output leaves standard output open.
UniqueFd StandardOutputCopy() {
  FailWritesPastTheSizeLimit();
  // A pipe whose reader has gone is a failed write (EPIPE), not a signal that ends the program.
  FailWritesToClosedPipes();
  const int fd = DuplicateDescriptor(kStandardOutputFd);
  if (fd < 0) ReportWriteFailed(kExitFileWriteError, "standard output is not open");
  return UniqueFd(fd);
}

}  // namespace

StandardOutputOutput::StandardOutputOutput()
    : DescriptorOutput(StandardOutputCopy(), "standard output") {}

void Utf8StandardOutputOutput::WriteOut(const unsigned char* data, std::size_t n) {
  const CodePageMaps& maps = MapsForCodePage(SchoolCodePage());
  text_.clear();
  const auto* bytes = reinterpret_cast<const char*>(data);
  std::size_t from = 0;
  // A CR held back from the bytes before: dropped when an LF follows it.
  if (heldCr_ && (n == 0 || bytes[0] != '\n')) text_ += '\r';
  heldCr_ = false;
  for (std::size_t i = 0; i < n; ++i) {
    if (bytes[i] != '\r') continue;
    AppendCodePageAsUtf8(maps, std::string_view(bytes + from, i - from), text_);
    from = i + 1;
    if (i + 1 == n)
      heldCr_ = true;
    else if (bytes[i + 1] != '\n')
      text_ += '\r';
  }
  AppendCodePageAsUtf8(maps, std::string_view(bytes + from, n - from), text_);
  DescriptorOutput::WriteOut(reinterpret_cast<const unsigned char*>(text_.data()), text_.size());
}

void Utf8StandardOutputOutput::Finish() {
  if (!heldCr_) return;
  heldCr_ = false;
  DescriptorOutput::WriteOut(reinterpret_cast<const unsigned char*>("\r"), 1);
}

MemoryOutput::MemoryOutput() : ReportOutput(kFileBufferSize) {}

void MemoryOutput::WriteOut(const unsigned char* data, std::size_t n) {
  CheckTables();
  bytes_.append(reinterpret_cast<const char*>(data), n);
}

std::string MemoryOutput::TakeBytes() {
  std::string bytes = std::move(bytes_);
  bytes_.clear();
  return bytes;
}
