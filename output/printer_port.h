// The parallel printer ports LPT1 to LPT3 and the device a printer definition prints on.
//
// A port is reached through the environment setting of its name (LPT1, LPT2, LPT3):
//   - a device path, by default the system's (base/printer_device.h: /dev/lp0, /dev/lp1,
//     /dev/lp2 on POSIX, where /dev/usb/lp0 works the same; LPT1 to LPT3 on Windows, where
//     \\.\LPT2 and a printer share \\server\queue are devices too). A device reports its status
//     through the system's printer status request, read as the BIOS printer status byte; a
//     device that has no printer status (such as the null device) is always ready. Any other
//     path is a file that receives the printer's bytes: it is emptied at every opening of the
//     port, and created when missing if the setting names it (a default device, or any device
//     path such as one under /dev/, is never created). A read-only file (no write permission
//     for anyone) and the files of the school's folder (folder_files.h) are left as they are:
//     such a port is not opened.
//   - "|" and a command (see print_command.h): a print job, whole or not at all. The bytes are
//     kept until the port's end (Finish), which starts the command (by the system's command
//     interpreter, with SCHOOL_CODE_PAGE set to the school's code page unless the environment
//     sets it) and hands it them on its standard input. A print that ends early starts no
//     command: one that holds nothing after the control codes (a report cancelled or stopped
//     before its first line), and a port ended without Finish (the program ended by an error
//     or a signal). A pipe is always ready; the print fails at Finish when the command did not
//     take every byte and end with status 0 within the bound.
// A port that cannot be opened answers with the time-out bit. A failed write is an I/O error.
//
// Writing one byte queries the status first; when the readiness mode finds the printer not
// ready, the byte is not written and the port keeps error 152 until it is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "base/file_descriptor.h"
#include "base/printer_device.h"
#include "output/print_command.h"

inline constexpr std::uint16_t kPrinterNotReady = 152;  // the port's error, the I/O error number
// The status reported when the chosen port is none of LPT1 to LPT3 (Create gives nullptr).
inline constexpr std::uint16_t kPrinterPortRejected = 7003;

// How a port judges the status byte before it writes. The values are those a stored device
// keeps in its readiness mode byte.
enum class ReadinessMode : std::uint8_t {
  kAlwaysReady = 0,
  kNotBusyNoFault = 1,    // not ready when busy, out of paper, I/O error or time-out
  kNoFault = 2,           // not ready when out of paper, I/O error or time-out
  kNotBusyWithPaper = 3,  // ready when not busy and not out of paper
  kMaskBitsSet = 4,       // ready when every bit of the mask is set in the status
};

// Whether status counts as ready in mode (mask is used by kMaskBitsSet only). A value outside
// the named modes is always ready.
bool ReadyInMode(ReadinessMode mode, std::uint8_t mask, std::uint8_t status);

// What a printer definition sends its bytes to.
class OutputDevice {
 public:
  virtual ~OutputDevice() = default;
  // Writes the bytes one after the other and stops at the first that cannot be written;
  // gives how many were written. The error stays until TakeError.
  virtual std::size_t WriteBlock(const std::uint8_t* data, std::size_t n) = 0;
  // The last error (0: none), cleared by reading.
  virtual std::uint16_t TakeError() = 0;
};

class PrinterPort : public OutputDevice {
 public:
  // The port of index 0, 1 or 2 (LPT1 to LPT3). nullptr for another index; opening the
  // device itself never fails here (an unopened port is not ready).
  static std::unique_ptr<PrinterPort> Create(int portIndex, ReadinessMode readinessMode,
                                             std::uint8_t readinessMask);
  // Ends the port: closes the device; a command is ended within its bound.
  ~PrinterPort() override;
  PrinterPort(const PrinterPort&) = delete;
  PrinterPort& operator=(const PrinterPort&) = delete;

  int Index() const { return index_; }
  bool IsOpen() const { return fd_.valid() || kind_ == Kind::kPipe; }

  // One BIOS status query.
  std::uint8_t QueryStatus();
  // One status query judged by the readiness mode.
  bool Ready();
  // Queries the status; when ready writes the byte. False (error 152 kept) when not ready or
  // when the write fails.
  bool WriteByte(std::uint8_t byte);

  std::size_t WriteBlock(const std::uint8_t* data, std::size_t n) override;
  std::uint16_t TakeError() override {
    const std::uint16_t e = error_;
    error_ = 0;
    return e;
  }

  // The control codes have been sent: what comes from here on is the report.
  void MarkReportStart();
  // The end of a print: for a command, starts it with the bytes kept (when the report wrote
  // any), closes its input and waits for it (within its bound). False, with error 152 kept,
  // when the command failed the print. Later calls give the same answer.
  bool Finish();
  // What more there is to say of a failed print: what the port was taken to be (below), with
  // the exit status of a command that ended with one other than 0 and the first line it wrote
  // on its standard error, or why a file or device did not take a write; empty when no write
  // failed.
  std::string FailureNote() const;
  // Why the port is not ready, for a message: what it was taken to be and what is wrong (why
  // it could not be opened, the faults of the printer's status).
  std::string NotReadyNote();
  // What the port was taken to be: "the device /dev/lp0", "the file lpt1.prn", "the command
  // \"lp -d office\"". Followed in the notes above, when the environment does not set the port,
  // by how to set it (SettingHint).
  std::string Description() const;
  std::string SettingHint() const;

 private:
  enum class Kind : std::uint8_t { kNone, kPrinterDevice, kOtherDevice, kFile, kPipe };
  PrinterPort(int index, ReadinessMode mode, std::uint8_t mask);
  void OpenPath(const std::string& path, bool mayCreate);
  void OpenDevice(const std::string& path);
  void OpenCommand(const std::string& command);
  bool WriteRaw(const std::uint8_t* data, std::size_t n, std::size_t& written);

  int index_;
  std::string setting_;           // the port's setting (PrinterPortSetting)
  bool fromEnvironment_ = false;  // and whether the environment gave it
  std::string openProblem_;       // why it could not be opened; empty when it was
  ReadinessMode mode_;
  std::uint8_t mask_;
  Kind kind_ = Kind::kNone;
  UniqueFd fd_;
  std::string commandText_;      // the command of a pipe, started by Finish
  std::string job_;              // the bytes for the command, kept until Finish
  std::size_t reportStart_ = 0;  // where the report begins in job_, after the control codes
  bool handedOver_ = false;      // Finish has run
  bool printed_ = false;         // and the command took the job
  std::unique_ptr<PrintCommand> command_;
  bool writeFailed_ = false;
  int writeErrno_ = 0;  // why a write to a file or device failed
  std::uint16_t error_ = 0;
};

// The setting of a port: the environment value of LPT1..LPT3 when set and not empty, else
// the default device path.
std::string PrinterPortSetting(int portIndex, bool* fromEnvironment = nullptr);
