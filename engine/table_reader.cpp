#include "engine/table_reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "engine/table_checks.h"

namespace {

constexpr std::size_t kBlockHeader = kBlockHeaderBytes;
constexpr std::size_t kHeaderRead = 64 * 1024;  // more than any header
constexpr std::size_t kFirstRead = 2048;
constexpr std::size_t kLongestRun = 64 * 1024;  // bytes read at once in a pass
constexpr std::size_t kMarkAtLeast = 16;        // bytes of a first record kept, key or not
// A probe that cannot go on: the reader maps the chain and answers from the map. Never leaves
// the reader.
constexpr EngineResult kNeedsMap = 0xFFFF;
// A key the blocks near the last place given do not hold: the search goes over the file.
constexpr EngineResult kNotNear = 0xFFFE;
// How far past the last place's block a search walks before it searches the file: at most
// this many blocks, of which at most kNearReads reads (runs of blocks, once reads go on in
// order). Blocks not read before are read on the way only while the places given lie at most
// kDenseBlocks apart: further apart, walking would read more than a search does.
constexpr std::size_t kNearBlocks = 16;
constexpr std::size_t kNearReads = 2;
constexpr std::size_t kDenseBlocks = 4;

std::uint16_t Le16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

std::uint64_t BlockOffset(const TableGeometry& g, std::size_t block) {
  return g.headerSize + static_cast<std::uint64_t>(block - 1) * g.blockSize;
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
  r.blocks_ = BlocksAddressable(size, g);

  // Probing needs a keyed table whose header says every block of the file is in the chain,
  // with records that fit in its blocks; anything else is mapped at once, which gives the
  // result the whole-file parser gives.
  const std::size_t perBlock = BlockCapacity(recordSize, g.blockSize);
  if (probe && r.keyBytes_ > 0 && r.blocks_ > 0 && g.blocksInUse == r.blocks_ &&
      g.blocksInFile == r.blocks_ && g.firstBlock >= 1 && g.firstBlock <= r.blocks_ &&
      g.recordCount > 0 && g.recordCount <= r.blocks_ * perBlock) {
    try {
      r.info_.resize(r.blocks_ + 1);
      // Left uninitialised: only the keys of blocks read are ever written or read.
      r.keys_.reset(new std::uint8_t[2 * (r.blocks_ + 1) * r.keyBytes_]);
    } catch (const std::bad_alloc&) {
      return kEngineOutOfMemory;
    }
    r.count_ = g.recordCount;
    r.capacity_ = perBlock;
    r.probing_ = true;
    out = std::move(reader);
    return kEngineOk;
  }
  r.mapTried_ = true;
  r.mapResult_ = r.MapChain();
  if (r.mapResult_ != kEngineOk) return r.mapResult_;
  out = std::move(reader);
  return kEngineOk;
}

// The chain, with the checks (and results) of the whole-file parser.
EngineResult TableReader::MapChain() {
  const TableGeometry& g = geometry_;
  const std::size_t recordSize = layout_->recordSize;
  entries_.clear();
  marks_.clear();
  ChainWalk walk(blocks_);
  std::vector<std::uint8_t> head(kBlockHeader + markBytes_);
  bool inKeyOrder = true;
  bool repeated = false;  // two blocks begin with the same key
  std::size_t count = 0;
  for (std::size_t b = g.firstBlock; b != 0;) {
    const EngineResult reached = walk.Visit(b);
    if (reached != kEngineOk) return reached;
    const std::int64_t got = source_->ReadAt(BlockOffset(g, b), head.data(), head.size());
    if (got < 0) return kEngineCannotRead;
    if (static_cast<std::size_t>(got) < head.size()) return kEngineBlockPastEnd;  // cut since
    const long inBlock = RecordsInBlock(head.data(), recordSize, g.blockSize);
    if (inBlock < 0) return kEngineBadBlockOffset;
    const std::size_t next = NextBlockOf(head.data());
    if (inBlock > 0) {
      const std::uint8_t* mark = head.data() + kBlockHeader;
      if (keyBytes_ > 0 && !entries_.empty()) {
        const KeyStep step = StepOfKeys(MarkOf(entries_.size() - 1), mark, keyBytes_);
        repeated = repeated || step == KeyStep::kRepeats;
        inKeyOrder = inKeyOrder && step != KeyStep::kFalls;
      }
      Entry e;
      e.block = static_cast<std::uint16_t>(b);
      e.next = static_cast<std::uint16_t>(next);
      e.count = static_cast<std::uint16_t>(inBlock);
      e.first = count;
      try {
        entries_.push_back(e);
        marks_.insert(marks_.end(), mark, mark + markBytes_);
      } catch (const std::bad_alloc&) {
        return kEngineOutOfMemory;
      }
      count += static_cast<std::size_t>(inBlock);
    }
    b = next;
  }
  const EngineResult counted = CheckRecordCount(count, g.recordCount);
  if (counted != kEngineOk) return counted;
  if (repeated) return kEngineRepeatedKey;
  count_ = count;
  try {
    entryOfBlock_.assign(blocks_ + 1, static_cast<std::uint32_t>(entries_.size()));
  } catch (const std::bad_alloc&) {
    return kEngineOutOfMemory;
  }
  for (std::size_t k = 0; k < entries_.size(); ++k)
    entryOfBlock_[entries_[k].block] = static_cast<std::uint32_t>(k);
  if (!inKeyOrder) {
    const EngineResult whole = ReadWhole();
    if (whole != kEngineOk) return whole;
  }
  return kEngineOk;
}

std::shared_ptr<TableReader> TableReader::FromData(std::shared_ptr<const TableData> data) {
  std::shared_ptr<TableReader> reader(new TableReader());
  reader->count_ = data->RecordCount();
  reader->keyBytes_ = data->keyFieldCount > 0 ? KeyPrefixBytes(*data, data->keyFieldCount) : 0;
  reader->layout_ = std::move(data);
  reader->whole_ = true;
  return reader;
}

std::size_t TableReader::EntryOf(std::size_t i) const {
  auto holds = [&](std::size_t k) {
    return k < entries_.size() && i >= entries_[k].first &&
           i < entries_[k].first + entries_[k].count;
  };
  if (holds(lastEntry_)) return lastEntry_;
  if (lastEntry_ != static_cast<std::size_t>(-1) && holds(lastEntry_ + 1)) return lastEntry_ + 1;
  const auto it = std::upper_bound(entries_.begin(), entries_.end(), i,
                                   [](std::size_t pos, const Entry& e) { return pos < e.first; });
  return static_cast<std::size_t>(it - entries_.begin()) - 1;
}

bool TableReader::MakeRun(std::size_t length, std::shared_ptr<Run>& out) {
  try {
    out = std::make_shared<Run>();
    out->bytes.reset(new std::uint8_t[length]);
    out->size = length;
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// Reads the blocks of entries k .. k+n-1, which lie one after another in the file, and checks
// each against the map and the file's status. A file changed since the map was made gives
// kEngineTableChangedWhileRead; blocks that do not agree with the map in a file whose status
// has not changed (written again within one tick of its clock) are read again after a pause,
// for about a second.
EngineResult TableReader::ReadRun(std::size_t k, std::size_t n, std::shared_ptr<const Run>& out) {
  const TableGeometry& g = geometry_;
  const std::size_t recordSize = layout_->recordSize;
  const std::size_t length =
      (n - 1) * g.blockSize + kBlockHeader + entries_[k + n - 1].count * recordSize;
  std::shared_ptr<Run> bytes;
  if (!MakeRun(length, bytes)) return kEngineOutOfMemory;
  for (int attempt = 0;; ++attempt) {
    const std::int64_t got =
        source_->ReadAt(BlockOffset(g, entries_[k].block), bytes->bytes.get(), length);
    if (got < 0) return kEngineCannotRead;
    // Written since the map was made: what the map describes is gone, and a block of the new
    // file must not mix with records read before.
    if (ChecksAfterEveryRead() && source_->ChangedSinceOpened())
      return kEngineTableChangedWhileRead;
    bool agrees = static_cast<std::size_t>(got) == length;
    for (std::size_t j = 0; agrees && j < n; ++j) {
      const Entry& e = entries_[k + j];
      const std::uint8_t* block = bytes->data() + j * g.blockSize;
      agrees = NextBlockOf(block) == e.next &&
               RecordsInBlock(block, recordSize, g.blockSize) == static_cast<long>(e.count) &&
               std::memcmp(block + kBlockHeader, MarkOf(k + j), markBytes_) == 0;
    }
    if (agrees) break;
    if (!ChecksAfterEveryRead() && source_->ChangedSinceOpened())
      return kEngineTableChangedWhileRead;
    if (!PauseBeforeReadingAgain(attempt)) return kEngineTableChangedWhileRead;
  }
  out = std::move(bytes);
  return kEngineOk;
}

// How the keys of the run go, within each block and up to the next block's first record: the
// first step that does not rise, or kRises when every one does.
KeyStep TableReader::KeysOfRun(const Run& bytes, std::size_t k, std::size_t n) const {
  if (keyBytes_ == 0) return KeyStep::kRises;
  const std::size_t recordSize = layout_->recordSize;
  for (std::size_t j = 0; j < n; ++j) {
    const std::uint8_t* rec = bytes.data() + j * geometry_.blockSize + kBlockHeader;
    const std::size_t inBlock = entries_[k + j].count;
    const std::size_t i = FirstKeyNotRising(rec, inBlock, recordSize, keyBytes_);
    if (i < inBlock) return StepOfKeys(rec + (i - 1) * recordSize, rec + i * recordSize, keyBytes_);
    if (k + j + 1 < entries_.size()) {
      const KeyStep step =
          StepOfKeys(rec + (inBlock - 1) * recordSize, MarkOf(k + j + 1), keyBytes_);
      if (step != KeyStep::kRises) return step;
    }
  }
  return KeyStep::kRises;
}

void TableReader::MakeCurrent(std::size_t k, const std::uint8_t* block,
                              const std::shared_ptr<const void>& keep) {
  lastEntry_ = k;
  current_ = block;
  currentKeep_ = keep;
}

EngineResult TableReader::Block(std::size_t k, const std::uint8_t*& block,
                                std::shared_ptr<const void>& keep) {
  const auto found = kept_.find(k);
  if (found != kept_.end()) {
    block = found->second.bytes->data() + found->second.at;
    keep = found->second.bytes;
    MakeCurrent(k, block, keep);
    return kEngineOk;
  }
  // Reading on in order: read the next blocks with it while they follow it in the file,
  // twice as many each time, up to kLongestRun bytes.
  const bool inOrder = lastEntry_ != static_cast<std::size_t>(-1) && k == lastEntry_ + 1;
  run_ =
      inOrder ? std::min(run_ * 2, std::max<std::size_t>(1, kLongestRun / geometry_.blockSize)) : 1;
  std::size_t n = 1;
  while (n < run_ && k + n < entries_.size() && !kept_.count(k + n) &&
         entries_[k + n].block == entries_[k].block + n)
    ++n;
  std::shared_ptr<const Run> bytes;
  EngineResult r = ReadRun(k, n, bytes);
  if (r != kEngineOk) return r;
  const KeyStep keys = KeysOfRun(*bytes, k, n);
  if (keys == KeyStep::kRepeats) return kEngineRepeatedKey;
  if (keys == KeyStep::kFalls) {
    r = ReadWhole();
    if (r != kEngineOk) return r;
    block = nullptr;  // the caller reads from the whole table now
    return kEngineOk;
  }
  KeepRun(k, n, bytes, kKeptBytes);
  block = bytes->data();
  keep = std::move(bytes);
  MakeCurrent(k, block, keep);
  return kEngineOk;
}

void TableReader::KeepRun(std::size_t key, std::size_t n, const std::shared_ptr<const Run>& bytes,
                          std::size_t budget) {
  if (keptBytes_ + bytes->size > budget) {
    kept_.clear();
    keptBytes_ = 0;
  }
  keptBytes_ += bytes->size;
  for (std::size_t j = 0; j < n; ++j) kept_[key + j] = Kept{bytes, j * geometry_.blockSize};
}

EngineResult TableReader::RecordAt(std::size_t i, const std::uint8_t*& record,
                                   std::shared_ptr<const void>& keep) {
  if (i >= count_) return kEngineNoCurrentRecord;
  if (!whole_) {
    const std::size_t recordSize = layout_->recordSize;
    // Most calls are for the block of the call before.
    if (current_ != nullptr && lastEntry_ < entries_.size()) {
      const Entry& e = entries_[lastEntry_];
      if (i >= e.first && i < e.first + e.count) {
        record = current_ + kBlockHeader + (i - e.first) * recordSize;
        if (keep != currentKeep_) keep = currentKeep_;
        return kEngineOk;
      }
    }
    const std::size_t k = EntryOf(i);
    const std::uint8_t* block = nullptr;
    std::shared_ptr<const void> held;
    const EngineResult r = Block(k, block, held);
    if (r != kEngineOk) return r;
    if (block != nullptr) {
      record = block + kBlockHeader + (i - entries_[k].first) * recordSize;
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
  found = false;
  EngineResult r = kEngineOk;
  if (Answered(probing_ ? ProbeNearThenSearch(key, n, place, found) : kNeedsMap, r)) return r;
  std::size_t at = 0;
  r = MappedLowerBound(key, n, at);
  if (r != kEngineOk) return r;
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
    const auto it = std::partition_point(entries_.begin(), entries_.end(), [&](const Entry& e) {
      return std::memcmp(MarkOf(static_cast<std::size_t>(&e - entries_.data())), key, n) < 0;
    });
    const std::size_t j = static_cast<std::size_t>(it - entries_.begin());
    at = j < entries_.size() ? entries_[j].first : count_;
    if (j == 0) return kEngineOk;
    const std::uint8_t* block = nullptr;
    std::shared_ptr<const void> keep;
    const EngineResult r = Block(j - 1, block, keep);
    if (r != kEngineOk) return r;
    if (block != nullptr) {
      const std::size_t lo =
          LowerBoundOfKey(block + kBlockHeader, entries_[j - 1].count, recordSize, key, n);
      if (lo < entries_[j - 1].count) at = entries_[j - 1].first + lo;
      return kEngineOk;
    }
  }
  const TableData& t = *layout_;
  at = LowerBoundOfKey(t.records.data(), t.RecordCount(), recordSize, key, n);
  return kEngineOk;
}

// Reads every block of the chain into the layout's records and sorts them by key.
EngineResult TableReader::ReadWhole() {
  auto whole = std::make_shared<TableData>(*layout_);
  const std::size_t recordSize = layout_->recordSize;
  try {
    whole->records.reserve(count_ * recordSize);
  } catch (const std::bad_alloc&) {
    return kEngineOutOfMemory;
  }
  for (std::size_t k = 0; k < entries_.size(); ++k) {
    std::shared_ptr<const Run> bytes;
    const EngineResult r = ReadRun(k, 1, bytes);
    if (r != kEngineOk) return r;
    const std::uint8_t* rec = bytes->data() + kBlockHeader;
    whole->records.insert(whole->records.end(), rec, rec + entries_[k].count * recordSize);
  }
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
  layout_ = std::move(whole);
  whole_ = true;
  current_ = nullptr;
  currentKeep_.reset();
  kept_.clear();
  keptBytes_ = 0;
  return kEngineOk;
}

EngineResult TableReader::ReadAll(TableData& out) {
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
    for (std::size_t k = 0; k < entries_.size() && !whole_; ++k) {
      const std::uint8_t* block = nullptr;
      std::shared_ptr<const void> keep;
      const EngineResult r = Block(k, block, keep);
      if (r != kEngineOk) return r;
      if (block == nullptr) break;  // held whole now
      const std::uint8_t* rec = block + kBlockHeader;
      all.records.insert(all.records.end(), rec, rec + entries_[k].count * recordSize);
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
  if (!probing_) return false;
  r = LeaveProbing();
  return r != kEngineOk;
}

bool TableReader::PositionOf(const RecordPlace& at, std::size_t& i) const {
  if (at.block == 0) {
    i = at.slot;
    return i < count_;
  }
  if (at.block >= entryOfBlock_.size()) return false;
  const std::size_t k = entryOfBlock_[at.block];
  if (k >= entries_.size() || at.slot >= entries_[k].count) return false;
  i = entries_[k].first + at.slot;
  if (whole_) i = SortedPosition(i);
  return i < count_;
}

RecordPlace TableReader::PlaceOf(std::size_t i, std::size_t ordinal) const {
  if (whole_) return RecordPlace{0, i, ordinal};
  const Entry& e = entries_[EntryOf(i)];
  return RecordPlace{e.block, i - e.first, ordinal};
}

EngineResult TableReader::ReadBlockOf(std::size_t i) {
  if (whole_ || i >= count_) return kEngineOk;
  const std::uint8_t* block = nullptr;
  std::shared_ptr<const void> keep;
  return Block(EntryOf(i), block, keep);
}

EngineResult TableReader::First(RecordPlace& at, bool& found) {
  found = false;
  EngineResult r = kEngineOk;
  if (Answered(probing_ ? MovedTo(ProbeFirst(at, found), at, found) : kNeedsMap, r)) return r;
  r = ReadBlockOf(0);
  if (r != kEngineOk) return r;
  found = count_ > 0;
  if (found) at = PlaceOf(0, 0);
  return kEngineOk;
}

EngineResult TableReader::Next(RecordPlace& at, bool& found) {
  found = false;
  EngineResult r = kEngineOk;
  if (Answered(probing_ ? MovedTo(ProbeNext(at, found), at, found) : kNeedsMap, r)) return r;
  std::size_t i = 0;
  if (!PositionOf(at, i)) return kEngineNoCurrentRecord;
  if (!whole_ && i + 1 < count_) {
    const Entry& e = entries_[EntryOf(i)];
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
  if (mapTried_ && mapResult_ != kEngineOk) return mapResult_;
  if (probing_) {
    if (at.block == 0 || at.block > blocks_ ||
        at.slot >= static_cast<std::size_t>(std::max<int>(info_[at.block].count, 0)))
      return kEngineNoCurrentRecord;
    const std::size_t offset = kBlockHeader + at.slot * layout_->recordSize;
    if (current_ != nullptr && currentBlock_ == at.block) {
      record = current_ + offset;
      if (keep != currentKeep_) keep = currentKeep_;
      return kEngineOk;
    }
    const std::uint8_t* block = nullptr;
    std::shared_ptr<const void> held;
    const EngineResult r = ProbedBlock(at.block, block, held);
    if (r == kEngineOk) {
      record = block + offset;
      keep = std::move(held);
      return kEngineOk;
    }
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
    mapTried_ = true;
    kept_.clear();
    keptBytes_ = 0;
    current_ = nullptr;
    currentKeep_.reset();
    currentBlock_ = 0;
    near_ = 0;
    lastEntry_ = static_cast<std::size_t>(-1);
    run_ = 1;
    mapResult_ = MapChain();
    // Made from another version of the file than the blocks read so far. Where reads are
    // checked only when asked, damage the map shows in a changed file is that change too.
    if ((mapResult_ == kEngineOk || !ChecksAfterEveryRead()) && source_->ChangedSinceOpened())
      mapResult_ = kEngineTableChangedWhileRead;
    // Without a map, every operation gives the map's result from now on.
    probing_ = false;
    std::vector<BlockInfo>().swap(info_);
    keys_.reset();
  }
  return mapResult_;
}

// Reads block b (with the blocks after it while the reads go on in order), learning what each
// block holds the first time it is read. kNeedsMap for a block past the file, one whose
// records run past its end, or one whose keys do not go up.
EngineResult TableReader::ProbedBlock(std::size_t b, const std::uint8_t*& block,
                                      std::shared_ptr<const void>& keep) {
  if (b == 0 || b > blocks_) return kNeedsMap;
  const auto kept = kept_.find(b);
  if (kept != kept_.end()) {
    block = kept->second.bytes->data() + kept->second.at;
    keep = kept->second.bytes;
  } else {
    const TableGeometry& g = geometry_;
    const std::size_t recordSize = layout_->recordSize;
    // A block read again, once it was let go: lookups here and there over more blocks than are
    // kept. After as many such reads as a quarter of the table, blocks are kept for the whole
    // table (within kKeptBytes), so that it is read about once.
    if (info_[b].count >= 0 && ++readsAgain_ > blocks_ / 4)
      keptBudget_ = std::max(keptBudget_, std::min<std::uint64_t>(source_->Size(), kKeptBytes));
    // In order: the block after the current one, or, while the places given lie close
    // together, one a little past the last read (lookups in ascending order skip the blocks
    // they do not need).
    const bool inOrder =
        (currentBlock_ != 0 && b == currentBlock_ + 1) ||
        (walkAhead_ && readEnd_ != 0 && b >= readEnd_ && b - readEnd_ < kDenseBlocks);
    run_ = inOrder ? std::min(run_ * 2, std::max<std::size_t>(1, kLongestRun / g.blockSize)) : 1;
    const std::size_t want = std::max(run_, aroundGuess_);
    aroundGuess_ = 0;
    std::size_t n = 1;
    while (n < want && b + n <= blocks_ && !kept_.count(b + n)) ++n;
    const std::size_t length = n * g.blockSize;
    std::shared_ptr<Run> bytes;
    if (!MakeRun(length, bytes)) return kEngineOutOfMemory;
    // A block read before must read the same: it may not while another program writes the
    // file within one tick of its clock.
    auto sameAsLearnt = [&](std::size_t j) {
      const BlockInfo& info = info_[b + j];
      const std::uint8_t* p = bytes->data() + j * g.blockSize;
      if (info.count < 0) return true;
      if (NextBlockOf(p) != info.next || PreviousBlockOf(p) != info.prev ||
          RecordsInBlock(p, recordSize, g.blockSize) != info.count)
        return false;
      if (info.count == 0) return true;
      const std::uint8_t* last = p + kBlockHeader + (info.count - 1) * recordSize;
      return std::memcmp(p + kBlockHeader, FirstKey(b + j), keyBytes_) == 0 &&
             std::memcmp(last, LastKey(b + j), keyBytes_) == 0;
    };
    for (int attempt = 0;; ++attempt) {
      const std::int64_t got = source_->ReadAt(BlockOffset(g, b), bytes->bytes.get(), length);
      if (got < 0) return kEngineCannotRead;
      if (ChecksAfterEveryRead() && source_->ChangedSinceOpened())
        return kEngineTableChangedWhileRead;
      bool agrees = static_cast<std::size_t>(got) == length;
      for (std::size_t j = 0; agrees && j < n; ++j) agrees = sameAsLearnt(j);
      if (agrees) break;
      if (!ChecksAfterEveryRead() && source_->ChangedSinceOpened())
        return kEngineTableChangedWhileRead;
      if (!PauseBeforeReadingAgain(attempt)) return kEngineTableChangedWhileRead;
    }
    readEnd_ = b + n;
    bool learnt = false;
    for (std::size_t j = 0; j < n; ++j) {
      BlockInfo& info = info_[b + j];
      if (info.count >= 0) continue;
      const std::uint8_t* p = bytes->data() + j * g.blockSize;
      const long inBlock = RecordsInBlock(p, recordSize, g.blockSize);
      const std::uint8_t* rec = p + kBlockHeader;
      // Records whose keys rise strictly, as a probe relies on them to.
      if (inBlock < 0 || FirstKeyNotRising(rec, static_cast<std::size_t>(inBlock), recordSize,
                                           keyBytes_) < static_cast<std::size_t>(inBlock)) {
        if (j == 0) return kNeedsMap;
        n = j;  // the blocks read with it that are not usable are not kept
        break;
      }
      info.next = static_cast<std::uint16_t>(NextBlockOf(p));
      info.prev = static_cast<std::uint16_t>(PreviousBlockOf(p));
      info.count = static_cast<std::int16_t>(inBlock);
      missing_ += capacity_ - static_cast<std::size_t>(inBlock);
      learnt = true;
      if (inBlock > 0) {
        std::uint8_t* keys = keys_.get() + 2 * (b + j) * keyBytes_;
        std::memcpy(keys, rec, keyBytes_);
        std::memcpy(keys + keyBytes_, rec + (inBlock - 1) * recordSize, keyBytes_);
      }
    }
    KeepRun(b, n, bytes, keptBudget_);
    readEnd_ = b + n;
    block = bytes->data();
    keep = std::move(bytes);
    current_ = block;
    currentKeep_ = keep;
    currentBlock_ = b;
    return learnt ? CheckCountsCanAddUp() : kEngineOk;
  }
  current_ = block;
  currentKeep_ = keep;
  currentBlock_ = b;
  return kEngineOk;
}

// The blocks learnt so far must leave room for the records the header counts: the chain holds
// at most every block of the file, each at most full. A table whose blocks are full but the
// last (as writers leave them) has a short block nowhere else, so the first short block met
// has the file's last block learnt too: then a block that lost records shows it at once.
EngineResult TableReader::CheckCountsCanAddUp() {
  if (!CountsCanAddUp(missing_, blocks_, capacity_, geometry_.recordCount)) return kNeedsMap;
  if (missing_ == 0 || info_[blocks_].count >= 0) return kEngineOk;
  const std::uint8_t* current = current_;
  std::shared_ptr<const void> currentKeep = currentKeep_;
  const std::size_t currentBlock = currentBlock_;
  const EngineResult r = Learn(blocks_);  // checks again once it is learnt
  current_ = current;
  currentKeep_ = std::move(currentKeep);
  currentBlock_ = currentBlock;
  return r;
}

EngineResult TableReader::Learn(std::size_t b) {
  if (b == 0 || b > blocks_) return kNeedsMap;
  if (info_[b].count >= 0) return kEngineOk;
  const std::uint8_t* block = nullptr;
  std::shared_ptr<const void> keep;
  return ProbedBlock(b, block, keep);
}

// Whether the chain may go from block b to block c (both learnt, with records; b 0: c is the
// first block; c 0: b is the last) as a chain in key order that holds every block of the file
// does: the links agree both ways, the keys rise across the step, and the blocks after b and
// after c in the file (block 1 for b 0), which must stand somewhere in such a chain, are b or
// c or lie wholly below b or wholly above c. kNeedsMap when it may not: then a block out of
// its place shows even where the chain is not followed through it.
EngineResult TableReader::CheckStep(std::size_t b, std::size_t c) {
  if (b != 0 && c != 0 &&
      (info_[b].next != c || info_[c].prev != b ||
       StepOfKeys(LastKey(b), FirstKey(c), keyBytes_) != KeyStep::kRises))
    return kNeedsMap;
  for (const std::size_t x : {b + 1, c == 0 ? 0 : c + 1}) {
    if (x == 0 || x == b || x == c || x > blocks_) continue;
    const EngineResult r = Learn(x);
    if (r != kEngineOk) return r;
    if (info_[x].count <= 0) return kNeedsMap;
    const bool below = b != 0 && StepOfKeys(LastKey(x), FirstKey(b), keyBytes_) == KeyStep::kRises;
    const bool above = c != 0 && StepOfKeys(LastKey(c), FirstKey(x), keyBytes_) == KeyStep::kRises;
    if (!below && !above) return kNeedsMap;
  }
  return kEngineOk;
}

// Block b (read, with records) is in the chain: it is the first block, or its previous block
// links back to it and ends below its first key.
EngineResult TableReader::ProveInChain(std::size_t b) {
  if (info_[b].inChain) return kEngineOk;
  if (b != geometry_.firstBlock) {
    const std::size_t p = info_[b].prev;
    if (p == b) return kNeedsMap;
    EngineResult r = Learn(p);
    if (r != kEngineOk) return r;
    if (info_[p].count <= 0) return kNeedsMap;
    r = CheckStep(p, b);
    if (r != kEngineOk) return r;
  }
  info_[b].inChain = true;
  return kEngineOk;
}

EngineResult TableReader::ProbeFirst(RecordPlace& at, bool& found) {
  const std::size_t b = geometry_.firstBlock;
  EngineResult r = Learn(b);
  if (r != kEngineOk) return r;
  if (info_[b].count <= 0) return kNeedsMap;
  r = CheckStep(0, b);
  if (r != kEngineOk) return r;
  info_[b].inChain = true;
  at = RecordPlace{b, 0, 0};
  found = true;
  return kEngineOk;
}

// Along the real next link; the keys must go up from one block to the next, so no move can
// come back to a block it left.
EngineResult TableReader::ProbeNext(RecordPlace& at, bool& found) {
  const std::size_t b = at.block;
  if (b == 0 || b > blocks_ || info_[b].count <= 0 || !info_[b].inChain) return kNeedsMap;
  // A whole pass that meets more records than the header counts, or fewer, has found damage.
  const std::size_t ordinal =
      at.ordinal == RecordPlace::kUnknown ? RecordPlace::kUnknown : at.ordinal + 1;
  const bool more = ordinal != RecordPlace::kUnknown && ordinal >= count_;
  if (at.slot + 1 < static_cast<std::size_t>(info_[b].count)) {
    if (more) return kNeedsMap;
    ++at.slot;
    at.ordinal = ordinal;
    found = true;
    return kEngineOk;
  }
  const std::size_t c = info_[b].next;
  if (c == 0) {
    if (ordinal != RecordPlace::kUnknown && ordinal != count_) return kNeedsMap;
    return CheckStep(b, 0);
  }
  if (more) return kNeedsMap;
  EngineResult r = Learn(c);
  if (r != kEngineOk) return r;
  if (info_[c].count <= 0) return kNeedsMap;
  r = CheckStep(b, c);
  if (r != kEngineOk) return r;
  info_[c].inChain = true;
  at = RecordPlace{c, 0, ordinal};
  found = true;
  return kEngineOk;
}

// found is read once the probe has run: a reference, as the probe is an argument of the
// same call.
EngineResult TableReader::MovedTo(EngineResult r, const RecordPlace& at, const bool& found) {
  if (r == kEngineOk && found) near_ = at.block;
  return r;
}

EngineResult TableReader::ProbeNearThenSearch(const std::uint8_t* key, std::size_t n,
                                              RecordPlace& at, bool& found) {
  EngineResult r = ProbeNear(key, n, at, found);
  if (r == kNotNear) r = ProbeLowerBound(key, n, at, found);
  if (r != kEngineOk || !found) return r;
  // How far apart the answers of searches lie, on the average of the last few (moves, which go
  // on to the next record, say nothing of that).
  const std::size_t gap =
      near_ != 0 && at.block >= near_ ? std::min(at.block - near_, kNearBlocks) : kNearBlocks;
  gapAverage_ = (3 * gapAverage_ + 4 * gap) / 4;  // in quarters of a block, the last counting 1/4
  walkAhead_ = gapAverage_ <= 4 * kDenseBlocks;
  near_ = at.block;
  return r;
}

// Lookups in ascending key order, and the search for the next class once a class's records are
// read, land in the block of the last place given or just after it: those are tried first,
// along the real next links as a move goes (reads that go on in order read ahead then), before
// a search over the file. A block ahead not read before is read only while the places given
// keep falling near one another.
EngineResult TableReader::ProbeNear(const std::uint8_t* key, std::size_t n, RecordPlace& at,
                                    bool& found) {
  std::size_t b = near_;
  if (b == 0 || b > blocks_ || !info_[b].inChain || info_[b].count <= 0 ||
      std::memcmp(FirstKey(b), key, n) >= 0)
    return kNotNear;
  for (std::size_t step = 0, reads = 0;; ++step) {
    if (std::memcmp(LastKey(b), key, n) >= 0) {
      // In this block, after its first record (which is below the key).
      const std::uint8_t* block = nullptr;
      std::shared_ptr<const void> keep;
      const EngineResult r = ProbedBlock(b, block, keep);
      if (r != kEngineOk) return r;
      const auto inB = static_cast<std::size_t>(info_[b].count);
      at = RecordPlace{b, LowerBoundOfKey(block + kBlockHeader, inB, layout_->recordSize, key, n)};
      found = true;
      return kEngineOk;
    }
    const std::size_t c = info_[b].next;
    if (c == 0) return kEngineOk;  // every record is below the key
    if (step == kNearBlocks || c > blocks_) return kNotNear;
    if (info_[c].count < 0 && (!walkAhead_ || reads++ == kNearReads)) return kNotNear;
    const EngineResult r = Learn(c);
    if (r != kEngineOk) return r;
    if (info_[c].count <= 0 || std::memcmp(LastKey(b), FirstKey(c), keyBytes_) >= 0)
      return kNeedsMap;
    info_[c].inChain = true;
    if (std::memcmp(FirstKey(c), key, n) >= 0) {
      at = RecordPlace{c, 0};
      found = true;
      return kEngineOk;
    }
    b = c;
  }
}

// Where between blocks lo - 1 and hi (both read, the first keys below and not below the key)
// the key's block lies if the keys between them are spread evenly: the key's place between
// the two first keys, taken from the bytes after the part they share, a run of digits as a
// decimal number (IDs are mostly numbers) and other bytes as bytes. 0 when the two are not
// both known or the guess says nothing.
std::size_t TableReader::GuessBlock(const std::uint8_t* key, std::size_t n, std::size_t lo,
                                    std::size_t hi) const {
  if (lo < 2 || hi > blocks_ || hi - lo < 2 || info_[lo - 1].count <= 0 || info_[hi].count <= 0)
    return 0;
  const std::uint8_t* below = FirstKey(lo - 1);
  const std::uint8_t* above = FirstKey(hi);
  std::size_t i = 0;
  while (i < n && below[i] == above[i]) ++i;
  auto isDigit = [](std::uint8_t c) { return c >= '0' && c <= '9'; };
  double vKey = 0, vBelow = 0, vAbove = 0, weight = 1;
  for (std::size_t end = std::min(n, i + 12); i < end; ++i) {
    const bool decimal = isDigit(key[i]) && isDigit(below[i]) && isDigit(above[i]);
    const double radix = decimal ? 10 : 256;
    const int zero = decimal ? '0' : 0;
    weight /= radix;
    vKey += (key[i] - zero) * weight;
    vBelow += (below[i] - zero) * weight;
    vAbove += (above[i] - zero) * weight;
  }
  if (!(vAbove > vBelow)) return 0;
  const double fraction = std::clamp((vKey - vBelow) / (vAbove - vBelow), 0.0, 1.0);
  const auto g = (lo - 1) + static_cast<std::size_t>(fraction * static_cast<double>(hi - lo + 1));
  return std::clamp(g, lo, hi - 1);
}

EngineResult TableReader::ProbeLowerBound(const std::uint8_t* key, std::size_t n, RecordPlace& at,
                                          bool& found) {
  // The last block in file order whose first key is below the key. The ends of the file
  // first (read once), then a guess where the keys' spread puts the key, read with the
  // blocks beside it (which prove it or end the search); halving the range where a guess did
  // not.
  std::size_t lo = 1, hi = blocks_ + 1;
  bool halve = blocks_ < 8;
  for (const std::size_t end : {blocks_, std::size_t{1}}) {
    if (halve || lo >= hi) break;
    const EngineResult r = Learn(end);
    if (r != kEngineOk) return r;
    if (info_[end].count <= 0) return kNeedsMap;
    if (std::memcmp(FirstKey(end), key, n) < 0)
      lo = std::max(lo, end + 1);
    else
      hi = std::min(hi, end);
  }
  while (lo < hi) {
    std::size_t mid = lo + (hi - lo) / 2;
    const std::size_t guess = halve ? 0 : GuessBlock(key, n, lo, hi);
    if (guess != 0) {
      mid = guess;
      if (info_[mid].count < 0 && !kept_.count(mid - 1)) {
        aroundGuess_ = 2;  // with the block before it, which proves or ends the answer
        const EngineResult r = Learn(mid - 1);
        if (r != kEngineOk) return r;
      }
    }
    const std::size_t range = hi - lo;
    const EngineResult r = Learn(mid);
    if (r != kEngineOk) return r;
    if (info_[mid].count <= 0) return kNeedsMap;
    if (std::memcmp(FirstKey(mid), key, n) < 0)
      lo = mid + 1;
    else
      hi = mid;
    if (guess != 0) {
      // A close guess ends the search: the key lies in the block guessed (in a chain in key
      // order the blocks after it begin above its last key), or the block read before it
      // holds it or ends below it.
      if (lo == mid + 1 && std::memcmp(LastKey(mid), key, n) >= 0)
        hi = lo;
      else if (lo == mid + 1 && lo < hi && info_[lo].count > 0 &&
               std::memcmp(FirstKey(lo), key, n) >= 0)
        hi = lo;
      else if (hi == mid && lo < hi && info_[mid - 1].count > 0 &&
               std::memcmp(FirstKey(mid - 1), key, n) < 0)
        lo = mid;
    }
    halve = guess != 0 && 2 * (hi - lo) > range;
  }
  std::size_t b = lo - 1;
  if (b == 0) {
    // None: the answer is the chain's first record, if it is not below the key.
    b = geometry_.firstBlock;
    EngineResult r = Learn(b);
    if (r != kEngineOk) return r;
    if (info_[b].count <= 0 || std::memcmp(FirstKey(b), key, n) < 0) return kNeedsMap;
    r = CheckStep(0, b);
    if (r != kEngineOk) return r;
    info_[b].inChain = true;
    at = RecordPlace{b, 0};
    found = true;
    return kEngineOk;
  }
  EngineResult r = ProveInChain(b);
  if (r != kEngineOk) return r;
  const std::size_t inB = static_cast<std::size_t>(info_[b].count);
  if (std::memcmp(LastKey(b), key, n) >= 0) {
    // In this block, after its first record (which is below the key).
    const std::uint8_t* block = nullptr;
    std::shared_ptr<const void> keep;
    r = ProbedBlock(b, block, keep);
    if (r != kEngineOk) return r;
    const std::size_t recordSize = layout_->recordSize;
    at = RecordPlace{b, LowerBoundOfKey(block + kBlockHeader, inB, recordSize, key, n)};
    found = true;
    return kEngineOk;
  }
  // Every record of the block is below the key: the answer starts the next block.
  const std::size_t c = info_[b].next;
  if (c == 0) return CheckStep(b, 0);
  r = Learn(c);
  if (r != kEngineOk) return r;
  if (info_[c].count <= 0 || std::memcmp(FirstKey(c), key, n) < 0) return kNeedsMap;
  r = CheckStep(b, c);
  if (r != kEngineOk) return r;
  info_[c].inChain = true;
  at = RecordPlace{c, 0};
  found = true;
  return kEngineOk;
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
