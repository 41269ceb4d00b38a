// The printer definition library writer: our "PRINTER.LIB", with a definition for each of the
// eighteen printer families, and a lower-level writer of arbitrary libraries (any entries,
// names, flags, header values and stored bytes) for building test libraries.
//
// Units of the stored definitions: positions count in columns and lines from 1, a printed
// character moves one column (column width 1), a line feed one line (line height 1), and the
// page length is the number of lines on a sheet. A line-feed eject therefore sends a line end
// and then page length - 1 line feeds from the top of a sheet.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "output/printer_library.h"

// One directory entry and the stored object it points at.
struct LibraryEntrySpec {
  std::string name;  // stored as given, cut to 12 characters (no change of case)
  std::uint16_t flags = 0;
  std::vector<std::uint8_t> object;       // the stored object; placed after the directory
  std::optional<std::uint32_t> position;  // where the entry points instead of its object
  std::uint8_t marker[2] = {kEntryMarker[0], kEntryMarker[1]};
  std::uint16_t type = kObjLibraryEntry;
};

struct LibrarySpec {
  std::string signature = "PRNLIB";  // cut to 8 characters
  std::uint16_t entrySize = kLibEntrySize;
  std::optional<std::uint16_t> count;  // the stored entry count; default: the entries given
  std::vector<LibraryEntrySpec> entries;
};

// The bytes of a library: header, directory, then the entries' objects in order.
std::vector<std::uint8_t> EncodeLibrary(const LibrarySpec& spec);

// A printer definition as a stored object (type 65, version 0, data).
std::vector<std::uint8_t> EncodePrinterDefinition(const PrinterDefinitionData& pd);

// The definition we ship for a library entry name of the eighteen families; nullopt for
// any other name.
std::optional<PrinterDefinitionData> StandardPrinterDefinition(std::string_view entryName);

// The eighteen entry names, in the order of the printer types 1 to 18.
extern const char* const kStandardPrinterEntries[18];

// Writes bytes to path through a new file in the same directory (base/file_writer.h) that
// replaces path at the end, so a failure never leaves half a library. False with errno set on
// failure.
bool WriteLibraryFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

// The bytes of our library with the eighteen definitions.
std::vector<std::uint8_t> StandardPrinterLibrary();

// Writes our library with the eighteen definitions to path. False on failure.
bool WritePrinterLibrary(const std::string& path);
