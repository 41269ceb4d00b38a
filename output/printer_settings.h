// The printer choice: family, port and the user's control codes, kept between runs in the
// one-record table "Printer", and the dialog that edits them.
#pragma once

#include <cstdint>

#include "base/text.h"

inline constexpr int kPrinterFamilyCount = 18;
inline constexpr int kControlCodeCount = 10;

struct PrinterSettingsData {
  std::uint16_t printerType = 1;            // 1..18, a row of PrinterFamilies
  std::uint16_t port = 1;                   // 1..3 for LPT1..LPT3
  bool useControlCodes = false;             // send the codes when printing starts
  Text<2> controlCodes[kControlCodeCount];  // hexadecimal byte values, blank when not set
};

// The defaults until the stored settings are read: at start-up (LoadStoredPrinterSettings)
// and at every opening of the dialog (LoadPrinterSettings).
extern PrinterSettingsData PrinterSettings;

struct PrinterFamily {
  const char* label;      // the dialog label
  const char* entryName;  // the name of its definition in "PRINTER.LIB"
};

// Indexed by printer type - 1.
extern const PrinterFamily PrinterFamilies[kPrinterFamilyCount];

// Fills PrinterSettings from the Printer table when it exists and holds a record. Stored values
// outside the ranges (a printer type outside 1..18, a port outside 1..3) give the defaults.
// An engine failure ends the program (EngineCheck).
void LoadPrinterSettings();

// The same at start-up, when nothing was asked yet: a missing, empty or unreadable table
// leaves PrinterSettings as it is, without a message.
void LoadStoredPrinterSettings();

// Writes PrinterSettings as the only record of the Printer table, creating it when missing.
void SavePrinterSettings();

// Creates the Printer table, without records, when there is none.
void CreatePrinterTableIfMissing();

// The printer selection dialog: loads the settings, lets the user edit them, saves them.
void SelectPrinter();
