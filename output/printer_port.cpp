#include "output/printer_port.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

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

bool ReadyInMode(std::uint8_t mode, std::uint8_t mask, std::uint8_t status) {
  switch (mode) {
    case 0:
      return true;
    case 1:
      return (status & kBiosNotBusy) && !(status & (kBiosOutOfPaper | kBiosIoError | kBiosTimeOut));
    case 2:
      return !(status & (kBiosOutOfPaper | kBiosIoError | kBiosTimeOut));
    case 3:
      return (status & kBiosNotBusy) && !(status & kBiosOutOfPaper);
    case 4:
      return (status & mask) == mask;
    default:
      return true;
  }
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

PrinterPort::PrinterPort(int index, std::uint8_t mode, std::uint8_t mask)
    : index_(index), mode_(mode), mask_(mask) {}

std::unique_ptr<PrinterPort> PrinterPort::Create(int portIndex, std::uint8_t readinessMode,
                                                 std::uint8_t readinessMask) {
  if (portIndex < 0 || portIndex > 2) return nullptr;
  std::unique_ptr<PrinterPort> port(new PrinterPort(portIndex, readinessMode, readinessMask));
  bool fromEnvironment = false;
  port->setting_ = PrinterPortSetting(portIndex, &fromEnvironment);
  if (!port->setting_.empty() && port->setting_[0] == '|') {
    port->OpenCommand(port->setting_.substr(1));
  } else {
    const bool mayCreate = fromEnvironment && port->setting_.rfind("/dev/", 0) != 0;
    port->OpenPath(port->setting_, mayCreate);
  }
  return port;
}

void PrinterPort::OpenPath(const std::string& path, bool mayCreate) {
  // Opened without waiting (a FIFO without a reader would block), then switched to blocking
  // writes, which a printer device needs.
  int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK;
  if (mayCreate) flags |= O_CREAT;
  const int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0) return;
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return;
  }
  const int fl = ::fcntl(fd, F_GETFL);
  if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  if (S_ISREG(st.st_mode)) {
    // A read-only file, or a file of the school's folder, is not a printer to empty.
    if (IsReadOnlyStatus(st) || IsFolderFile(st) || ::ftruncate(fd, 0) != 0) {
      ::close(fd);
      return;
    }
    kind_ = Kind::kFile;
  } else if (S_ISCHR(st.st_mode)) {
    int lp = 0;
    kind_ = ::ioctl(fd, LPGETSTATUS, &lp) == 0 ? Kind::kPrinterDevice : Kind::kOtherDevice;
  } else {
    kind_ = Kind::kFile;  // a FIFO or socket with a reader: a stream like a file
  }
  fd_ = fd;
}

void PrinterPort::OpenCommand(const std::string& command) {
  if (command.find_first_not_of(" \t") == std::string::npos) return;
  command_ = PrintCommand::Start(command, PrintCommandTimeout());
  if (command_) kind_ = Kind::kPipe;
}

PrinterPort::~PrinterPort() {
  if (fd_ >= 0) ::close(fd_);
}

bool PrinterPort::Finish() {
  if (!command_ || command_->Finish()) return true;
  writeFailed_ = true;
  error_ = kPrinterNotReady;
  return false;
}

std::string PrinterPort::FailureNote() const {
  return command_ && writeFailed_ ? command_->FirstErrorLine() : std::string();
}

std::uint8_t PrinterPort::QueryStatus() {
  switch (kind_) {
    case Kind::kNone:
      return kBiosTimeOut;
    case Kind::kPrinterDevice: {
      int lp = 0;
      if (::ioctl(fd_, LPGETSTATUS, &lp) != 0) return kBiosTimeOut;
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
  if (command_) {
    if (command_->Write(data, n, written)) return true;
    // The print has failed: the command is ended now, and what it said is read.
    command_->Finish();
    writeFailed_ = true;
    error_ = kPrinterNotReady;
    return false;
  }
  while (written < n) {
    const ssize_t got = ::write(fd_, data + written, n - written);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      writeFailed_ = true;
      error_ = kPrinterNotReady;
      return false;
    }
    written += static_cast<std::size_t>(got);
  }
  return true;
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
