// The printer as a report destination: its output, the loading of a family's definition and
// the control codes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "output/report_output.h"

class PrinterDefinition;
class PrinterPort;
struct PrinterDefinitionData;

inline constexpr const char* kPrinterLibraryName = "PRINTER.LIB";
inline constexpr const char* kPrinterLibrarySignature = "PRNLIB";
inline constexpr std::size_t kPrinterLibraryBuffer = 4096;

// Loads the definition of printer family type (1..18, a row of PrinterFamilies) from
// "PRINTER.LIB" in the current directory. status receives the library's status: when the
// definition cannot be loaded, why (a DOS error when the file cannot be opened,
// kLibEntryMissing when the library has no such entry, ...).
bool LoadPrinterFamilyDefinition(std::uint16_t type, PrinterDefinitionData& data,
                                 std::uint16_t& status);

// The printer as a report output: a text device with a 128-byte buffer, handed to the port at
// the end of every write statement and whenever it fills; a failed print ends the program
// with the port's error (152). It holds the loaded definition, which NewPage ejects through,
// and the port, ended when the output is closed: a print that failed at its end (a command
// that failed or did not end) ends the program like a failed write.
class PrinterOutput : public ReportOutput {
 public:
  // Loads the chosen family's definition from "PRINTER.LIB", opens the chosen port, tests
  // that the printer is ready and sends the control codes when they are on. Null, after
  // telling the user, when any step fails; nothing is sent then.
  static std::unique_ptr<PrinterOutput> Open();
  ~PrinterOutput() override;

  bool HasSheets() const override { return true; }
  void NewPage() override;

 private:
  void StatementEnded() override { Flush(); }
  PrinterOutput(std::unique_ptr<PrinterDefinition> definition, std::unique_ptr<PrinterPort> port);
  void WriteOut(const unsigned char* data, std::size_t n) override;
  void Finish() override;

  std::unique_ptr<PrinterDefinition> definition_;
  std::unique_ptr<PrinterPort> port_;
};

// A control code as a byte: trailing blanks removed, then at least one hexadecimal digit and
// nothing else; the low 8 bits of the value. nullopt when it is not such a code.
std::optional<std::uint8_t> ParseControlCode(std::string_view code);

// Ends the program after a failed print on the port, with what a failed command wrote first
// on its standard error after the message.
[[noreturn]] void PrinterWriteFailed(const PrinterPort& port, std::uint16_t error);
