// Fuzzes the table reader: any bytes must give a result, never a crash, a hang or a bad
// access. The block reader through its chain map must give the same result and the same
// records, and its key searches must land where a search of the whole table does; the probed
// reader (the open tables' read path) too, where the chain holds every block in strict key
// order, on the input and on the table rewritten with its blocks in file order and out of it. A
// table it accepts must survive the writer: written out and read back, it gives the same
// fields and records. The full check of the table passes no table the parser refuses.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/code_page.h"
#include "engine/table_check.h"
#include "engine/table_file.h"
#include "engine/table_reader.h"
#include "engine/table_source.h"

namespace {

// The block reader over the same bytes, never reading them whole; aborts on any disagreement.
void CheckBlockReader(const std::uint8_t* data, std::size_t size, EngineResult expected,
                      const TableData& whole) {
  std::shared_ptr<TableReader> reader;
  const EngineResult r = TableReader::Open(
      MemorySource(std::vector<std::uint8_t>(data, data + size)), reader, 0, false);
  // Two records of one key in a block show only when that block is read.
  if (r != expected && !(r == kEngineOk && expected == kEngineRepeatedKey)) std::abort();
  if (r != kEngineOk) return;
  // A keyed table whose records are out of key order within a block shows it only when that
  // block is read, and is then read whole and sorted: the exact comparisons follow a first
  // pass that reads every block.
  TableData all;
  const EngineResult read = reader->ReadAll(all);
  if (read != expected) std::abort();
  if (read != kEngineOk) return;
  if (reader->RecordCount() != whole.RecordCount() || all.records != whole.records) std::abort();
  const std::size_t keyBytes = KeyPrefixBytes(whole, whole.keyFieldCount);
  RecordPlace place;
  bool more = false;
  if (reader->First(place, more) != kEngineOk) std::abort();
  for (std::size_t i = 0; i < whole.RecordCount(); ++i) {
    if (!more) std::abort();
    const std::uint8_t* rec = nullptr;
    std::shared_ptr<const void> keep;
    if (reader->Record(place, rec, keep) != kEngineOk) std::abort();
    if (std::memcmp(rec, whole.Record(i), whole.recordSize) != 0) std::abort();
    if (reader->Next(place, more) != kEngineOk) std::abort();
    if (keyBytes == 0) continue;
    // The search for this record's key, and for one just above it, from a copy of the key.
    std::vector<std::uint8_t> key(whole.Record(i), whole.Record(i) + keyBytes);
    for (int bump = 0; bump < 2; ++bump) {
      if (bump) key[keyBytes - 1] = static_cast<std::uint8_t>(key[keyBytes - 1] + 1);
      RecordPlace at;
      bool found = false;
      if (reader->LowerBound(key.data(), keyBytes, at, found) != kEngineOk) std::abort();
      const std::size_t lo = LowerBoundOfKey(whole.records.data(), whole.RecordCount(),
                                             whole.recordSize, key.data(), keyBytes);
      if (found != (lo < whole.RecordCount())) std::abort();
      if (!found) continue;
      if (reader->Record(at, rec, keep) != kEngineOk) std::abort();
      if (std::memcmp(rec, whole.Record(lo), whole.recordSize) != 0) std::abort();
    }
  }
  if (more) std::abort();
}

// Follows the chain as the parser does; whether it visits every block of the file with the
// keys going up strictly: the tables a probed reader answers without its map.
bool ChainInStrictKeyOrder(const std::vector<std::uint8_t>& bytes, const TableData& whole) {
  TableData layout;
  TableGeometry g;
  if (ParseTableHeader(bytes.data(), bytes.size(), layout, g) != kEngineOk) return false;
  const std::size_t blocks = BlocksAddressable(bytes.size(), g);
  const std::size_t keyBytes = KeyPrefixBytes(whole, whole.keyFieldCount);
  std::vector<bool> seen(blocks + 1, false);
  std::size_t visited = 0;
  const std::uint8_t* last = nullptr;
  for (std::size_t b = g.firstBlock; b != 0; ++visited) {
    if (b > blocks || seen[b]) return false;
    seen[b] = true;
    const std::uint8_t* block = bytes.data() + g.headerSize + (b - 1) * g.blockSize;
    const auto end = static_cast<std::int16_t>(block[4] | block[5] << 8);
    for (long at = 0; at <= end; at += whole.recordSize) {
      const std::uint8_t* rec = block + 6 + at;
      if (last != nullptr && std::memcmp(last, rec, keyBytes) >= 0) return false;
      last = rec;
    }
    b = static_cast<std::size_t>(block[0] | block[1] << 8);
  }
  return visited == blocks;
}

// The probed reader over bytes whose parse is expected (whole): a whole pass gives the
// parser's result, and its records when the parser accepts the table; searches for every key
// (and one just above) give the parser's answer where the chain holds every block in strict
// key order, and otherwise a record or a result, never a crash. Aborts on any disagreement.
void CheckProbedReader(const std::vector<std::uint8_t>& bytes, EngineResult expected,
                       const TableData& whole) {
  std::shared_ptr<TableReader> reader;
  EngineResult r = TableReader::Open(MemorySource(bytes), reader, 0);
  if (r != kEngineOk) {
    if (r != expected) std::abort();
    return;
  }
  const bool exact = expected == kEngineOk && ChainInStrictKeyOrder(bytes, whole);
  const std::size_t keyBytes =
      whole.keyFieldCount > 0 ? KeyPrefixBytes(whole, whole.keyFieldCount) : 0;
  for (std::size_t i = 0; keyBytes > 0 && i < whole.RecordCount(); ++i) {
    std::vector<std::uint8_t> key(whole.Record(i), whole.Record(i) + keyBytes);
    for (int bump = 0; bump < 2; ++bump) {
      if (bump) key[keyBytes - 1] = static_cast<std::uint8_t>(key[keyBytes - 1] + 1);
      RecordPlace at;
      bool found = false;
      r = reader->LowerBound(key.data(), keyBytes, at, found);
      const std::uint8_t* rec = nullptr;
      std::shared_ptr<const void> keep;
      if (r == kEngineOk && found) r = reader->Record(at, rec, keep);
      if (!exact) continue;
      const std::size_t lo = LowerBoundOfKey(whole.records.data(), whole.RecordCount(),
                                             whole.recordSize, key.data(), keyBytes);
      if (r != kEngineOk || found != (lo < whole.RecordCount())) std::abort();
      if (found && std::memcmp(rec, whole.Record(lo), whole.recordSize) != 0) std::abort();
    }
  }
  std::vector<std::uint8_t> records;
  RecordPlace at;
  bool found = false;
  r = reader->First(at, found);
  const std::size_t recordSize = reader->Layout()->recordSize;
  for (std::size_t steps = 0; r == kEngineOk && found; r = reader->Next(at, found)) {
    if (++steps > whole.RecordCount() + 65536) std::abort();  // a pass that does not end
    const std::uint8_t* rec = nullptr;
    std::shared_ptr<const void> keep;
    r = reader->Record(at, rec, keep);
    if (r != kEngineOk) break;
    // Keys rise strictly along the pass: nothing twice, nothing out of order.
    if (keyBytes > 0 && !records.empty() &&
        std::memcmp(records.data() + records.size() - recordSize, rec, keyBytes) >= 0)
      std::abort();
    records.insert(records.end(), rec, rec + recordSize);
  }
  // A pass that meets records out of key order once it has given records above them ends as
  // damaged rather than leave them out (the parser sorts them): never on a chain in key order.
  if (r == kEngineKeysOutOfOrder && expected == kEngineOk && !ChainInStrictKeyOrder(bytes, whole))
    return;
  if (r != expected) std::abort();
  if (expected == kEngineOk && records != whole.records) std::abort();
}

// The table written by our writer (chain in file order), and the same blocks in another order
// in the file with the chain still in key order.
void CheckProbedLayouts(const TableData& t) {
  std::vector<std::uint8_t> bytes;
  if (t.keyFieldCount == 0 || BuildTableBytes(t, "FUZZ.DB", bytes) != kEngineOk) return;
  CheckProbedReader(bytes, kEngineOk, t);
  TableData layout;
  TableGeometry g;
  if (ParseTableHeader(bytes.data(), bytes.size(), layout, g) != kEngineOk) std::abort();
  const std::size_t blocks = BlocksAddressable(bytes.size(), g);
  if (blocks < 2) return;
  // Block n of the chain goes to place (n * 7) mod blocks (7 is prime to blocks when it
  // does not divide them; otherwise the blocks are reversed).
  std::vector<std::size_t> place(blocks + 1);
  const bool seven = blocks % 7 != 0;
  for (std::size_t n = 1; n <= blocks; ++n)
    place[n] = seven ? (n * 7) % blocks + 1 : blocks + 1 - n;
  std::vector<std::uint8_t> moved = bytes;
  for (std::size_t n = 1; n <= blocks; ++n) {
    const std::uint8_t* from = bytes.data() + g.headerSize + (n - 1) * g.blockSize;
    std::uint8_t* to = moved.data() + g.headerSize + (place[n] - 1) * g.blockSize;
    std::memcpy(to, from, g.blockSize);
    const std::size_t next = n < blocks ? place[n + 1] : 0, prev = n > 1 ? place[n - 1] : 0;
    to[0] = static_cast<std::uint8_t>(next), to[1] = static_cast<std::uint8_t>(next >> 8);
    to[2] = static_cast<std::uint8_t>(prev), to[3] = static_cast<std::uint8_t>(prev >> 8);
  }
  moved[0x0E] = static_cast<std::uint8_t>(place[1]);
  moved[0x0F] = static_cast<std::uint8_t>(place[1] >> 8);
  moved[0x10] = static_cast<std::uint8_t>(place[blocks]);
  moved[0x11] = static_cast<std::uint8_t>(place[blocks] >> 8);
  CheckProbedReader(moved, kEngineOk, t);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TableData t;
  const EngineResult r = ParseTableBytes(data, size, t);
  // The full check finds whatever the parser refuses, and passes nothing it refuses.
  const TableCheck check = CheckTableStructure(data, size, MemoFileBytes{});
  if (check.Sound() && r != kEngineOk) std::abort();
  // Parsing in place (as the engine reads files) must agree with parsing a copy.
  TableData inPlace;
  if (ParseTableBuffer(std::vector<std::uint8_t>(data, data + size), inPlace) != r) std::abort();
  if (inPlace.records != t.records) std::abort();
  CheckBlockReader(data, size, r, t);
  CheckProbedReader(std::vector<std::uint8_t>(data, data + size), r, t);
  if (r != kEngineOk) return 0;
  if (t.records.size() != t.RecordCount() * t.recordSize) std::abort();
  for (const FieldInfo& f : t.fields) (void)ToCp437(f.name, t.codePage);

  CheckProbedLayouts(t);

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
