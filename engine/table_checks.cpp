/*
 * Reads the block headers of a table file and judges the chain, the record counts and the order of
 * neighbouring keys. Outcomes come back as result codes or counts. ChainWalk alone keeps state,
 * the blocks reached so far, so each pass over a chain needs its own. Block pointers are read
 * without a bounds check, so a caller passes the number to Visit before it forms the address.
 */
#include "engine/table_checks.h"

#include <cstring>

#include "base/compare_bytes.h"

namespace {

std::uint16_t Le16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

}  // namespace

std::size_t NextBlockOf(const std::uint8_t* block) {
  return Le16(block);
}

std::size_t PreviousBlockOf(const std::uint8_t* block) {
  return Le16(block + 2);
}

long RecordsInBlock(const std::uint8_t* block, std::size_t recordSize, std::size_t blockSize) {
  // The offset is signed, and a negative one marks an empty block. With records of 100 bytes,
  // offset 300 gives 4 records, while 250 gives -1.
  const auto last = static_cast<std::int16_t>(Le16(block + 4));
  if (last < 0) return 0;
  const auto lastOffset = static_cast<std::size_t>(last);
  if (lastOffset % recordSize != 0 || kBlockHeaderBytes + lastOffset + recordSize > blockSize)
    return -1;
  return static_cast<long>(lastOffset / recordSize + 1);
}

std::size_t BlockCapacity(std::size_t recordSize, std::size_t blockSize) {
  return blockSize > kBlockHeaderBytes ? (blockSize - kBlockHeaderBytes) / recordSize : 0;
}

EngineResult ChainWalk::Visit(std::size_t block) {
  if (block >= seen_.size()) return kEngineBlockPastEnd;
  if (seen_[block]) return kEngineBlockChainLoop;
  seen_[block] = true;
  return kEngineOk;
}

EngineResult CheckRecordCount(std::size_t counted, std::uint32_t claimed) {
  return counted == claimed ? kEngineOk : kEngineRecordCountMismatch;
}

KeyStep StepOfKeys(const std::uint8_t* before, const std::uint8_t* after, std::size_t keyBytes) {
  const int c = CompareBytes(before, after, keyBytes);
  return c < 0 ? KeyStep::kRises : c == 0 ? KeyStep::kRepeats : KeyStep::kFalls;
}

std::size_t FirstKeyNotRising(const std::uint8_t* records, std::size_t count,
                              std::size_t recordSize, std::size_t keyBytes) {
  for (std::size_t i = 1; i < count; ++i)
    if (CompareBytes(records + (i - 1) * recordSize, records + i * recordSize, keyBytes) >= 0)
      return i;
  return count;
}

EngineResult CheckKeysDistinct(const std::uint8_t* records, std::size_t count,
                               std::size_t recordSize, std::size_t keyBytes) {
  // Records of an unkeyed table may be equal, so there is nothing to compare.
  if (keyBytes == 0) return kEngineOk;
  return FirstKeyNotRising(records, count, recordSize, keyBytes) < count ? kEngineRepeatedKey
                                                                         : kEngineOk;
}

bool CountsCanAddUp(std::size_t missing, std::size_t blocks, std::size_t capacity,
                    std::uint32_t claimed) {
  const std::uint64_t room = static_cast<std::uint64_t>(blocks) * capacity;
  // The first test keeps the subtraction from wrapping. With 3 blocks of 10 and 4 missing, 26
  // records are possible and 27 are not.
  return missing <= room && room - missing >= claimed;
}
