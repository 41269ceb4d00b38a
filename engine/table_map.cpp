/*
 * Gives access to a table's records by place or by key while reading blocks only when they are
 * needed. MapChain walks the block chain once and notes, for the non-empty blocks, the number,
 * link, record count and leading bytes. Later calls turn a place into a position in chain order,
 * the position into an entry, and the entry into bytes through Block, which keeps runs of blocks
 * and checks their keys. The entry served last is shared state: it speeds up the next lookup and
 * tells Block when reading goes on in order. Make has to succeed before the other methods have
 * anything to work on.
 */
#include "engine/table_map.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/compare_bytes.h"

namespace {

constexpr std::size_t kBlockHeader = kBlockHeaderBytes;

}  // namespace

// Hands over the map through out only on success. Keys that fall from one block to the next are no
// error here: they are reported through inKeyOrder, and the caller decides what to do. Repeated
// first keys do fail.
EngineResult MappedChain::Make(std::shared_ptr<const TableSource> source,
                               const TableGeometry& geometry, std::size_t recordSize,
                               std::size_t keyBytes, std::size_t markBytes, std::size_t blocks,
                               std::size_t mostKept, std::unique_ptr<MappedChain>& out,
                               bool& inKeyOrder) {
  // Key comparisons read keyBytes from a stored mark, so a shorter mark would make them run into
  // the next one.
  assert(markBytes >= keyBytes);
  std::unique_ptr<MappedChain> map(new (std::nothrow) MappedChain());
  if (map == nullptr) return kEngineOutOfMemory;
  map->source_ = std::move(source);
  map->geometry_ = geometry;
  map->recordSize_ = recordSize;
  map->keyBytes_ = keyBytes;
  map->markBytes_ = markBytes;
  map->mostKept_ = mostKept;
  const EngineResult r = map->MapChain(blocks, inKeyOrder);
  if (r != kEngineOk) return r;
  out = std::move(map);
  return kEngineOk;
}

// The chain, with the checks (and results) of the whole-file parser.
EngineResult MappedChain::MapChain(std::size_t blocks, bool& inKeyOrder) {
  const TableGeometry& g = geometry_;
  const std::size_t recordSize = recordSize_;
  ChainWalk walk(blocks);
  // One small read per block: its header and the leading bytes of its first record, not the whole
  // block.
  std::vector<std::uint8_t> head(kBlockHeader + markBytes_);
  inKeyOrder = true;
  bool repeated = false;  // two blocks begin with the same key
  std::size_t count = 0;
  // Link 0 ends the chain, as block numbers start at 1. The loop has no other bound of its own, so
  // Visit must come before the read and the link is followed only after it agrees.
  for (std::size_t b = g.firstBlock; b != 0;) {
    const EngineResult reached = walk.Visit(b);
    if (reached != kEngineOk) return reached;
    const std::int64_t got = source_->ReadAt(BlockOffset(g, b), head.data(), head.size());
    if (got < 0) return kEngineCannotRead;
    if (static_cast<std::size_t>(got) < head.size()) return kEngineBlockPastEnd;  // cut since
    const long inBlock = RecordsInBlock(head.data(), recordSize, g.blockSize);
    if (inBlock < 0) return kEngineBadBlockOffset;
    const std::size_t next = NextBlockOf(head.data());
    // An empty block gets no entry, but its link is followed. Entries therefore hold at least one
    // record, which the search in EntryOf and the last-record arithmetic in KeysOfRun rely on. An
    // entry's next may name an empty block rather than the following entry's block.
    if (inBlock > 0) {
      const std::uint8_t* mark = head.data() + kBlockHeader;
      if (keyBytes_ > 0 && !entries_.empty()) {
        // Only the first keys of neighbouring non-empty blocks are compared here. The records
        // inside a block are compared when Block reads it.
        const KeyStep step = StepOfKeys(MarkOf(entries_.size() - 1), mark, keyBytes_);
        repeated = repeated || step == KeyStep::kRepeats;
        inKeyOrder = inKeyOrder && step != KeyStep::kFalls;
      }
      Entry e;
      e.block = static_cast<std::uint16_t>(b);
      e.next = static_cast<std::uint16_t>(next);
      e.count = static_cast<std::uint16_t>(inBlock);
      // Position of the block's first record in the chain: blocks of 10, 0 and 7 records give two
      // entries, with first 0 and 10, and a count of 17.
      e.first = count;
      try {
        entries_.push_back(e);
        marks_.insert(marks_.end(), mark, mark + markBytes_);
      } catch (const std::bad_alloc&) {
        // entries_ may now be one longer than marks_. Make drops the whole object on an error, so
        // the mismatch is never used.
        return kEngineOutOfMemory;
      }
      count += static_cast<std::size_t>(inBlock);
    }
    b = next;
  }
  const EngineResult counted = CheckRecordCount(count, g.recordCount);
  if (counted != kEngineOk) return counted;
  // Reported only after the count check, so a wrong record count takes precedence over a repeated
  // key.
  if (repeated) return kEngineRepeatedKey;
  count_ = count;
  try {
    // Indexed by block number, hence one element more than blocks. The value entries_.size() marks
    // a block without an entry, and PositionOf refuses it.
    entryOfBlock_.assign(blocks + 1, static_cast<std::uint32_t>(entries_.size()));
  } catch (const std::bad_alloc&) {
    return kEngineOutOfMemory;
  }
  for (std::size_t k = 0; k < entries_.size(); ++k)
    entryOfBlock_[entries_[k].block] = static_cast<std::uint32_t>(k);
  return kEngineOk;
}

std::size_t MappedChain::EntryOf(std::size_t i) const {
  assert(i < count_);
  auto holds = [&](std::size_t k) {
    return k < entries_.size() && i >= entries_[k].first &&
           i < entries_[k].first + entries_[k].count;
  };
  // Tries the entry served last and the one after it before searching, which covers repeated and
  // forward reading.
  if (holds(lastEntry_)) return lastEntry_;
  if (lastEntry_ != static_cast<std::size_t>(-1) && holds(lastEntry_ + 1)) return lastEntry_ + 1;
  // Finds the first entry that starts after i; the one before it holds i. With firsts 0, 10 and 17
  // and i = 10, the search stops at entry 2 and the result is 1. Entry 0 starts at 0, so stepping
  // back never leaves the vector.
  const auto it = std::upper_bound(entries_.begin(), entries_.end(), i,
                                   [](std::size_t pos, const Entry& e) { return pos < e.first; });
  const std::size_t k = static_cast<std::size_t>(it - entries_.begin()) - 1;
  assert(holds(k));  // the entries cover the chain's positions, each record once
  return k;
}

// Reads the blocks of entries k .. k+n-1, which lie one after another in the file, and checks
// each against the map and the file's status. A file changed since the map was made gives
// kEngineTableChangedWhileRead; blocks that do not agree with the map in a file whose status
// has not changed (written again within one tick of its clock) are read again after a pause,
// for about a second.
EngineResult MappedChain::ReadRun(std::size_t k, std::size_t n, std::shared_ptr<BlockRun>& out) {
  assert(n >= 1 && k + n <= entries_.size());
  const TableGeometry& g = geometry_;
  const std::size_t recordSize = recordSize_;
  // Whole blocks up to the last one, which is read only to the end of its records.
  const std::size_t length =
      (n - 1) * g.blockSize + kBlockHeader + entries_[k + n - 1].count * recordSize;
  std::shared_ptr<BlockRun> bytes;
  if (!kept_.NewRun(length, g.blockSize, bytes)) return kEngineOutOfMemory;
  // Written since the map was made: what the map describes is gone.
  const EngineResult read =
      ReadRunAgreeing(*source_, BlockOffset(g, entries_[k].block), *bytes, [&] {
        for (std::size_t j = 0; j < n; ++j) {
          const Entry& e = entries_[k + j];
          const std::uint8_t* block = bytes->data() + j * g.blockSize;
          // A block with a damaged size yields a negative count, which never equals e.count, so it
          // counts as disagreeing too.
          if (NextBlockOf(block) != e.next ||
              RecordsInBlock(block, recordSize, g.blockSize) != static_cast<long>(e.count) ||
              CompareBytes(block + kBlockHeader, MarkOf(k + j), markBytes_) != 0)
            return false;
        }
        return true;
      });
  if (read != kEngineOk) return read;
  out = std::move(bytes);
  return kEngineOk;
}

// How the keys of the run go, within each block and up to the next block's first record: the
// first step that does not rise, or kRises when every one does.
KeyStep MappedChain::KeysOfRun(const BlockRun& bytes, std::size_t k, std::size_t n) const {
  if (keyBytes_ == 0) return KeyStep::kRises;
  const std::size_t recordSize = recordSize_;
  for (std::size_t j = 0; j < n; ++j) {
    const std::uint8_t* rec = bytes.data() + j * geometry_.blockSize + kBlockHeader;
    const std::size_t inBlock = entries_[k + j].count;
    const std::size_t i = FirstKeyNotRising(rec, inBlock, recordSize, keyBytes_);
    // i is the first record whose key does not rise above the one before it, or inBlock when all
    // rise.
    if (i < inBlock) return StepOfKeys(rec + (i - 1) * recordSize, rec + i * recordSize, keyBytes_);
    // The next block's first key is already in the map, so the step across the boundary is checked
    // without reading that block. A block ending in key 6 before one starting with 6 gives
    // kRepeats.
    if (k + j + 1 < entries_.size()) {
      const KeyStep step =
          StepOfKeys(rec + (inBlock - 1) * recordSize, MarkOf(k + j + 1), keyBytes_);
      if (step != KeyStep::kRises) return step;
    }
  }
  return KeyStep::kRises;
}

// The three members change together: current_ points into memory that currentKeep_ owns, and
// InCurrent takes it to be the block of lastEntry_.
void MappedChain::MakeCurrent(std::size_t k, const std::uint8_t* block,
                              const std::shared_ptr<const void>& keep) {
  assert(k < entries_.size() && block != nullptr && keep != nullptr);
  lastEntry_ = k;
  current_ = block;
  currentKeep_ = keep;
}

// Gives the bytes of entry k's block. The pointer stays good for as long as the caller holds keep,
// even if the map lets go of the run.
EngineResult MappedChain::Block(std::size_t k, const std::uint8_t*& block,
                                std::shared_ptr<const void>& keep) {
  assert(k < entries_.size());
  if (kept_.Find(k, block, keep)) {
    MakeCurrent(k, block, keep);
    return kEngineOk;
  }
  // Reading on in order: read the next blocks with it while they follow it in the file,
  // twice as many each time, up to kLongestRun bytes.
  const bool inOrder = lastEntry_ != static_cast<std::size_t>(-1) && k == lastEntry_ + 1;
  run_ = NextRunLength(inOrder, run_, geometry_.blockSize);
  std::size_t n = 1;
  // The run ends at a kept block or at a gap in the file. From block 5, with entries for 6, 7 and
  // 9 following, n stops at 3 because 9 is not 5 + 3.
  while (n < run_ && k + n < entries_.size() && !kept_.Holds(k + n) &&
         entries_[k + n].block == entries_[k].block + n)
    ++n;
  std::shared_ptr<BlockRun> bytes;
  EngineResult r = ReadRun(k, n, bytes);
  if (r != kEngineOk) return r;
  // Keys are checked before the run is kept, so the early return for a kept block needs no second
  // check. A bad step anywhere in the run fails the call, even when block k itself is in order.
  const KeyStep keys = KeysOfRun(*bytes, k, n);
  if (keys == KeyStep::kRepeats) return kEngineRepeatedKey;
  if (keys == KeyStep::kFalls) return kOutOfKeyOrder;
  kept_.Keep(k, n, bytes, geometry_.blockSize, mostKept_);
  // Block k lies at the start of the run. The pointer must be taken before bytes is moved from.
  block = bytes->data();
  keep = std::move(bytes);
  MakeCurrent(k, block, keep);
  return kEngineOk;
}

bool MappedChain::InCurrent(std::size_t i, const std::uint8_t*& record,
                            std::shared_ptr<const void>& keep) const {
  // LetGo clears current_ but leaves lastEntry_ set, so the pointer has to be tested first.
  if (current_ == nullptr || lastEntry_ >= entries_.size()) return false;
  const Entry& e = entries_[lastEntry_];
  if (i < e.first || i >= e.first + e.count) return false;
  assert(currentKeep_ != nullptr);
  record = current_ + kBlockHeader + (i - e.first) * recordSize_;
  if (keep != currentKeep_) keep = currentKeep_;
  return true;
}

// Appends the records in chain order, bypassing the kept blocks and the key check, so a chain
// whose keys are out of order can still be gathered. After a failure, records holds what was
// appended so far.
EngineResult MappedChain::ReadRecords(std::vector<std::uint8_t>& records) {
  for (std::size_t k = 0; k < entries_.size(); ++k) {
    std::shared_ptr<BlockRun> bytes;
    const EngineResult r = ReadRun(k, 1, bytes);
    if (r != kEngineOk) return r;
    const std::uint8_t* rec = bytes->data() + kBlockHeader;
    records.insert(records.end(), rec, rec + entries_[k].count * recordSize_);
  }
  return kEngineOk;
}

// Drops only the map's own shares of the memory: a caller still holding a keep retains its bytes.
// The map itself stays usable, and blocks are read again on demand.
void MappedChain::LetGo() {
  current_ = nullptr;
  currentKeep_.reset();
  kept_.Clear();
}

// A binary search, so the marks must be in key order, and n must not exceed markBytes_. Gives
// entries_.size() when every first record is below the key.
std::size_t MappedChain::FirstNotBelow(const std::uint8_t* key, std::size_t n) const {
  const auto it = std::partition_point(entries_.begin(), entries_.end(), [&](const Entry& e) {
    return CompareBytes(MarkOf(static_cast<std::size_t>(&e - entries_.data())), key, n) < 0;
  });
  return static_cast<std::size_t>(it - entries_.begin());
}

bool MappedChain::PositionOf(const RecordPlace& at, std::size_t& i) const {
  // Block 0 names no real block: the slot is then itself the position in the chain.
  if (at.block == 0) {
    i = at.slot;
    return i < count_;
  }
  const std::size_t k = EntryOfBlock(at.block);
  if (k >= entries_.size() || at.slot >= entries_[k].count) return false;
  i = entries_[k].first + at.slot;
  return i < count_;
}

RecordPlace MappedChain::PlaceOf(std::size_t i, std::size_t ordinal) const {
  assert(i < count_);
  const Entry& e = At(EntryOf(i));
  return RecordPlace{e.block, i - e.first, ordinal};
}

// Called for its effects: the block is read, its keys are checked and it becomes the current one.
// A position past the end succeeds without reading, which lets First work on an empty table.
EngineResult MappedChain::ReadBlockOf(std::size_t i) {
  if (i >= count_) return kEngineOk;
  const std::uint8_t* block = nullptr;
  std::shared_ptr<const void> keep;
  return Block(EntryOf(i), block, keep);
}

EngineResult MappedChain::First(RecordPlace& at, bool& found) {
  const EngineResult r = ReadBlockOf(0);
  if (r != kEngineOk) return r;
  found = count_ > 0;
  if (found) at = PlaceOf(0, 0);
  return kEngineOk;
}

EngineResult MappedChain::Next(RecordPlace& at, bool& found) {
  std::size_t i = 0;
  if (!PositionOf(at, i)) return kEngineNoCurrentRecord;
  if (i + 1 < count_) {
    const Entry& e = At(EntryOf(i));
    if (i + 1 == e.first + e.count) {
      const EngineResult r = ReadBlockOf(i + 1);  // the next block's keys, before a record of
      if (r != kEngineOk) return r;               // it is given
    }
  }
  found = i + 1 < count_;
  // An unknown ordinal stays unknown; otherwise it is set to the new position. At the end of the
  // chain, at keeps naming the last record.
  if (found) at = PlaceOf(i + 1, at.ordinal == RecordPlace::kUnknown ? at.ordinal : i + 1);
  return kEngineOk;
}

EngineResult MappedChain::LowerBound(const std::uint8_t* key, std::size_t n, RecordPlace& place,
                                     bool& found) {
  // The first block whose first record is not below the key: the answer is in the block
  // before it or is that block's first record.
  const std::size_t j = FirstNotBelow(key, n);
  std::size_t at = j < entries_.size() ? entries_[j].first : count_;
  // With first keys 10, 20 and 30 and key 25, j is 2: block 1 is searched, and the first record of
  // block 2 is the answer if nothing there reaches 25. When j is 0 the answer is position 0 and no
  // block is read.
  if (j > 0) {
    const std::uint8_t* block = nullptr;
    std::shared_ptr<const void> keep;
    const EngineResult r = Block(j - 1, block, keep);
    if (r != kEngineOk) return r;
    const Entry& e = entries_[j - 1];
    const std::size_t lo = LowerBoundOfKey(block + kBlockHeader, e.count, recordSize_, key, n);
    if (lo < e.count) at = e.first + lo;
  }
  assert(at <= count_);
  found = at < count_;
  if (found) place = PlaceOf(at);
  return kEngineOk;
}

EngineResult MappedChain::Record(const RecordPlace& at, const std::uint8_t*& record,
                                 std::shared_ptr<const void>& keep) {
  std::size_t i = 0;
  if (!PositionOf(at, i)) return kEngineNoCurrentRecord;
  // Most calls are for the block of the call before.
  if (InCurrent(i, record, keep)) return kEngineOk;
  const std::size_t k = EntryOf(i);
  const std::uint8_t* block = nullptr;
  // A separate handle, so the caller's keep and record are unchanged when the read fails.
  std::shared_ptr<const void> held;
  const EngineResult r = Block(k, block, held);
  if (r != kEngineOk) return r;
  record = block + kBlockHeader + (i - entries_[k].first) * recordSize_;
  keep = std::move(held);
  return kEngineOk;
}

// Goes through Block, so unlike ReadRecords it fails on keys that repeat or fall. The layout
// should come without records, since the chain's are appended to its copy. out is replaced only
// once everything has been read.
EngineResult MappedChain::ReadAll(const TableData& layout, TableData& out) {
  TableData all = layout;
  try {
    all.records.reserve(count_ * recordSize_);
  } catch (const std::bad_alloc&) {
    return kEngineOutOfMemory;
  }
  for (std::size_t k = 0; k < entries_.size(); ++k) {
    const std::uint8_t* block = nullptr;
    std::shared_ptr<const void> keep;
    const EngineResult r = Block(k, block, keep);
    if (r != kEngineOk) return r;
    const std::uint8_t* rec = block + kBlockHeader;
    all.records.insert(all.records.end(), rec, rec + entries_[k].count * recordSize_);
  }
  out = std::move(all);
  return kEngineOk;
}
