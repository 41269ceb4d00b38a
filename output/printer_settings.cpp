#include "output/printer_settings.h"

#include <string>
#include <string_view>

#include "core/status.h"
#include "engine/engine.h"

PrinterSettingsData PrinterSettings;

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

constexpr const char* kPrinterTable = "Printer";
constexpr int kPrinterFieldCount = 13;

}  // namespace

void LoadPrinterSettings() {
  bool exists = false;
  EngineCheck(EngineTableExists(kPrinterTable, exists));
  if (!exists) return;
  TableHandle table = 0;
  RecordHandle record = 0;
  EngineCheck(EngineOpenTable(kPrinterTable, table, 0, false));
  EngineCheck(EngineOpenRecordBuffer(table, record));
  if (EngineFirstRecord(table) == kEngineOk) {
    EngineCheck(EngineGetRecord(table, record));
    std::int16_t type = 0, port = 0, codes = 0;
    EngineCheck(EngineGetShort(record, 1, type));
    EngineCheck(EngineGetShort(record, 2, port));
    EngineCheck(EngineGetShort(record, 3, codes));
    const PrinterSettingsData defaults;
    PrinterSettings.printerType = (type >= 1 && type <= kPrinterFamilyCount)
                                      ? static_cast<std::uint16_t>(type)
                                      : defaults.printerType;
    PrinterSettings.port =
        (port >= 1 && port <= 3) ? static_cast<std::uint16_t>(port) : defaults.port;
    PrinterSettings.useControlCodes = codes == 1;
    for (int i = 0; i < kControlCodeCount; ++i) {
      LongText code;
      EngineCheck(EngineGetText(record, static_cast<std::int16_t>(4 + i), code));
      PrinterSettings.controlCodes[i] = code.view();
    }
  }
  EngineCheck(EngineCloseRecordBuffer(record));
  EngineCheck(EngineCloseTable(table));
}

void SavePrinterSettings() {
  bool exists = false;
  EngineCheck(EngineTableExists(kPrinterTable, exists));
  if (!exists) {
    static const std::string_view names[kPrinterFieldCount] = {
        "PType",   "PPort",   "PCodes",  "PCode01", "PCode02", "PCode03", "PCode04",
        "PCode05", "PCode06", "PCode07", "PCode08", "PCode09", "PCode10"};
    static const std::string_view types[kPrinterFieldCount] = {
        "S", "S", "S", "A2", "A2", "A2", "A2", "A2", "A2", "A2", "A2", "A2", "A2"};
    EngineCheck(EngineCreateTable(kPrinterTable, kPrinterFieldCount, names, types));
  }
  EngineCheck(EngineEmptyTable(kPrinterTable));
  TableHandle table = 0;
  RecordHandle record = 0;
  EngineCheck(EngineOpenTable(kPrinterTable, table, 0, false));
  EngineCheck(EngineOpenRecordBuffer(table, record));
  EngineCheck(EnginePutShort(record, 1, static_cast<std::int16_t>(PrinterSettings.printerType)));
  EngineCheck(EnginePutShort(record, 2, static_cast<std::int16_t>(PrinterSettings.port)));
  EngineCheck(EnginePutShort(record, 3, PrinterSettings.useControlCodes ? 1 : 0));
  for (int i = 0; i < kControlCodeCount; ++i) {
    EngineCheck(EnginePutText(record, static_cast<std::int16_t>(4 + i),
                              PrinterSettings.controlCodes[i].view()));
  }
  EngineCheck(EngineAppendRecord(table, record));
  EngineCheck(EngineCloseRecordBuffer(record));
  EngineCheck(EngineCloseTable(table));
}
