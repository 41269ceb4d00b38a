// Fuzzes the table reader: any bytes must give a result, never a crash, a hang or a bad
// access. The block reader (the open tables' read path) must give the same result and the
// same records, and its key searches must land where a search of the whole table does. A
// table it accepts must survive the writer: written out and read back, it gives the same
// fields and records.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/code_page.h"
#include "engine/table_file.h"
#include "engine/table_reader.h"
#include "engine/table_source.h"

namespace {

// The block reader over the same bytes, never reading them whole; aborts on any disagreement.
void CheckBlockReader(const std::uint8_t* data, std::size_t size, EngineResult expected,
                      const TableData& whole) {
  std::shared_ptr<TableReader> reader;
  const EngineResult r =
      TableReader::Open(MemorySource(std::vector<std::uint8_t>(data, data + size)), reader, 0);
  if (r != expected) std::abort();
  if (r != kEngineOk) return;
  if (reader->RecordCount() != whole.RecordCount()) std::abort();
  // A keyed table whose records are out of key order within a block shows it only when that
  // block is read, and is then read whole and sorted: the exact comparisons follow a first
  // pass that reads every block.
  TableData all;
  if (reader->ReadAll(all) != kEngineOk || all.records != whole.records) std::abort();
  const std::size_t keyBytes = KeyPrefixBytes(whole, whole.keyFieldCount);
  for (std::size_t i = 0; i < whole.RecordCount(); ++i) {
    const std::uint8_t* rec = nullptr;
    std::shared_ptr<const void> keep;
    if (reader->Record(i, rec, keep) != kEngineOk) std::abort();
    if (std::memcmp(rec, whole.Record(i), whole.recordSize) != 0) std::abort();
    if (keyBytes == 0) continue;
    // The search for this record's key, and for one just above it, from a copy of the key.
    std::vector<std::uint8_t> key(whole.Record(i), whole.Record(i) + keyBytes);
    for (int bump = 0; bump < 2; ++bump) {
      if (bump) key[keyBytes - 1] = static_cast<std::uint8_t>(key[keyBytes - 1] + 1);
      std::size_t at = 0, lo = 0, hi = whole.RecordCount();
      if (reader->LowerBound(key.data(), keyBytes, at) != kEngineOk) std::abort();
      while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (std::memcmp(whole.Record(mid), key.data(), keyBytes) < 0)
          lo = mid + 1;
        else
          hi = mid;
      }
      if (at != lo) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TableData t;
  const EngineResult r = ParseTableBytes(data, size, t);
  // Parsing in place (as the engine reads files) must agree with parsing a copy.
  TableData inPlace;
  if (ParseTableBuffer(std::vector<std::uint8_t>(data, data + size), inPlace) != r) std::abort();
  if (inPlace.records != t.records) std::abort();
  CheckBlockReader(data, size, r, t);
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
