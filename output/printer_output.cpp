/*
 * Connects the buffered report output to a printer port and a loaded printer definition. Opening
 * loads the definition, then creates the port, tests that it is ready and sends the control codes,
 * giving up at the first step that fails. After that, report text goes from the buffer through
 * WriteOut straight to the port, while page ejects go through the definition, which writes to the
 * same port. The two paths share that port, so the buffer has to be flushed before the definition
 * is used. Finish takes the port away, so no write or page eject may follow it.
 */
#include "output/printer_output.h"

#include <memory>
#include <string>
#include <string_view>

#include "core/status.h"
#include "output/printer_definition.h"
#include "output/printer_library.h"
#include "output/printer_port.h"
#include "output/printer_settings.h"

namespace {

constexpr std::size_t kPrinterBufferSize = 128;
constexpr ReadinessMode kReadinessMode = ReadinessMode::kNoFault;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::optional<std::uint8_t> ParseControlCode(std::string_view code) {
  while (!code.empty() && code.back() == ' ') code.remove_suffix(1);
  if (code.empty()) return std::nullopt;
  unsigned value = 0;
  for (char c : code) {
    const int d = HexDigit(c);
    if (d < 0) return std::nullopt;
    // Masking at each digit keeps a code of any length from overflowing: "1234" goes 0x01, 0x12,
    // 0x23, 0x34.
    value = ((value << 4) | static_cast<unsigned>(d)) & 0xFFu;
  }
  return static_cast<std::uint8_t>(value);
}

namespace {

// What to do about a printer library that cannot be used, for the line on standard error.
std::string_view PrinterLibraryAdvice(std::uint16_t status) {
  // DOS error 2 is "file not found", so a missing library arrives here as 10002.
  if (status == kLibDosErrorBase + 2)
    return "there is no printer library in this folder (school_tables printer-lib writes one)";
  if (status == kLibBadSignature || status == kLibTruncated || status == kLibEntryMissing ||
      status == kLibLoadFailed)
    return "the printer library is damaged (school_tables printer-lib --replace writes it anew)";
  if (status == kLibUnregisteredType)
    return "the printer library holds a kind of entry this program does not know, so it was "
           "written by another program or is damaged (school_tables printer-lib --replace "
           "writes it anew)";
  return {};
}

}  // namespace

void PrinterWriteFailed(const PrinterPort& port, std::uint16_t error) {
  std::string what = "printing on LPT" + std::to_string(port.Index() + 1) +
                     " failed: the printer is not ready (out of paper, I/O error or time-out)";
  const std::string note = port.FailureNote();
  if (!note.empty()) what += "; " + note;
  ReportWriteFailed(error, what.c_str());
}

bool LoadPrinterFamilyDefinition(std::uint16_t type, PrinterDefinitionData& data,
                                 std::uint16_t& status) {
  auto library = PrinterLibrary::Open(kPrinterLibraryName, LibraryOpenMode::kOpenExisting,
                                      kPrinterLibraryBuffer, kPrinterLibrarySignature);
  // Open gives a library object even on failure, so the status, not the pointer, tells whether it
  // can be used.
  status = library->TakeStatus();
  if (status != kLibOk) return false;
  library->RegisterPrinterTypes();
  library->RegisterPositioningProcedure();
  // The type is not checked here: the caller must pass 1 or more, since 0 would index before the
  // table.
  const bool loaded = library->FindAndLoad(PrinterFamilies[type - 1].entryName, data);
  status = library->TakeStatus();
  library->Close();
  return loaded && status == kLibOk;
}

std::unique_ptr<PrinterOutput> PrinterOutput::Open() {
  const std::uint16_t type =
      PrinterSettings.printerType >= 1 && PrinterSettings.printerType <= kPrinterFamilyCount
          ? PrinterSettings.printerType
          : 1;
  PrinterDefinitionData data;
  std::uint16_t status = kLibOk;
  if (!LoadPrinterFamilyDefinition(type, data, status)) {
    ComponentError(kComponentPrinter, status, kPrinterLibraryName, PrinterLibraryAdvice(status));
    return nullptr;
  }
  auto definition = std::make_unique<PrinterDefinition>(std::move(data));

  const std::string portName = "LPT" + std::to_string(PrinterSettings.port);
  // The setting counts ports from 1 and Create from 0; a setting of 0 or 4 becomes index -1 or 3
  // and gives no port.
  std::unique_ptr<PrinterPort> port =
      PrinterPort::Create(PrinterSettings.port - 1, kReadinessMode, 0);
  if (!port) {
    ComponentError(kComponentPrinter, kPrinterPortRejected, portName);
    return nullptr;
  }
  // A port that could not be opened reports a time-out, which this mode refuses; a printer that is
  // merely busy passes.
  if (!port->Ready()) {
    // Nothing has been written, so nothing is sent.
    StatusMessage("Printer is not ready", portName, port->NotReadyNote());
    return nullptr;
  }
  std::unique_ptr<PrinterOutput> output(new PrinterOutput(std::move(definition), std::move(port)));
  if (PrinterSettings.useControlCodes) {
    for (const auto& code : PrinterSettings.controlCodes) {
      if (code.empty()) continue;
      if (const auto byte = ParseControlCode(code.view())) output->WriteByte(*byte);
    }
  }
  // The codes must leave the buffer before the mark is set. With a command as port, three codes
  // put the mark at 3, and a report that adds nothing then starts no command; codes still buffered
  // would count as report text.
  output->Flush();
  output->port_->MarkReportStart();
  return output;
}

PrinterOutput::PrinterOutput(std::unique_ptr<PrinterDefinition> definition,
                             std::unique_ptr<PrinterPort> port)
    : ReportOutput(kPrinterBufferSize), definition_(std::move(definition)), port_(std::move(port)) {
  // The stored device is dropped; the definition prints on our port, which it does not own.
  definition_->SetOutputDevice(port_.get());
}

PrinterOutput::~PrinterOutput() {
  // Members are destroyed in reverse order, the port before the definition, so the definition must
  // let go of its pointer first.
  definition_->SetOutputDevice(nullptr);
}

void PrinterOutput::WriteOut(const unsigned char* data, std::size_t n) {
  if (n == 0) return;
  CheckTables();
  const std::size_t written = port_->WriteBlock(data, n);
  std::uint16_t error = port_->TakeError();
  // A short write without an error of its own still counts as a failure.
  if (error == 0 && written < n) error = kPrinterNotReady;
  if (error != 0) PrinterWriteFailed(*port_, error);
}

void PrinterOutput::NewPage() {
  // Text still in the buffer belongs to the current page and must reach the port before the eject.
  Flush();
  definition_->NewPage();
}

void PrinterOutput::Finish() {
  definition_->SetOutputDevice(nullptr);
  // The local owner keeps the port alive while the failure message reads its notes, and closes it
  // on return.
  const std::unique_ptr<PrinterPort> ended = std::move(port_);
  if (!ended->Finish()) PrinterWriteFailed(*ended, ended->TakeError());
}
