#include "engine/table_reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

namespace {

constexpr std::size_t kBlockHeader = 6;
constexpr std::size_t kHeaderRead = 64 * 1024;  // more than any header
constexpr std::size_t kFirstRead = 2048;
constexpr std::size_t kLongestRun = 64 * 1024;  // bytes read at once in a pass
constexpr std::size_t kMarkAtLeast = 16;        // bytes of a first record kept, key or not

std::uint16_t Le16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

std::uint64_t BlockOffset(const TableGeometry& g, std::size_t block) {
  return g.headerSize + static_cast<std::uint64_t>(block - 1) * g.blockSize;
}

// Records in a block whose header says last; -1 when last is not a whole record inside it.
long RecordsInBlock(const std::uint8_t* block, std::size_t recordSize, std::size_t blockSize) {
  const auto last = static_cast<std::int16_t>(Le16(block + 4));
  if (last < 0) return 0;
  const auto lastOffset = static_cast<std::size_t>(last);
  if (lastOffset % recordSize != 0 || kBlockHeader + lastOffset + recordSize > blockSize) return -1;
  return static_cast<long>(lastOffset / recordSize + 1);
}

}  // namespace

EngineResult TableReader::Open(std::shared_ptr<const TableSource> source,
                               std::shared_ptr<TableReader>& out, std::uint64_t readWholeUpTo) {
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
    std::vector<std::uint8_t> header(
        static_cast<std::size_t>(std::min<std::uint64_t>(size, kHeaderRead)));
    std::int64_t got = r.source_->ReadAt(0, header.data(), std::min(header.size(), kFirstRead));
    if (got >= 4 && Le16(header.data() + 2) > got && static_cast<std::size_t>(got) < header.size())
      got = r.source_->ReadAt(0, header.data(), header.size());
    if (got < 0) return kEngineCannotRead;
    const EngineResult parsed =
        ParseTableHeader(header.data(), static_cast<std::size_t>(got), *layout, r.geometry_);
    if (parsed != kEngineOk) return parsed;
  }
  const TableGeometry& g = r.geometry_;
  const std::size_t recordSize = layout->recordSize;
  r.keyBytes_ = layout->keyFieldCount > 0 ? KeyPrefixBytes(*layout, layout->keyFieldCount) : 0;
  r.markBytes_ = std::max(r.keyBytes_, std::min<std::size_t>(recordSize, kMarkAtLeast));

  // The chain, with the checks (and results) of the whole-file parser.
  const std::size_t blocksInFile = BlocksAddressable(size, g);
  std::vector<bool> seen(blocksInFile + 1, false);
  std::vector<std::uint8_t> head(kBlockHeader + r.markBytes_);
  bool inKeyOrder = true;
  std::size_t count = 0;
  for (std::size_t b = g.firstBlock; b != 0;) {
    if (b > blocksInFile) return kEngineBlockPastEnd;
    if (seen[b]) return kEngineBlockChainLoop;
    seen[b] = true;
    const std::int64_t got = r.source_->ReadAt(BlockOffset(g, b), head.data(), head.size());
    if (got < 0) return kEngineCannotRead;
    if (static_cast<std::size_t>(got) < head.size()) return kEngineBlockPastEnd;  // cut since
    const long inBlock = RecordsInBlock(head.data(), recordSize, g.blockSize);
    if (inBlock < 0) return kEngineBadBlockOffset;
    const std::size_t next = Le16(head.data());
    if (inBlock > 0) {
      const std::uint8_t* mark = head.data() + kBlockHeader;
      if (r.keyBytes_ > 0 && !r.entries_.empty() &&
          std::memcmp(r.MarkOf(r.entries_.size() - 1), mark, r.keyBytes_) > 0)
        inKeyOrder = false;
      Entry e;
      e.block = static_cast<std::uint16_t>(b);
      e.next = static_cast<std::uint16_t>(next);
      e.count = static_cast<std::uint16_t>(inBlock);
      e.first = count;
      try {
        r.entries_.push_back(e);
        r.marks_.insert(r.marks_.end(), mark, mark + r.markBytes_);
      } catch (const std::bad_alloc&) {
        return kEngineOutOfMemory;
      }
      count += static_cast<std::size_t>(inBlock);
    }
    b = next;
  }
  if (count != g.recordCount) return kEngineRecordCountMismatch;
  r.count_ = count;
  r.layout_ = std::move(layout);
  if (!inKeyOrder) {
    const EngineResult whole = r.ReadWhole();
    if (whole != kEngineOk) return whole;
  }
  out = std::move(reader);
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
  try {
    bytes = std::make_shared<Run>();
    bytes->bytes.reset(new std::uint8_t[length]);
    bytes->size = length;
  } catch (const std::bad_alloc&) {
    return kEngineOutOfMemory;
  }
  for (int attempt = 0;; ++attempt) {
    const std::int64_t got =
        source_->ReadAt(BlockOffset(g, entries_[k].block), bytes->bytes.get(), length);
    if (got < 0) return kEngineCannotRead;
    // Written since the map was made: what the map describes is gone, and a block of the new
    // file must not mix with records read before.
    if (source_->ChangedSinceOpened()) return kEngineTableChangedWhileRead;
    bool agrees = static_cast<std::size_t>(got) == length;
    for (std::size_t j = 0; agrees && j < n; ++j) {
      const Entry& e = entries_[k + j];
      const std::uint8_t* block = bytes->data() + j * g.blockSize;
      agrees = Le16(block) == e.next &&
               RecordsInBlock(block, recordSize, g.blockSize) == static_cast<long>(e.count) &&
               std::memcmp(block + kBlockHeader, MarkOf(k + j), markBytes_) == 0;
    }
    if (agrees) break;
    if (!PauseBeforeReadingAgain(attempt)) return kEngineTableChangedWhileRead;
  }
  out = std::move(bytes);
  return kEngineOk;
}

// Whether the records of the run are in key order, within each block and up to the next
// block's first record.
bool TableReader::RunInKeyOrder(const Run& bytes, std::size_t k, std::size_t n) const {
  if (keyBytes_ == 0) return true;
  const std::size_t recordSize = layout_->recordSize;
  for (std::size_t j = 0; j < n; ++j) {
    const std::uint8_t* rec = bytes.data() + j * geometry_.blockSize + kBlockHeader;
    const std::size_t inBlock = entries_[k + j].count;
    for (std::size_t i = 1; i < inBlock; ++i)
      if (std::memcmp(rec + (i - 1) * recordSize, rec + i * recordSize, keyBytes_) > 0)
        return false;
    if (k + j + 1 < entries_.size() &&
        std::memcmp(rec + (inBlock - 1) * recordSize, MarkOf(k + j + 1), keyBytes_) > 0)
      return false;
  }
  return true;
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
  if (!RunInKeyOrder(*bytes, k, n)) {
    r = ReadWhole();
    if (r != kEngineOk) return r;
    block = nullptr;  // the caller reads from the whole table now
    return kEngineOk;
  }
  if (keptBytes_ + bytes->size > kKeptBytes) {
    kept_.clear();
    keptBytes_ = 0;
  }
  keptBytes_ += bytes->size;
  for (std::size_t j = 0; j < n; ++j) kept_[k + j] = Kept{bytes, j * geometry_.blockSize};
  block = bytes->data();
  keep = std::move(bytes);
  MakeCurrent(k, block, keep);
  return kEngineOk;
}

EngineResult TableReader::Record(std::size_t i, const std::uint8_t*& record,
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
  }
  record = layout_->Record(i);
  if (keep != layout_) keep = layout_;
  return kEngineOk;
}

EngineResult TableReader::LowerBound(const std::uint8_t* key, std::size_t n, std::size_t& at) {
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
      const std::uint8_t* records = block + kBlockHeader;
      std::size_t lo = 0, hi = entries_[j - 1].count;
      while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (std::memcmp(records + mid * recordSize, key, n) < 0)
          lo = mid + 1;
        else
          hi = mid;
      }
      if (lo < entries_[j - 1].count) at = entries_[j - 1].first + lo;
      return kEngineOk;
    }
  }
  const TableData& t = *layout_;
  std::size_t lo = 0, hi = t.RecordCount();
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (std::memcmp(t.Record(mid), key, n) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  at = lo;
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
  SortRecordsByKey(*whole);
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
