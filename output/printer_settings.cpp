#include "output/printer_settings.h"

#include <string>
#include <string_view>

#include "core/status.h"
#include "engine/engine.h"
#include "engine/school_schema.h"

PrinterSettingsData PrinterSettings;

// The stored type is the row's position counted from 1, so reordering or inserting rows would
// change the meaning of settings already saved. Type 7 is row 6, whose second name, "LJ2", is the
// entry looked up in the printer library.
const PrinterFamily PrinterFamilies[kPrinterFamilyCount] = {
    {"Generic Epsons", "EPSON"},
    {"Epson MX", "MX"},
    {"Epson FX", "FX"},
    {"Epson LQ", "LQ"},
    {"Generic LaserJets", "LJ"},
    {"HP LaserJet Plus", "LJ+"},
    {"HP LaserJet II", "LJ2"},
    {"HP DeskJet", "DJ"},
    {"Diablo daisywheels", "DIABLO"},
    {"IBM ProPrinter II", "PROPR2"},
    {"Panasonic KXP-1093", "KXP"},
    {"Toshiba P321SL/P341SL", "TOSHIBA"},
    {"Star Micronics", "STAR"},
    {"NEC 3510/3530", "NEC3510"},
    {"NEC 7710/7730/8810/8830", "NEC8800"},
    {"C. Itoh 8510", "CITOH"},
    {"Facit 4512", "FACIT"},
    {"DataProducts", "DATAP"},
};

namespace {

using schema::Printer;
constexpr std::string_view kPrinterTable = Printer::kTable.name;
static_assert(Printer::kCodes.count == kControlCodeCount, "a field for each control code");

// Reads the stored record into settings when the table exists and holds one. Every engine
// result but that of the move to the first record goes to check; a false answer stops the
// reading (what was opened is closed) and gives false.
template <typename Check>
bool ReadStoredSettings(PrinterSettingsData& settings, Check check) {
  bool exists = false;
  if (!check(EngineTableExists(kPrinterTable, exists))) return false;
  // A missing table is not an error: the answer is true and the settings are untouched.
  if (!exists) return true;
  TableHandle table = 0;
  RecordHandle record = 0;
  if (!check(EngineOpenTable(kPrinterTable, table, 0, false))) return false;
  // From here on failures are gathered in ok instead of returning at once, so that the closing
  // calls below still run.
  bool ok = check(EngineOpenRecordBuffer(table, record));
  // An empty table ends up here too: the block is skipped and ok stays true.
  if (ok && EngineFirstRecord(table) == kEngineOk) {
    std::int16_t type = 0, port = 0, codes = 0;
    ok = check(EngineGetRecord(table, record)) &&
         check(EngineGetShort(record, Printer::kType.number, type)) &&
         check(EngineGetShort(record, Printer::kPort.number, port)) &&
         check(EngineGetShort(record, Printer::kUseCodes.number, codes));
    // The values are collected in a copy and assigned only when every field was read, so a failure
    // at the seventh code leaves none of the settings half changed.
    PrinterSettingsData read = settings;
    const PrinterSettingsData defaults;
    // A bad number takes the built-in default, not the value now in memory: a stored port of 4
    // becomes the default port.
    read.printerType = (type >= 1 && type <= kPrinterFamilyCount) ? static_cast<std::uint16_t>(type)
                                                                  : defaults.printerType;
    read.port = (port >= 1 && port <= 3) ? static_cast<std::uint16_t>(port) : defaults.port;
    // Only 1 means on; any other number reads as off.
    read.useControlCodes = codes == 1;
    for (int i = 0; ok && i < kControlCodeCount; ++i) {
      LongText code;
      // Code fields are counted from 1 and the array from 0, so controlCodes[0] comes from At(1).
      ok = check(EngineGetText(record, Printer::kCodes.At(i + 1).number, code));
      read.controlCodes[i] = code.view();
    }
    if (ok) settings = read;
  }
  // The handle is still 0 if the buffer was never opened. check stands before ok in both closing
  // lines so that the close happens even after an earlier failure.
  if (record != 0) ok = check(EngineCloseRecordBuffer(record)) && ok;
  return check(EngineCloseTable(table)) && ok;
}

}  // namespace

// The check given here always answers true, so reading goes on after any result from which
// EngineCheck returns.
void LoadPrinterSettings() {
  ReadStoredSettings(PrinterSettings, [](EngineResult r) {
    EngineCheck(r);
    return true;
  });
}

// Stops quietly at the first engine error and keeps the settings in memory. The outcome is
// dropped, so the caller cannot tell whether anything was read.
void LoadStoredPrinterSettings() {
  ReadStoredSettings(PrinterSettings, [](EngineResult r) { return r == kEngineOk; });
}

void CreatePrinterTableIfMissing() {
  bool exists = false;
  EngineCheck(EngineTableExists(kPrinterTable, exists));
  if (!exists) {
    // Another program may have created it since: that table is as good.
    const EngineResult created = schema::CreateTable(Printer::kTable);
    if (created != kEngineTableExists) EngineCheck(created);
  }
}

void SavePrinterSettings() {
  CreatePrinterTableIfMissing();
  TableHandle table = 0;
  RecordHandle record = 0;
  EngineCheck(EngineOpenTable(kPrinterTable, table, 0, false));
  EngineCheck(EngineOpenRecordBuffer(table, record));
  EngineCheck(EnginePutShort(record, Printer::kType.number,
                             static_cast<std::int16_t>(PrinterSettings.printerType)));
  EngineCheck(EnginePutShort(record, Printer::kPort.number,
                             static_cast<std::int16_t>(PrinterSettings.port)));
  EngineCheck(
      EnginePutShort(record, Printer::kUseCodes.number, PrinterSettings.useControlCodes ? 1 : 0));
  for (int i = 0; i < kControlCodeCount; ++i) {
    EngineCheck(EnginePutText(record, Printer::kCodes.At(i + 1).number,
                              PrinterSettings.controlCodes[i].view()));
  }
  // The whole one-record table in one replace of its file: a program ended meanwhile, or
  // another one saving at the same time, leaves one whole record.
  EngineCheck(EngineReplaceRecords(table, &record, 1));
  EngineCheck(EngineCloseRecordBuffer(record));
  EngineCheck(EngineCloseTable(table));
}
