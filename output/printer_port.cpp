#include "output/printer_port.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "base/file_open.h"
#include "base/file_status.h"
#include "base/file_writer.h"
#include "base/test_hold.h"
#include "engine/program_code_page.h"
#include "output/dos_error.h"
#include "output/folder_files.h"

namespace {

constexpr const char* kPortNames[3] = {"LPT1", "LPT2", "LPT3"};

// Always-ready devices answer "not busy, selected".
constexpr std::uint8_t kReadyStatus = kBiosNotBusy | kBiosSelected;

constexpr const char* kSchoolFileProblem =
    "one of the school's files (or taken for one), never a printer";

// The faults the status byte reports, for a message: "out of paper, I/O error".
std::string StatusFaults(std::uint8_t status) {
  std::string faults;
  for (const auto& [bit, name] :
       {std::pair{kBiosOutOfPaper, "out of paper"}, std::pair{kBiosIoError, "I/O error"},
        std::pair{kBiosTimeOut, "time-out (off or off line)"}}) {
    if (!(status & bit)) continue;
    if (!faults.empty()) faults += ", ";
    faults += name;
  }
  if (faults.empty() && !(status & kBiosNotBusy)) faults = "busy";
  return faults;
}

}  // namespace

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
  return DefaultPortDevice(portIndex);
}

PrinterPort::PrinterPort(int index, ReadinessMode mode, std::uint8_t mask)
    : index_(index), mode_(mode), mask_(mask) {}

std::unique_ptr<PrinterPort> PrinterPort::Create(int portIndex, ReadinessMode readinessMode,
                                                 std::uint8_t readinessMask) {
  if (portIndex < 0 || portIndex > 2) return nullptr;
  std::unique_ptr<PrinterPort> port(new PrinterPort(portIndex, readinessMode, readinessMask));
  bool fromEnvironment = false;
  const std::string setting = PrinterPortSetting(portIndex, &fromEnvironment);
  port->setting_ = setting;
  port->fromEnvironment_ = fromEnvironment;
  if (!setting.empty() && setting[0] == '|') {
    port->OpenCommand(setting.substr(1));
  } else if (KindOfPortPath(setting) == PortPath::kDeviceName) {
    port->OpenDevice(setting);
  } else {
    const bool mayCreate = fromEnvironment && KindOfPortPath(setting) == PortPath::kFile;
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
  bool takesPlace = false;
  const bool resolved = ResolveOutputTarget(path, TargetLinks::kFollow, target, takesPlace);
  if (takesPlace || !resolved) {
    openProblem_ = takesPlace ? kSchoolFileProblem : std::strerror(errno);
    return;
  }
  HoldForTest("port-open");
  // A file is made only under the name just checked, never through a link that leads nowhere.
  const int dirFd = target.folder.get();
  UniqueFd fd(OpenForWriting(dirFd, target.name, {}));
  bool created = false;
  if (!fd.valid() && errno == ENOENT && mayCreate && !target.followed) {
    fd.reset(OpenForWriting(dirFd, target.name, {.creating = Creating::kOnlyNew}));
    created = fd.valid();
  }
  if (!fd.valid()) {
    openProblem_ = std::strerror(errno);
    return;
  }
  FileStatus st;
  if (!StatusOfOpenFile(fd.get(), st)) {
    openProblem_ = std::strerror(errno);
    return;
  }
  if (st.Regular()) {
    // A read-only file, or a file of the school's folder, is not a printer to empty (one just
    // made, under the name checked in the same folder, is empty already).
    if (!created) {
      if (IsReadOnlyStatus(st))
        openProblem_ = "a read-only file";
      else if (IsOpenFolderFileAt(fd.get(), st, target))
        openProblem_ = kSchoolFileProblem;
      else if (!EmptyOpenFile(fd.get()))
        openProblem_ = std::strerror(errno);
      if (!openProblem_.empty()) return;
    }
    kind_ = Kind::kFile;
  } else if (st.Device()) {
    std::uint8_t status = 0;
    kind_ = PrinterStatusOf(fd.get(), status) ? Kind::kPrinterDevice : Kind::kOtherDevice;
  } else {
    kind_ = Kind::kFile;  // a FIFO or socket with a reader: a stream like a file
  }
  fd_ = std::move(fd);
}

// A device by the system's own name is the device whatever it is, a printer with a status or
// not; it is not a file of any folder.
void PrinterPort::OpenDevice(const std::string& path) {
  UniqueFd fd(OpenPortDevice(path));
  if (!fd.valid()) {
    openProblem_ = std::strerror(errno);
    return;
  }
  std::uint8_t status = 0;
  kind_ = PrinterStatusOf(fd.get(), status) ? Kind::kPrinterDevice : Kind::kOtherDevice;
  fd_ = std::move(fd);
}

void PrinterPort::OpenCommand(const std::string& command) {
  if (command.find_first_not_of(" \t") == std::string::npos) {
    openProblem_ = "no command after the |";
    return;
  }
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

std::string PrinterPort::Description() const {
  std::string what;
  if (!setting_.empty() && setting_[0] == '|') {
    what = "the command \"" + setting_.substr(1) + "\"";
  } else {
    FileStatus st;
    const bool device = kind_ == Kind::kPrinterDevice || kind_ == Kind::kOtherDevice ||
                        (kind_ == Kind::kNone && (KindOfPortPath(setting_) != PortPath::kFile ||
                                                  (StatusOfPath(setting_, st) && st.Device())));
    what = (device ? "the device " : "the file ") + setting_;
  }
  return what;
}

std::string PrinterPort::SettingHint() const {
  if (fromEnvironment_) return std::string();
  const std::string name = kPortNames[index_];
  return " (" + name + " is not set; set it to the printer: " + PortSettingExamples(name) + ")";
}

std::string PrinterPort::NotReadyNote() {
  std::string reason = openProblem_;
  if (reason.empty()) reason = StatusFaults(QueryStatus());
  return Description() + (reason.empty() ? "" : ": " + reason) + SettingHint();
}

std::string PrinterPort::FailureNote() const {
  if (!writeFailed_) return std::string();
  std::string note = Description();
  if (command_) {
    const int status = command_->ExitStatus();
    if (status > 0) note += " ended with exit status " + std::to_string(status);
    const std::string& line = command_->FirstErrorLine();
    if (!line.empty()) note += (status > 0 ? " and wrote: " : " wrote: ") + line;
  } else if (writeErrno_ != 0) {
    note += std::string(": ") + std::strerror(writeErrno_);
  }
  return note + SettingHint();
}

std::uint8_t PrinterPort::QueryStatus() {
  switch (kind_) {
    case Kind::kNone:
      return kBiosTimeOut;
    case Kind::kPrinterDevice: {
      std::uint8_t status = 0;
      return PrinterStatusOf(fd_.get(), status) ? status : kBiosTimeOut;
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
