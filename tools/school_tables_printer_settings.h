// school_tables printer-settings: the printer settings of the current folder's school shown
// as the printer dialog fills them, or written as its save writes them, without the screen
// (a server that prints from cron is set up so).
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

// What to change; nothing set: show the settings.
struct PrinterSettingsRequest {
  std::optional<std::uint16_t> printerType;       // --family: 1..18
  std::optional<std::uint16_t> port;              // --port: 1..3
  std::optional<std::vector<std::string>> codes;  // --codes: 1 to 10, each 1 or 2 hex digits
  bool noCodes = false;                           // --no-codes: the codes switched off

  bool ChangesSomething() const { return printerType || port || codes || noCodes; }
};

// A printer family by its number in the dialog's list (1 to 18), its dialog label ("Generic
// Epsons") or its entry in PRINTER.LIB ("EPSON"), labels and entries in any letter case.
// False with the reason in error when it names none; a value that is a part of labels
// ("laserjet") has those families named in it.
bool ParsePrinterFamily(const std::string& value, std::uint16_t& printerType, std::string& error);
// The families, one a line: the number, the PRINTER.LIB entry and the dialog label, in the
// dialog's order ("18  DATAP    DataProducts").
void ListPrinterFamilies(std::FILE* out);
// 1, 2 or 3 (or LPT1, LPT2, LPT3).
bool ParsePrinterPort(const std::string& value, std::uint16_t& port, std::string& error);
// HEX,HEX,...: one to ten codes of one or two hexadecimal digits, as the dialog's fields take
// them.
bool ParseControlCodes(const std::string& value, std::vector<std::string>& codes,
                       std::string& error);

// Reads the stored settings as the dialog does (values out of range give the defaults), then
// either shows them on out or, for a request that changes something, applies it and saves
// them as the dialog's save does (the one-record Printer table, created when missing, replaced
// whole). A family is taken only when the folder's PRINTER.LIB holds its definition. Exit
// code 0 done, 1 when the settings cannot be read or written or the family is not in the
// library (the reason on err; nothing written).
int RunPrinterSettings(const PrinterSettingsRequest& request, std::FILE* out, std::FILE* err);
