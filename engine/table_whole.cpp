/*
 * Holds a table's records in one sorted array, so that moves and searches work on plain positions.
 * A place with block 0 carries such a position in its slot; a place from the earlier map goes
 * first to its chain position and then, if the sort moved records, through sortedOf_ to its sorted
 * one. Make builds this from a map, while the constructor takes records already in order and needs
 * neither map nor translation.
 */
#include "engine/table_whole.h"

#include <cassert>
#include <new>
#include <utility>

#include "engine/table_checks.h"

WholeTable::WholeTable(std::shared_ptr<const TableData> data)
    : data_(std::move(data)), count_(data_->RecordCount()) {}

// The map changes owner only after every step that can fail, so on an error the caller still holds
// it and out is untouched.
EngineResult WholeTable::Make(const TableData& layout, std::size_t keyBytes,
                              std::unique_ptr<MappedChain>& map, std::unique_ptr<WholeTable>& out) {
  assert(map != nullptr);
  auto whole = std::make_shared<TableData>(layout);
  const std::size_t recordSize = layout.recordSize;
  const std::size_t count = map->RecordCount();
  try {
    whole->records.reserve(count * recordSize);
  } catch (const std::bad_alloc&) {
    return kEngineOutOfMemory;
  }
  const EngineResult read = map->ReadRecords(whole->records);
  if (read != kEngineOk) return read;
  std::vector<std::uint32_t> moved;
  try {
    SortRecordsByKey(*whole, &moved);
  } catch (const std::bad_alloc&) {
    return kEngineOutOfMemory;
  }
  // Checked after the sort, when records with equal keys stand next to each other.
  const EngineResult distinct =
      CheckKeysDistinct(whole->records.data(), whole->RecordCount(), recordSize, keyBytes);
  if (distinct != kEngineOk) return distinct;
  std::unique_ptr<WholeTable> made(new (std::nothrow) WholeTable());
  if (made == nullptr) return kEngineOutOfMemory;
  try {
    made->sortedOf_.assign(moved.size(), 0);
  } catch (const std::bad_alloc&) {
    return kEngineOutOfMemory;
  }
  // Turns the sort's answer round: moved gives the chain position for each sorted one. With moved
  // {2, 0, 1}, sortedOf_ becomes {1, 2, 0}, so the record first in the chain is now at position 1.
  for (std::size_t s = 0; s < moved.size(); ++s)
    made->sortedOf_[moved[s]] = static_cast<std::uint32_t>(s);
  assert(whole->RecordCount() == count);
  made->count_ = count;
  made->data_ = std::move(whole);
  map->LetGo();  // kept for the places given before
  made->map_ = std::move(map);
  out = std::move(made);
  return kEngineOk;
}

bool WholeTable::PositionOf(const RecordPlace& at, std::size_t& i) const {
  if (at.block == 0) {
    i = at.slot;
    return i < count_;
  }
  if (map_ == nullptr || !map_->PositionOf(at, i)) return false;
  i = SortedPosition(i);
  return i < count_;
}

EngineResult WholeTable::First(RecordPlace& at, bool& found) {
  found = count_ > 0;
  if (found) at = RecordPlace{0, 0, 0};
  return kEngineOk;
}

// The ordinal tells how many records a whole pass gave before this one. With ordinal 2 and sorted
// position 5, five records lie below but only two were given before it, so at least three would be
// skipped and the move is refused. An unknown ordinal never equals a position, so it is refused
// too.
EngineResult WholeTable::Next(RecordPlace& at, bool& found) {
  std::size_t i = 0;
  if (!PositionOf(at, i)) return kEngineNoCurrentRecord;
  // A place the map gave before the table turned out of key order: the move goes on in key
  // order only from a whole pass that has given every record below this one, else records
  // would be left out.
  if (at.block != 0 && !sortedOf_.empty() && at.ordinal != i) return kEngineKeysOutOfOrder;
  found = i + 1 < count_;
  if (found) at = RecordPlace{0, i + 1, at.ordinal == RecordPlace::kUnknown ? at.ordinal : i + 1};
  return kEngineOk;
}

EngineResult WholeTable::LowerBound(const std::uint8_t* key, std::size_t n, RecordPlace& at,
                                    bool& found) {
  const TableData& t = *data_;
  const std::size_t i = LowerBoundOfKey(t.records.data(), count_, t.recordSize, key, n);
  assert(i <= count_);
  found = i < count_;
  // A search has given no records before this one, so the ordinal is unknown, and Next keeps it
  // so.
  if (found) at = RecordPlace{0, i, RecordPlace::kUnknown};
  return kEngineOk;
}

EngineResult WholeTable::Record(const RecordPlace& at, const std::uint8_t*& record,
                                std::shared_ptr<const void>& keep) {
  std::size_t i = 0;
  if (!PositionOf(at, i)) return kEngineNoCurrentRecord;
  record = data_->Record(i);
  // The record pointer leads into the shared table, so holding the table keeps it valid; the test
  // spares a reference count update when the caller holds it already.
  if (keep != data_) keep = data_;
  return kEngineOk;
}

EngineResult WholeTable::ReadAll(const TableData&, TableData& out) {
  try {
    out = *data_;
  } catch (const std::bad_alloc&) {
    return kEngineOutOfMemory;
  }
  return kEngineOk;
}
