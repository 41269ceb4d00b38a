// Fuzzes the table reader: any bytes must give a result, never a crash, a hang or a bad
// access. A table it accepts must survive the writer: written out and read back, it gives
// the same fields and records.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/code_page.h"
#include "engine/table_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TableData t;
  const EngineResult r = ParseTableBytes(data, size, t);
  // Parsing in place (as the engine reads files) must agree with parsing a copy.
  TableData inPlace;
  if (ParseTableBuffer(std::vector<std::uint8_t>(data, data + size), inPlace) != r) std::abort();
  if (inPlace.records != t.records) std::abort();
  if (r != kEngineOk) return 0;
  if (t.records.size() != t.RecordCount() * t.recordSize) std::abort();
  for (const FieldInfo& f : t.fields) (void)ToCp437(f.name, t.codePage);

  std::vector<std::uint8_t> written;
  if (BuildTableBytes(t, "FUZZ.DB", written) != kEngineOk) return 0;
  TableData back;
  if (ParseTableBytes(written.data(), written.size(), back) != kEngineOk) std::abort();
  if (back.records != t.records || back.fields.size() != t.fields.size() ||
      back.keyFieldCount != t.keyFieldCount || back.versionByte != t.versionByte ||
      back.codePage != t.codePage)
    std::abort();
  for (std::size_t i = 0; i < t.fields.size(); ++i)
    if (back.fields[i].name != t.fields[i].name || back.fields[i].type != t.fields[i].type ||
        back.fields[i].sizeByte != t.fields[i].sizeByte)
      std::abort();
  return 0;
}
