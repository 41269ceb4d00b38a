// The printer as a report destination: the opening of ReportOutput on the printer, the port's
// release and the definition that NewPage ejects through.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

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

// Loads the chosen family's definition from "PRINTER.LIB", opens the chosen port, binds
// ReportOutput to it, tests that the printer is ready and sends the control codes when they
// are on. False, after telling the user, when any step fails; nothing is sent then.
bool OpenPrinterOutput();

// NewPage on the loaded definition (the report stream is flushed by the caller).
void EjectPrinterPage();

// Ends the port (called by CloseReportOutput after the stream is closed). A print that failed
// at its end (a command that failed or did not end) ends the program like a failed write.
void ReleasePrinterPort();

// A control code as a byte: trailing blanks removed, then at least one hexadecimal digit and
// nothing else; the low 8 bits of the value. nullopt when it is not such a code.
std::optional<std::uint8_t> ParseControlCode(std::string_view code);

// The open port (nullptr when none).
PrinterPort* CurrentPrinterPort();
