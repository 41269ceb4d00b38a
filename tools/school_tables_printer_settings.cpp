/*
 * Turns the text of the printer-settings options into checked values, and shows or changes the
 * printer settings of the current folder. The parsers touch neither the engine nor the stored
 * settings: each returns false with a message in error, so a bad option can be refused before
 * anything is started. A run then works through the shared PrinterSettings, which is loaded,
 * changed field by field, saved and printed. A change first checks the family against the library,
 * then takes the table's lock, and loads only after that.
 */
#include "tools/school_tables_printer_settings.h"

#include <cerrno>
#include <charconv>
#include <cstring>

#include "base/ascii.h"
#include "base/file_writer.h"
#include "base/path_parts.h"
#include "core/message_sink.h"
#include "core/school_code_page.h"
#include "core/start_up.h"
#include "engine/engine.h"
#include "engine/school_schema.h"
#include "output/dos_error.h"
#include "output/printer_library.h"
#include "output/printer_output.h"
#include "output/printer_settings.h"
#include "tools/school_tables_files.h"
#include "tools/school_tables_messages.h"

namespace {

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// The number is the 1-based place in PrinterFamilies, so it must lie in 1 to kPrinterFamilyCount;
// 18 reads entry 17 and gives "18 DataProducts (DATAP)".
std::string FamilyName(std::uint16_t type) {
  const PrinterFamily& f = PrinterFamilies[type - 1];
  return std::to_string(type) + " " + f.label + " (" + f.entryName + ")";
}

// Why the folder's PRINTER.LIB cannot print with the family, from the library's status.
std::string LibraryRefusal(std::uint16_t type, std::uint16_t status) {
  const std::string family = "\"" + std::string(PrinterFamilies[type - 1].label) + "\"";
  // A DOS error arrives as kLibDosErrorBase plus its code, so a missing library file is recognised
  // by that sum. Statuses not singled out here or below are reported by their number.
  if (status == kLibDosErrorBase + kDosFileNotFound)
    return std::string("no ") + kPrinterLibraryName + " in the folder to print " + family +
           " with (school_tables printer-lib writes one); nothing written";
  if (status == kLibEntryMissing)
    return std::string(kPrinterLibraryName) + " holds no definition " +
           PrinterFamilies[type - 1].entryName + " for " + family + "; nothing written";
  return std::string(kPrinterLibraryName) + ": the definition of " + family +
         " cannot be read (library status " + std::to_string(status) + "); nothing written";
}

// The settings as the dialog shows them, one line for each of its controls.
void ShowSettings(std::FILE* out) {
  const std::string table = FindTableFileIn(".", schema::Printer::kTable.name);
  std::string codes;
  for (const auto& code : PrinterSettings.controlCodes) {
    // Unused slots are passed over before the comma is added, so slots holding 1B, nothing and 40
    // show as "1B,40".
    if (code.empty()) continue;
    if (!codes.empty()) codes += ',';
    codes += code.view();
  }
  // The strings built inside the argument list live until the whole call has ended, so their
  // c_str() pointers stay valid while fprintf reads them.
  std::fprintf(
      out,
      "Printer table:  %s\n"
      "Printer:        %s\n"
      "Port:           LPT%u\n"
      "Use codes:      %s\n"
      "Control codes:  %s\n",
      table.empty() ? "none (the defaults)" : std::string(LastPathPart(table)).c_str(),
      FamilyName(PrinterSettings.printerType).c_str(), static_cast<unsigned>(PrinterSettings.port),
      PrinterSettings.useControlCodes ? "yes" : "no", codes.empty() ? "none" : codes.c_str());
}

}  // namespace

// Goes through the families in list order and stops at the first whose number, label or entry
// equals the value. printerType is set only on success.
bool ParsePrinterFamily(const std::string& value, std::uint16_t& printerType, std::string& error) {
  unsigned number = 0;
  const auto r = std::from_chars(value.data(), value.data() + value.size(), number);
  // The value counts as a number only when all of it was digits that fit: "12x" stops before its
  // end and " 3" does not start, so both are tried as names only.
  const bool isNumber = r.ec == std::errc() && r.ptr == value.data() + value.size();
  std::string sharing;  // the families whose names hold the value
  const std::string wanted = UpperAsciiCopy(value);
  for (std::uint16_t type = 1; type <= kPrinterFamilyCount; ++type) {
    const PrinterFamily& f = PrinterFamilies[type - 1];
    if ((isNumber && number == type) || EqualIgnoringAsciiCase(value, f.label) ||
        EqualIgnoringAsciiCase(value, f.entryName)) {
      printerType = type;
      return true;
    }
    // An empty value would be found in every label, hence the test. Partial matches are only
    // collected for the message, since a later family may still match exactly.
    if (!wanted.empty() && UpperAsciiCopy(f.label).find(wanted) != std::string::npos)
      sharing += (sharing.empty() ? "" : ", ") + FamilyName(type);
  }
  error = "--family takes a printer family by its number in the dialog (1 to " +
          std::to_string(kPrinterFamilyCount) +
          "), its name (\"Generic Epsons\") or its PRINTER.LIB entry (EPSON), not \"" + value +
          "\"";
  if (!sharing.empty()) error += ", a part of the name of " + sharing;
  error += " (--families lists them)";
  return false;
}

void ListPrinterFamilies(std::FILE* out) {
  for (std::uint16_t type = 1; type <= kPrinterFamilyCount; ++type) {
    const PrinterFamily& f = PrinterFamilies[type - 1];
    std::fprintf(out, "%2u  %-7s  %s\n", static_cast<unsigned>(type), f.entryName, f.label);
  }
}

bool ParsePrinterPort(const std::string& value, std::uint16_t& port, std::string& error) {
  std::string_view v = value;
  // The prefix goes only from a four-character value: "lpt2" leaves "2", while "LPT" and "LPT12"
  // stay whole and fail the one-digit test below.
  if (v.size() == 4 && EqualIgnoringAsciiCase(v.substr(0, 3), "LPT")) v.remove_prefix(3);
  if (v.size() == 1 && v[0] >= '1' && v[0] <= '3') {
    port = static_cast<std::uint16_t>(v[0] - '0');
    return true;
  }
  error = "--port takes 1, 2 or 3 (LPT1 to LPT3), not \"" + value + "\"";
  return false;
}

// Cuts the value at its commas: in "1B,40" the comma at 2 gives "1B", the search resumes at 3, and
// "40" is the last piece. An empty value or a trailing comma yields an empty piece, which is
// refused, so success means at least one code. On failure codes may hold the pieces accepted so
// far.
bool ParseControlCodes(const std::string& value, std::vector<std::string>& codes,
                       std::string& error) {
  codes.clear();
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = value.find(',', start);
    const std::string code =
        value.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    const bool hex = !code.empty() && code.size() <= 2 && IsHexDigit(code[0]) &&
                     (code.size() == 1 || IsHexDigit(code[1]));
    if (!hex) {
      error =
          "--codes takes bytes of one or two hexadecimal digits separated by commas "
          "(1B,40), not \"" +
          code + "\"";
      return false;
    }
    codes.push_back(code);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // Counted after the loop so that the message can give the full number of codes.
  if (codes.size() > static_cast<std::size_t>(kControlCodeCount)) {
    error = "--codes takes at most " + std::to_string(kControlCodeCount) + " codes, not " +
            std::to_string(codes.size());
    return false;
  }
  return true;
}

namespace {

// Locks the Printer table (made first when there is none, so that there is a file to lock).
bool LockPrinterTable(TargetLock& lock, std::FILE* err) {
  CreatePrinterTableIfMissing();
  const std::string path = FindTableFileIn(".", schema::Printer::kTable.name);
  FileTarget target;
  if (!path.empty() && ResolveFileTarget(path, TargetLinks::kReplace, target) &&
      lock.Acquire(target.folder.get(), target.name))
    return true;
  const std::string name =
      path.empty() ? std::string("PRINTER.DB") : std::string(LastPathPart(path));
  SayProblem(err, "cannot change the printer settings: " + name + ": " +
                      (errno == EBUSY ? "another program is writing it; try again when it has ended"
                                      : std::strerror(errno)));
  return false;
}

}  // namespace

// Once StartEngine has run, each return goes through ShutDown first. Showing the settings takes no
// lock here; only a change does.
int RunPrinterSettings(const PrinterSettingsRequest& request, std::FILE* out, std::FILE* err) {
  // As in a report run without the screen: engine failures are one line on standard error
  // and exit code 1; a Printer table made here declares the school's code page.
  UseStandardErrorMessages();
  StartEngine();
  EngineRunScope run;
  if (!SetUpSchoolCodePage("school_tables")) {
    ShutDown();
    return 1;
  }
  if (!request.ChangesSomething()) {
    LoadPrinterSettings();
    ShowSettings(out);
    ShutDown();
    return 0;
  }
  if (request.printerType) {
    PrinterDefinitionData definition;
    std::uint16_t status = kLibOk;
    // The definition is loaded only to prove that it can be; its contents are not used. This comes
    // before LockPrinterTable, which may create the table, so a refused family returns before that
    // step.
    if (!LoadPrinterFamilyDefinition(*request.printerType, definition, status)) {
      SayProblem(err, LibraryRefusal(*request.printerType, status));
      ShutDown();
      return 1;
    }
  }
  // A change keeps the settings it does not name: the table stays locked from the read of the
  // stored settings to the move of the new ones into place, so that two changes at once both
  // count (the second waits for the first) or the second stops.
  TargetLock lock;
  if (!LockPrinterTable(lock, err)) {
    ShutDown();
    return 1;
  }
  LoadPrinterSettings();
  if (request.printerType) PrinterSettings.printerType = *request.printerType;
  if (request.port) PrinterSettings.port = *request.port;
  if (request.codes) {
    PrinterSettings.useControlCodes = true;
    // Each slot is written, not just those named: "1B,40" fills the first two and empties the
    // rest, so no code of a longer earlier list survives.
    for (int i = 0; i < kControlCodeCount; ++i)
      PrinterSettings.controlCodes[i] = static_cast<std::size_t>(i) < request.codes->size()
                                            ? std::string_view((*request.codes)[i])
                                            : std::string_view();
  }
  // Applied after the codes, so it wins if a request carries both. The codes themselves stay in
  // their slots, switched off.
  if (request.noCodes) PrinterSettings.useControlCodes = false;
  SavePrinterSettings();
  std::fputs("Saved the printer settings:\n", out);
  ShowSettings(out);
  ShutDown();
  return 0;
}
