#include "engine/table_reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cassert>
#include <cstring>
#include <new>
#include <string>

#include "engine/table_checks.h"

namespace {

constexpr std::size_t kHeaderRead = 64 * 1024;  // more than any header
constexpr std::size_t kFirstRead = 2048;
constexpr std::size_t kMarkAtLeast = 16;  // bytes of a first record kept, key or not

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
    r.mode_ = r.probe_.get();
    r.count_ = r.probe_->RecordCount();
    assert(r.ModeHeld());
    out = std::move(reader);
    return kEngineOk;
  }
  const EngineResult mapped = r.MapChain();
  if (mapped != kEngineOk) return mapped;
  assert(r.ModeHeld());
  out = std::move(reader);
  return kEngineOk;
}

// The map, with the checks (and results) of the whole-file parser; a table out of key order is
// read whole then.
EngineResult TableReader::MapChain() {
  assert(mode_ == nullptr && probe_ == nullptr && map_ == nullptr && whole_ == nullptr);
  bool inKeyOrder = true;
  const EngineResult r = MappedChain::Make(source_, geometry_, layout_->recordSize, keyBytes_,
                                           markBytes_, blocks_, kKeptBytes, map_, inKeyOrder);
  if (r != kEngineOk) {
    map_.reset();
    return r;
  }
  mode_ = map_.get();
  count_ = map_->RecordCount();
  return inKeyOrder ? kEngineOk : ReadWhole();
}

std::shared_ptr<TableReader> TableReader::FromData(std::shared_ptr<const TableData> data) {
  std::shared_ptr<TableReader> reader(new TableReader());
  reader->count_ = data->RecordCount();
  reader->keyBytes_ = data->keyFieldCount > 0 ? KeyPrefixBytes(*data, data->keyFieldCount) : 0;
  reader->whole_ = std::make_unique<WholeTable>(data);
  reader->mode_ = reader->whole_.get();
  reader->layout_ = std::move(data);
  assert(reader->ModeHeld());
  return reader;
}

EngineResult TableReader::ReadWhole() {
  assert(mode_ == map_.get() && map_ != nullptr && whole_ == nullptr);  // mapped; once
  const EngineResult r = WholeTable::Make(*layout_, keyBytes_, map_, whole_);
  if (r != kEngineOk) return r;  // still mapped
  assert(map_ == nullptr && whole_ != nullptr);
  mode_ = whole_.get();
  return kEngineOk;
}

EngineResult TableReader::LeaveProbing() {
  assert(mode_ == probe_.get() && probe_ != nullptr && failed_ == kEngineOk);  // once
  probe_.reset();
  mode_ = nullptr;
  EngineResult r = MapChain();
  // Made from another version of the file than the blocks read so far. Where reads are
  // checked only when asked, damage the map shows in a changed file is that change too.
  if ((r == kEngineOk || !ChecksAfterEveryRead()) && source_->ChangedSinceOpened())
    r = kEngineTableChangedWhileRead;
  // Without a map, every operation gives the map's result from now on.
  failed_ = r;
  return r;
}

template <typename Op>
EngineResult TableReader::Ask(Op op) {
  assert(ModeHeld());
  while (failed_ == kEngineOk) {
    assert(mode_ != nullptr);
    const EngineResult r = op(*mode_);
    if (r == ReaderMode::kNeedsMap) {
      assert(mode_ == probe_.get());
      LeaveProbing();
    } else if (r == ReaderMode::kNeedsWhole) {
      assert(mode_ == map_.get());
      const EngineResult whole = ReadWhole();
      if (whole != kEngineOk) return whole;
    } else {
      assert(ModeHeld());
      return r;
    }
    assert(ModeHeld());
  }
  return failed_;
}

EngineResult TableReader::First(RecordPlace& at, bool& found) {
  found = false;
  return Ask([&](ReaderMode& m) { return m.First(at, found); });
}

EngineResult TableReader::Next(RecordPlace& at, bool& found) {
  found = false;
  return Ask([&](ReaderMode& m) { return m.Next(at, found); });
}

EngineResult TableReader::LowerBound(const std::uint8_t* key, std::size_t n, RecordPlace& at,
                                     bool& found) {
  found = false;
  return Ask([&](ReaderMode& m) { return m.LowerBound(key, n, at, found); });
}

EngineResult TableReader::Record(const RecordPlace& at, const std::uint8_t*& record,
                                 std::shared_ptr<const void>& keep) {
  return Ask([&](ReaderMode& m) { return m.Record(at, record, keep); });
}

EngineResult TableReader::ReadAll(TableData& out) {
  out = TableData{};
  return Ask([&](ReaderMode& m) { return m.ReadAll(*layout_, out); });
}

bool TableReader::ReadAfterChange() {
  if (source_ == nullptr || !source_->ReadAfterChange()) return false;
  // Whatever was read since the last check may be of the new file: nothing more is read.
  failed_ = kEngineTableChangedWhileRead;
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
