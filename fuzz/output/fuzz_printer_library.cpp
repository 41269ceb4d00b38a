// Feeds arbitrary bytes to the printer library reader: open from memory, register the printer
// types, load every name of the directory and a few that are not there.
#include <cstddef>
#include <cstdint>

#include "output/printer_library.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto lib = PrinterLibrary::OpenMemory(data, size, size % 2 ? "PRNLIB" : "");
  lib->RegisterPrinterTypes();
  if (size % 3) lib->RegisterPositioningProcedure();
  if (lib->Status() != kLibOk) return 0;
  PrinterDefinitionData pd;
  std::size_t tried = 0;
  for (const LibraryEntry& e : lib->Entries()) {
    if (++tried > 256) break;
    lib->FindAndLoad(e.name, pd);
    lib->TakeStatus();
  }
  lib->FindAndLoad("epson", pd);
  lib->TakeStatus();
  for (const auto& t : pd.templates) {
    if (t) (void)t->size();
  }
  (void)pd.lineHeight.ToDouble();
  (void)pd.pageLength.ToDouble();
  return 0;
}
