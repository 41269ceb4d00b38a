#include "engine/table_reader.h"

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
    std::unique_ptr<ProbedChain> probed;
    const EngineResult made = ProbedChain::Make(r.source_, g, recordSize, r.keyBytes_, blocks,
                                                perBlock, kKeptBytes, probed);
    if (made != kEngineOk) return made;
    r.Hold(std::move(probed));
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

void TableReader::Hold(std::unique_ptr<ReaderMode> next) {
  assert(next != nullptr);
  // Probing, then mapped, then whole: never back, never the same again.
  assert(mode_ == nullptr || static_cast<int>(next->Kind()) == static_cast<int>(mode_->Kind()) + 1);
  count_ = next->RecordCount();
  mode_ = std::move(next);
}

// The map, with the checks (and results) of the whole-file parser; a table out of key order is
// read whole then.
EngineResult TableReader::MapChain() {
  assert(mode_ == nullptr);  // at the start, or once probing has been let go
  bool inKeyOrder = true;
  std::unique_ptr<MappedChain> map;
  const EngineResult r = MappedChain::Make(source_, geometry_, layout_->recordSize, keyBytes_,
                                           markBytes_, blocks_, kKeptBytes, map, inKeyOrder);
  if (r != kEngineOk) return r;
  Hold(std::move(map));
  return inKeyOrder ? kEngineOk : ReadWhole();
}

std::shared_ptr<TableReader> TableReader::FromData(std::shared_ptr<const TableData> data) {
  std::shared_ptr<TableReader> reader(new TableReader());
  reader->keyBytes_ = data->keyFieldCount > 0 ? KeyPrefixBytes(*data, data->keyFieldCount) : 0;
  reader->Hold(std::make_unique<WholeTable>(data));
  reader->layout_ = std::move(data);
  assert(reader->ModeHeld());
  return reader;
}

EngineResult TableReader::ReadWhole() {
  assert(Is(ReaderModeKind::kMapped));  // once
  // The map goes to the table held whole on success, and stays the mode held otherwise.
  std::unique_ptr<MappedChain> map(static_cast<MappedChain*>(mode_.release()));
  std::unique_ptr<WholeTable> whole;
  const EngineResult r = WholeTable::Make(*layout_, keyBytes_, map, whole);
  if (r != kEngineOk) {
    assert(map != nullptr && whole == nullptr);
    mode_ = std::move(map);  // still mapped
    return r;
  }
  assert(map == nullptr && whole != nullptr);
  Hold(std::move(whole));
  return kEngineOk;
}

EngineResult TableReader::LeaveProbing() {
  assert(Is(ReaderModeKind::kProbing) && failed_ == kEngineOk);  // once
  mode_.reset();
  EngineResult r = MapChain();
  // Made from another version of the file than the blocks read so far. Where reads are
  // checked only when asked, damage the map shows in a changed file is that change too.
  if ((r == kEngineOk || !ChecksAfterEveryRead()) && source_->ChangedSinceOpened())
    r = kEngineTableChangedWhileRead;
  // Without a map, every operation gives the map's result from now on.
  failed_ = r;
  return r;
}

// The mode held changes only here (and at the start), so it is checked whole where it changed;
// an answer of the same mode (every record of a pass) checks only that there is one.
template <typename Op>
EngineResult TableReader::Ask(Op op) {
  while (failed_ == kEngineOk) {
    assert(mode_ != nullptr);
    const EngineResult r = op(*mode_);
    if (r == ReaderMode::kNeedsMap) {
      assert(Is(ReaderModeKind::kProbing));
      LeaveProbing();
    } else if (r == ReaderMode::kNeedsWhole) {
      assert(Is(ReaderModeKind::kMapped));
      const EngineResult whole = ReadWhole();
      if (whole != kEngineOk) return whole;
    } else {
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
  FileStatus st;
  EngineResult r = OpenFileSource(path, source, st);
  if (r != kEngineOk) return r;
  std::shared_ptr<TableReader> reader;
  r = TableReader::Open(std::move(source), reader);
  if (r != kEngineOk) return r;
  return reader->ReadAll(out);
}
