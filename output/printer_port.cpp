#include "output/printer_port.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "base/file_writer.h"
#include "base/test_hold.h"
#include "engine/program_code_page.h"
#include "output/dos_error.h"
#include "output/folder_files.h"

namespace {

constexpr const char* kDefaultDevices[3] = {"/dev/lp0", "/dev/lp1", "/dev/lp2"};
constexpr const char* kPortNames[3] = {"LPT1", "LPT2", "LPT3"};

// Always-ready devices answer "not busy, selected".
constexpr std::uint8_t kReadyStatus = kBiosNotBusy | kBiosSelected;

}  // namespace

std::uint8_t BiosStatusFromLp(int lpStatus) {
  return static_cast<std::uint8_t>((lpStatus & 0xF8) ^ (LP_PERRORP | LP_PACK));
}

bool ReadyInMode(ReadinessMode mode, std::uint8_t mask, std::uint8_t status) {
  switch (mode) {
    case ReadinessMode::kAlwaysReady:
      return true;
    case ReadinessMode::kNotBusyNoFault:
      return (status & kBiosNotBusy) && !(status & (kBiosOutOfPaper | kBiosIoError | kBiosTimeOut));
    case ReadinessMode::kNoFault:
      return !(status & (kBiosOutOfPaper | kBiosIoError | kBiosTimeOut));
    case ReadinessMode::kNotBusyWithPaper:
      return (status & kBiosNotBusy) && !(status & kBiosOutOfPaper);
    case ReadinessMode::kMaskBitsSet:
      return (status & mask) == mask;
  }
  return true;
}

std::string PrinterPortSetting(int portIndex, bool* fromEnvironment) {
  if (fromEnvironment) *fromEnvironment = false;
  if (portIndex < 0 || portIndex > 2) return std::string();
  const char* value = std::getenv(kPortNames[portIndex]);
  if (value && *value) {
    if (fromEnvironment) *fromEnvironment = true;
    return value;
  }
  return kDefaultDevices[portIndex];
}

PrinterPort::PrinterPort(int index, ReadinessMode mode, std::uint8_t mask)
    : index_(index), mode_(mode), mask_(mask) {}

std::unique_ptr<PrinterPort> PrinterPort::Create(int portIndex, ReadinessMode readinessMode,
                                                 std::uint8_t readinessMask) {
  if (portIndex < 0 || portIndex > 2) return nullptr;
  std::unique_ptr<PrinterPort> port(new PrinterPort(portIndex, readinessMode, readinessMask));
  bool fromEnvironment = false;
  const std::string setting = PrinterPortSetting(portIndex, &fromEnvironment);
  if (!setting.empty() && setting[0] == '|') {
    port->OpenCommand(setting.substr(1));
  } else {
    const bool mayCreate = fromEnvironment && setting.rfind("/dev/", 0) != 0;
    port->OpenPath(setting, mayCreate);
  }
  return port;
}

void PrinterPort::OpenPath(const std::string& path, bool mayCreate) {
  // A file of the school's folder, or one that would be taken for one, is not a printer: it is
  // refused before anything is opened, so that it is neither made nor emptied. The place is
  // resolved once (its folder opened, its links followed) and the check, the opening and the
  // making of a file are all done in that folder: a folder or a link swapped meanwhile changes
  // nothing.
  FileTarget target;
  if (WouldTakeFolderFilePlace(path) || !ResolveFileTarget(path, TargetLinks::kFollow, target) ||
      WouldTakeFolderFilePlaceAt(target))
    return;
  HoldForTest("port-open");
  // Opened without waiting (a FIFO without a reader would block), then switched to blocking
  // writes, which a printer device needs. A file is made only under the name just checked,
  // never through a link that leads nowhere.
  const int dirFd = target.folder.get();
  const char* name = target.name.c_str();
  const int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW;
  UniqueFd fd(::openat(dirFd, name, flags));
  bool created = false;
  if (!fd.valid() && errno == ENOENT && mayCreate && !target.followed) {
    fd.reset(::openat(dirFd, name, flags | O_CREAT | O_EXCL, 0666));
    created = fd.valid();
  }
  if (!fd.valid()) return;
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) return;
  const int fl = ::fcntl(fd.get(), F_GETFL);
  if (fl >= 0) ::fcntl(fd.get(), F_SETFL, fl & ~O_NONBLOCK);
  if (S_ISREG(st.st_mode)) {
    // A read-only file, or a file of the school's folder, is not a printer to empty (one just
    // made, under the name checked in the same folder, is empty already).
    if (!created && (IsReadOnlyStatus(st) || IsOpenFolderFileAt(fd.get(), st, target) ||
                     ::ftruncate(fd.get(), 0) != 0))
      return;
    kind_ = Kind::kFile;
  } else if (S_ISCHR(st.st_mode)) {
    int lp = 0;
    kind_ = ::ioctl(fd.get(), LPGETSTATUS, &lp) == 0 ? Kind::kPrinterDevice : Kind::kOtherDevice;
  } else {
    kind_ = Kind::kFile;  // a FIFO or socket with a reader: a stream like a file
  }
  fd_ = std::move(fd);
}

void PrinterPort::OpenCommand(const std::string& command) {
  if (command.find_first_not_of(" \t") == std::string::npos) return;
  commandText_ = command;
  kind_ = Kind::kPipe;
}

PrinterPort::~PrinterPort() = default;

void PrinterPort::MarkReportStart() {
  reportStart_ = job_.size();
}

bool PrinterPort::Finish() {
  if (kind_ != Kind::kPipe) return true;
  if (!handedOver_) {
    handedOver_ = true;
    printed_ = true;
    if (job_.size() > reportStart_) {
      // A command that takes the school's letters (a PDF filter) is told their code page.
      command_ =
          PrintCommand::Start(commandText_, PrintCommandTimeout(),
                              {{"SCHOOL_CODE_PAGE", std::to_string(EngineProgramCodePage())}});
      // A command that cannot be started (no shell, no pipe) fails the print as one that stops.
      std::size_t written = 0;
      printed_ =
          command_ != nullptr &&
          command_->Write(reinterpret_cast<const std::uint8_t*>(job_.data()), job_.size(), written);
      // Ends the command now, and reads what it said, also after a failed write.
      printed_ = command_ != nullptr && command_->Finish() && printed_;
    }
    job_ = std::string();
  }
  if (printed_) return true;
  writeFailed_ = true;
  error_ = kPrinterNotReady;
  return false;
}

std::string PrinterPort::FailureNote() const {
  if (!writeFailed_) return std::string();
  if (command_) {
    const std::string& line = command_->FirstErrorLine();
    return line.empty() ? std::string() : "the command wrote: " + line;
  }
  if (writeErrno_ != 0) return PrinterPortSetting(index_) + ": " + std::strerror(writeErrno_);
  return std::string();
}

std::uint8_t PrinterPort::QueryStatus() {
  switch (kind_) {
    case Kind::kNone:
      return kBiosTimeOut;
    case Kind::kPrinterDevice: {
      int lp = 0;
      if (::ioctl(fd_.get(), LPGETSTATUS, &lp) != 0) return kBiosTimeOut;
      return BiosStatusFromLp(lp);
    }
    case Kind::kOtherDevice:
    case Kind::kFile:
    case Kind::kPipe:
      return writeFailed_ ? static_cast<std::uint8_t>(kReadyStatus | kBiosIoError) : kReadyStatus;
  }
  return kBiosTimeOut;
}

bool PrinterPort::Ready() {
  return ReadyInMode(mode_, mask_, QueryStatus());
}

bool PrinterPort::WriteRaw(const std::uint8_t* data, std::size_t n, std::size_t& written) {
  written = 0;
  if (kind_ == Kind::kPipe) {
    job_.append(reinterpret_cast<const char*>(data), n);
    written = n;
    return true;
  }
  if (WriteAll(fd_.get(), data, n, &written)) return true;
  writeErrno_ = errno != 0 ? errno : ENOSPC;  // a write that takes nothing: no room
  writeFailed_ = true;
  error_ = kPrinterNotReady;
  return false;
}

bool PrinterPort::WriteByte(std::uint8_t byte) {
  if (!Ready()) {
    error_ = kPrinterNotReady;
    return false;
  }
  std::size_t written = 0;
  return WriteRaw(&byte, 1, written);
}

std::size_t PrinterPort::WriteBlock(const std::uint8_t* data, std::size_t n) {
  if (kind_ == Kind::kPrinterDevice || kind_ == Kind::kNone) {
    std::size_t i = 0;
    while (i < n && WriteByte(data[i])) ++i;
    return i;
  }
  // Devices that are always ready until a write fails: one status query stands for all the
  // bytes, which then go in as few writes as the system takes.
  if (n == 0) return 0;
  if (!Ready()) {
    error_ = kPrinterNotReady;
    return 0;
  }
  std::size_t written = 0;
  WriteRaw(data, n, written);
  return written;
}
