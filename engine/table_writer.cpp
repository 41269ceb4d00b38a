/*
 * Writes a table file from records given one at a time, holding at most 32 blocks of them in
 * memory. Begin plans the file and opens it, Append gathers records and writes a full set of
 * blocks once another record follows, and Commit writes the rest, then the header, and moves the
 * file into place. A failure in Append sticks: later Append and Commit calls give the same result
 * until the next Begin.
 */
#include "engine/table_writer.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstring>
#include <new>
#include <utility>

#include "base/path_parts.h"

namespace {

// Blocks gathered before each write.
constexpr std::size_t kBlocksPerWrite = 32;

}  // namespace

TableWriter::~TableWriter() {
  Abandon();
}

void TableWriter::Abandon() {
  file_.Abandon();
}

EngineResult TableWriter::Begin(const std::string& path, const TableData& t, bool replace) {
  assert(!path.empty());
  // Drops what an earlier Begin left. begun_ then stays false until every step below has worked,
  // so after a failed Begin, Append and Commit give kEngineBadArgument.
  Abandon();
  begun_ = false;
  failed_ = kEngineOk;
  layout_ = t;
  layout_.records.clear();
  EngineResult r = PlanTableFile(layout_, plan_);
  if (r != kEngineOk) return r;
  keyBytes_ = KeyPrefixBytes(layout_, layout_.keyFieldCount);
  capacity_ = TableRecordCapacity(layout_.recordSize);
  count_ = 0;
  flushedBlocks_ = 0;
  tableName_ = LastPathPart(path);
  try {
    pending_.clear();
    // Room for a full set of blocks up front, so the insert in Append never has to allocate.
    pending_.reserve(kBlocksPerWrite * plan_.recordsPerBlock * layout_.recordSize);
    blocks_.assign(kBlocksPerWrite * plan_.blockSize, 0);
    lastKey_.assign(keyBytes_, 0);
  } catch (const std::bad_alloc&) {
    return kEngineOutOfMemory;
  }
  if (!file_.Begin(path, TargetLinks::kReplace)) return kEngineCannotWrite;
  replace_ = replace;
  begun_ = true;
  return kEngineOk;
}

// Writes the pending records' blocks; all but the last unless lastBlockIsLast says the last
// one ends the chain (the last is then written too).
EngineResult TableWriter::Flush(bool lastBlockIsLast) {
  const std::size_t recordSize = layout_.recordSize;
  const std::size_t perBlock = plan_.recordsPerBlock;
  const std::size_t records = pending_.size() / recordSize;
  assert(pending_.size() % recordSize == 0);
  if (records == 0) return kEngineOk;
  // Rounded up: 7 records at 3 a block make 3 blocks, the last holding 1.
  const std::size_t blocks = (records + perBlock - 1) / perBlock;
  // The pending records fill at most the blocks of one write, and no more than the table holds.
  assert(blocks * plan_.blockSize <= blocks_.size());
  assert((flushedBlocks_ + blocks) * perBlock >= count_ && count_ <= capacity_);
  for (std::size_t j = 0; j < blocks; ++j) {
    const std::size_t first = j * perBlock;
    // Numbering goes on from the blocks of earlier flushes, and only the final block of the final
    // flush is marked as the chain's end.
    BuildTableBlock(plan_, recordSize, flushedBlocks_ + j, lastBlockIsLast && j + 1 == blocks,
                    pending_.data() + first * recordSize, std::min(perBlock, records - first),
                    blocks_.data() + j * plan_.blockSize);
  }
  // The header's room at the start is left unwritten until Commit. With a 2048-byte header and
  // 4096-byte blocks, block 32 goes to 133120.
  const auto at = static_cast<std::uint64_t>(plan_.headerSize + flushedBlocks_ * plan_.blockSize);
  if (!PwriteAll(file_.fd(), blocks_.data(), blocks * plan_.blockSize, at))
    return kEngineCannotWrite;
  flushedBlocks_ += blocks;
  pending_.clear();
  return kEngineOk;
}

EngineResult TableWriter::Append(const std::uint8_t* record) {
  if (!begun_) return kEngineBadArgument;
  assert(record != nullptr);
  if (failed_ != kEngineOk) return failed_;
  if (count_ >= capacity_) return failed_ = kEngineTableFull;
  if (keyBytes_ > 0) {
    // Keys compare as unsigned bytes. An equal key is accepted, a lower one fails the whole write,
    // and an unkeyed table takes any order.
    if (count_ > 0 && std::memcmp(record, lastKey_.data(), keyBytes_) < 0)
      return failed_ = kEngineBadArgument;
    std::memcpy(lastKey_.data(), record, keyBytes_);
  }
  const std::size_t recordSize = layout_.recordSize;
  // A full set of blocks goes out when a record comes after it: then none of them is the last.
  if (pending_.size() == kBlocksPerWrite * plan_.recordsPerBlock * recordSize) {
    // At 3 records a block a set is 96 records, so the 97th causes this write.
    const EngineResult r = Flush(false);
    if (r != kEngineOk) return failed_ = r;
  }
  assert(pending_.size() < kBlocksPerWrite * plan_.recordsPerBlock * recordSize);
  pending_.insert(pending_.end(), record, record + recordSize);
  ++count_;
  assert(count_ <= capacity_);
  return kEngineOk;
}

EngineResult TableWriter::Commit(FileStatus* written) {
  if (!begun_) return kEngineBadArgument;
  if (failed_ != kEngineOk) return failed_;
  // One Commit for each Begin, even when it fails below.
  begun_ = false;
  // Append adds a record after every flush, so once there is any record some are pending here and
  // the last block gets its end mark. An empty table writes no blocks.
  EngineResult r = Flush(true);
  if (r != kEngineOk) return r;
  std::vector<std::uint8_t> header;
  try {
    header.resize(plan_.headerSize);
  } catch (const std::bad_alloc&) {
    return kEngineOutOfMemory;
  }
  // Built last because the record count is final only now.
  BuildTableHeader(layout_, tableName_, plan_, count_, header.data());
  if (!PwriteAll(file_.fd(), header.data(), header.size(), 0)) return kEngineCannotWrite;
  return MoveFileIntoPlace(file_, replace_, written);
}
