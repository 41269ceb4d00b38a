#include "engine/table_reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cassert>
#include <cstring>
#include <new>
#include <string>

#include "engine/table_checks.h"

namespace {

constexpr std::size_t kBlockHeader = kBlockHeaderBytes;
constexpr std::size_t kHeaderRead = 64 * 1024;  // more than any header
constexpr std::size_t kFirstRead = 2048;
constexpr std::size_t kMarkAtLeast = 16;  // bytes of a first record kept, key or not
// A probe that cannot go on: the reader maps the chain and answers from the map.
constexpr EngineResult kNeedsMap = ProbedChain::kNeedsMap;

std::uint16_t Le16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

}  // namespace

EngineResult TableReader::Open(std::shared_ptr<const TableSource> source,
                               std::shared_ptr<TableReader>& out, std::uint64_t readWholeUpTo,
                               bool probe) {
  out.reset();
  const std::uint64_t size = source->Size();
  if (size <= readWholeUpTo) {
    std::vector<std::uint8_t> bytes;
    try {
      bytes.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
      return kEngineOutOfMemory;
    }
    const std::int64_t got = source->ReadAt(0, bytes.data(), bytes.size());
    if (got < 0) return kEngineCannotRead;
    bytes.resize(static_cast<std::size_t>(got));  // cut short since it was opened
    auto table = std::make_shared<TableData>();
    const EngineResult r = ParseTableBuffer(std::move(bytes), *table);
    if (r != kEngineOk) return r;
    out = FromData(std::move(table));
    return kEngineOk;
  }

  std::shared_ptr<TableReader> reader(new (std::nothrow) TableReader());
  if (reader == nullptr) return kEngineOutOfMemory;
  TableReader& r = *reader;
  r.source_ = std::move(source);

  auto layout = std::make_shared<TableData>();
  {
    // The first 2 KiB (the header of every table we know); all of a larger header after.
    const auto most = static_cast<std::size_t>(std::min<std::uint64_t>(size, kHeaderRead));
    std::vector<std::uint8_t> header(std::min(most, kFirstRead));
    std::int64_t got = r.source_->ReadAt(0, header.data(), header.size());
    if (got >= 4 && Le16(header.data() + 2) > got && static_cast<std::size_t>(got) < most) {
      header.resize(most);
      got = r.source_->ReadAt(0, header.data(), header.size());
    }
    if (got < 0) return kEngineCannotRead;
    const EngineResult parsed =
        ParseTableHeader(header.data(), static_cast<std::size_t>(got), *layout, r.geometry_);
    if (parsed != kEngineOk) return parsed;
  }
  const TableGeometry& g = r.geometry_;
  const std::size_t recordSize = layout->recordSize;
  r.keyBytes_ = layout->keyFieldCount > 0 ? KeyPrefixBytes(*layout, layout->keyFieldCount) : 0;
  r.markBytes_ = std::max(r.keyBytes_, std::min<std::size_t>(recordSize, kMarkAtLeast));
  r.layout_ = std::move(layout);
  const std::size_t blocks = BlocksAddressable(size, g);
  r.blocks_ = blocks;

  // Probing needs a keyed table whose header says every block of the file is in the chain,
  // with records that fit in its blocks; anything else is mapped at once, which gives the
  // result the whole-file parser gives.
  const std::size_t perBlock = BlockCapacity(recordSize, g.blockSize);
  if (probe && r.keyBytes_ > 0 && r.blocks_ > 0 && g.blocksInUse == r.blocks_ &&
      g.blocksInFile == r.blocks_ && g.firstBlock >= 1 && g.firstBlock <= r.blocks_ &&
      g.recordCount > 0 && g.recordCount <= r.blocks_ * perBlock) {
    const EngineResult made = ProbedChain::Make(r.source_, g, recordSize, r.keyBytes_, blocks,
                                                perBlock, kKeptBytes, r.probe_);
    if (made != kEngineOk) return made;
    r.count_ = r.probe_->RecordCount();
    out = std::move(reader);
    return kEngineOk;
  }
  r.mapTried_ = true;
  r.mapResult_ = r.MapChain();
  if (r.mapResult_ != kEngineOk) return r.mapResult_;
  out = std::move(reader);
  return kEngineOk;
}

// The map, with the checks (and results) of the whole-file parser; a table out of key order is
// read whole then.
EngineResult TableReader::MapChain() {
  assert(probe_ == nullptr && map_ == nullptr && !whole_);
  bool inKeyOrder = true;
  const EngineResult r = MappedChain::Make(source_, geometry_, layout_->recordSize, keyBytes_,
                                           markBytes_, blocks_, kKeptBytes, map_, inKeyOrder);
  if (r != kEngineOk) return r;
  count_ = map_->RecordCount();
  return inKeyOrder ? kEngineOk : ReadWhole();
}

EngineResult TableReader::Block(std::size_t k, const std::uint8_t*& block,
                                std::shared_ptr<const void>& keep) {
  assert(probe_ == nullptr && map_ != nullptr && !whole_);
  const EngineResult r = map_->Block(k, block, keep);
  if (r != MappedChain::kOutOfKeyOrder) return r;
  block = nullptr;  // the caller reads from the whole table now
  return ReadWhole();
}

std::shared_ptr<TableReader> TableReader::FromData(std::shared_ptr<const TableData> data) {
  std::shared_ptr<TableReader> reader(new TableReader());
  reader->count_ = data->RecordCount();
  reader->keyBytes_ = data->keyFieldCount > 0 ? KeyPrefixBytes(*data, data->keyFieldCount) : 0;
  reader->layout_ = std::move(data);
  reader->whole_ = true;
  return reader;
}

EngineResult TableReader::RecordAt(std::size_t i, const std::uint8_t*& record,
                                   std::shared_ptr<const void>& keep) {
  if (i >= count_) return kEngineNoCurrentRecord;
  if (!whole_) {
    const std::size_t recordSize = layout_->recordSize;
    // Most calls are for the block of the call before.
    if (map_->InCurrent(i, record, keep)) return kEngineOk;
    const std::size_t k = map_->EntryOf(i);
    const std::uint8_t* block = nullptr;
    std::shared_ptr<const void> held;
    const EngineResult r = Block(k, block, held);
    if (r != kEngineOk) return r;
    if (block != nullptr) {
      record = block + kBlockHeader + (i - map_->At(k).first) * recordSize;
      keep = std::move(held);
      return kEngineOk;
    }
    i = SortedPosition(i);  // held whole and sorted now
  }
  record = layout_->Record(i);
  if (keep != layout_) keep = layout_;
  return kEngineOk;
}

EngineResult TableReader::LowerBound(const std::uint8_t* key, std::size_t n, RecordPlace& place,
                                     bool& found) {
  assert(ModesAgree());
  found = false;
  EngineResult r = kEngineOk;
  if (Answered(probe_ ? probe_->LowerBound(key, n, place, found) : kNeedsMap, r)) return r;
  std::size_t at = 0;
  r = MappedLowerBound(key, n, at);
  if (r != kEngineOk) return r;
  assert(at <= count_);
  found = at < count_;
  if (found) place = PlaceOf(at);
  return kEngineOk;
}

EngineResult TableReader::MappedLowerBound(const std::uint8_t* key, std::size_t n,
                                           std::size_t& at) {
  const std::size_t recordSize = layout_->recordSize;
  if (!whole_) {
    // The first block whose first record is not below the key: the answer is in the block
    // before it or is that block's first record.
    const std::size_t j = map_->FirstNotBelow(key, n);
    at = j < map_->Entries() ? map_->At(j).first : count_;
    if (j == 0) return kEngineOk;
    const std::uint8_t* block = nullptr;
    std::shared_ptr<const void> keep;
    const EngineResult r = Block(j - 1, block, keep);
    if (r != kEngineOk) return r;
    if (block != nullptr) {
      const std::size_t lo =
          LowerBoundOfKey(block + kBlockHeader, map_->At(j - 1).count, recordSize, key, n);
      if (lo < map_->At(j - 1).count) at = map_->At(j - 1).first + lo;
      return kEngineOk;
    }
  }
  const TableData& t = *layout_;
  at = LowerBoundOfKey(t.records.data(), t.RecordCount(), recordSize, key, n);
  return kEngineOk;
}

// Reads every block of the chain into the layout's records and sorts them by key.
EngineResult TableReader::ReadWhole() {
  assert(probe_ == nullptr && !whole_);  // mapped, and read whole once
  auto whole = std::make_shared<TableData>(*layout_);
  const std::size_t recordSize = layout_->recordSize;
  try {
    whole->records.reserve(count_ * recordSize);
  } catch (const std::bad_alloc&) {
    return kEngineOutOfMemory;
  }
  const EngineResult read = map_->ReadRecords(whole->records);
  if (read != kEngineOk) return read;
  std::vector<std::uint32_t> moved;
  try {
    SortRecordsByKey(*whole, &moved);
  } catch (const std::bad_alloc&) {
    return kEngineOutOfMemory;
  }
  const EngineResult distinct =
      CheckKeysDistinct(whole->records.data(), whole->RecordCount(), recordSize, keyBytes_);
  if (distinct != kEngineOk) return distinct;
  try {
    sortedOf_.assign(moved.size(), 0);
  } catch (const std::bad_alloc&) {
    return kEngineOutOfMemory;
  }
  for (std::size_t s = 0; s < moved.size(); ++s)
    sortedOf_[moved[s]] = static_cast<std::uint32_t>(s);
  assert(whole->RecordCount() == count_);
  layout_ = std::move(whole);
  whole_ = true;
  map_->LetGo();  // kept for the places given before
  return kEngineOk;
}

EngineResult TableReader::ReadAll(TableData& out) {
  assert(ModesAgree());
  out = TableData{};
  EngineResult failed = kEngineOk;
  if (Answered(kNeedsMap, failed)) return failed;
  if (!whole_) {
    TableData all = *layout_;
    const std::size_t recordSize = layout_->recordSize;
    try {
      all.records.reserve(count_ * recordSize);
    } catch (const std::bad_alloc&) {
      return kEngineOutOfMemory;
    }
    for (std::size_t k = 0; k < map_->Entries() && !whole_; ++k) {
      const std::uint8_t* block = nullptr;
      std::shared_ptr<const void> keep;
      const EngineResult r = Block(k, block, keep);
      if (r != kEngineOk) return r;
      if (block == nullptr) break;  // held whole now
      const std::uint8_t* rec = block + kBlockHeader;
      all.records.insert(all.records.end(), rec, rec + map_->At(k).count * recordSize);
    }
    if (!whole_) {
      out = std::move(all);
      return kEngineOk;
    }
  }
  try {
    out = *layout_;
  } catch (const std::bad_alloc&) {
    return kEngineOutOfMemory;
  }
  return kEngineOk;
}

bool TableReader::Answered(EngineResult probed, EngineResult& r) {
  if (mapTried_ && mapResult_ != kEngineOk) {
    r = mapResult_;
    return true;
  }
  if (probed != kNeedsMap) {
    r = probed;
    return true;
  }
  if (probe_ == nullptr) return false;
  r = LeaveProbing();
  return r != kEngineOk;
}

bool TableReader::PositionOf(const RecordPlace& at, std::size_t& i) const {
  if (at.block == 0) {
    i = at.slot;
    return i < count_;
  }
  if (map_ == nullptr) return false;
  const std::size_t k = map_->EntryOfBlock(at.block);
  if (k >= map_->Entries() || at.slot >= map_->At(k).count) return false;
  i = map_->At(k).first + at.slot;
  if (whole_) i = SortedPosition(i);
  return i < count_;
}

RecordPlace TableReader::PlaceOf(std::size_t i, std::size_t ordinal) const {
  assert(probe_ == nullptr && i < count_);
  if (whole_) return RecordPlace{0, i, ordinal};
  const MappedChain::Entry& e = map_->At(map_->EntryOf(i));
  return RecordPlace{e.block, i - e.first, ordinal};
}

EngineResult TableReader::ReadBlockOf(std::size_t i) {
  if (whole_ || i >= count_) return kEngineOk;
  const std::uint8_t* block = nullptr;
  std::shared_ptr<const void> keep;
  return Block(map_->EntryOf(i), block, keep);
}

EngineResult TableReader::First(RecordPlace& at, bool& found) {
  assert(ModesAgree());
  found = false;
  EngineResult r = kEngineOk;
  if (Answered(probe_ ? probe_->First(at, found) : kNeedsMap, r)) return r;
  r = ReadBlockOf(0);
  if (r != kEngineOk) return r;
  found = count_ > 0;
  if (found) at = PlaceOf(0, 0);
  return kEngineOk;
}

EngineResult TableReader::Next(RecordPlace& at, bool& found) {
  assert(ModesAgree());
  found = false;
  EngineResult r = kEngineOk;
  if (Answered(probe_ ? probe_->Next(at, found) : kNeedsMap, r)) return r;
  std::size_t i = 0;
  if (!PositionOf(at, i)) return kEngineNoCurrentRecord;
  if (!whole_ && i + 1 < count_) {
    const MappedChain::Entry& e = map_->At(map_->EntryOf(i));
    if (i + 1 == e.first + e.count) {
      r = ReadBlockOf(i + 1);  // the next block's keys, before a record of it is given
      if (r != kEngineOk) return r;
      if (whole_ && !PositionOf(at, i)) return kEngineNoCurrentRecord;
    }
  }
  // A place given before the table turned out of key order (and was read whole and sorted):
  // the move goes on in key order only from a whole pass that has given every record below
  // this one, else records would be left out.
  if (whole_ && at.block != 0 && !sortedOf_.empty() && at.ordinal != i)
    return kEngineKeysOutOfOrder;
  found = i + 1 < count_;
  if (found) at = PlaceOf(i + 1, at.ordinal == RecordPlace::kUnknown ? at.ordinal : i + 1);
  return kEngineOk;
}

EngineResult TableReader::Record(const RecordPlace& at, const std::uint8_t*& record,
                                 std::shared_ptr<const void>& keep) {
  assert(ModesAgree());
  if (mapTried_ && mapResult_ != kEngineOk) return mapResult_;
  if (probe_ != nullptr) {
    const EngineResult r = probe_->Record(at, record, keep);
    if (r != kNeedsMap) return r;
    const EngineResult m = LeaveProbing();
    if (m != kEngineOk) return m;
  }
  std::size_t i = 0;
  if (!PositionOf(at, i)) return kEngineNoCurrentRecord;
  return RecordAt(i, record, keep);
}

EngineResult TableReader::LeaveProbing() {
  if (!mapTried_) {
    // From probing to the map: the change of mode a probed reader makes.
    assert(probe_ != nullptr && map_ == nullptr && !whole_);
    mapTried_ = true;
    probe_.reset();
    mapResult_ = MapChain();
    // Made from another version of the file than the blocks read so far. Where reads are
    // checked only when asked, damage the map shows in a changed file is that change too.
    if ((mapResult_ == kEngineOk || !ChecksAfterEveryRead()) && source_->ChangedSinceOpened())
      mapResult_ = kEngineTableChangedWhileRead;
    // Without a map, every operation gives the map's result from now on.
  }
  assert(probe_ == nullptr);
  return mapResult_;
}

bool TableReader::ReadAfterChange() {
  if (source_ == nullptr || !source_->ReadAfterChange()) return false;
  // Whatever was read since the last check may be of the new file: nothing more is read.
  mapTried_ = true;
  mapResult_ = kEngineTableChangedWhileRead;
  return true;
}

EngineResult ReadTableFile(const std::string& path, TableData& out) {
  out = TableData{};
  std::shared_ptr<const TableSource> source;
  struct stat st;
  EngineResult r = OpenFileSource(path, source, st);
  if (r != kEngineOk) return r;
  std::shared_ptr<TableReader> reader;
  r = TableReader::Open(std::move(source), reader);
  if (r != kEngineOk) return r;
  return reader->ReadAll(out);
}
