// The checks of a table file's structure, each written once: the whole-file parser
// (table_file.h), the block reader (table_reader.h) and the full check of a table
// (table_check.h) all make them through these functions, so that a sign of damage is found the
// same way and gives the same result wherever it is met.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/engine.h"

// Bytes of a data block's header: next link, previous link, offset of the last record.
inline constexpr std::size_t kBlockHeaderBytes = 6;

// The links of a data block whose header is at block (0: none).
std::size_t NextBlockOf(const std::uint8_t* block);
std::size_t PreviousBlockOf(const std::uint8_t* block);

// Records in the block whose header is at block: 0 for an empty block; -1 when the offset of
// its last record is not that of a whole record inside the block (kEngineBadBlockOffset).
long RecordsInBlock(const std::uint8_t* block, std::size_t recordSize, std::size_t blockSize);

// The records a block of blockSize bytes has room for.
std::size_t BlockCapacity(std::size_t recordSize, std::size_t blockSize);

// A walk along a chain of blocks numbered 1 to blocks (the blocks a file holds). Each block
// reached is given to Visit before it is read: kEngineBlockPastEnd for a number past them,
// kEngineBlockChainLoop for one reached before.
class ChainWalk {
 public:
  explicit ChainWalk(std::size_t blocks) : seen_(blocks + 1, false) {}
  EngineResult Visit(std::size_t block);

 private:
  std::vector<bool> seen_;
};

// kEngineRecordCountMismatch unless the records counted along the chain are those the header
// claims.
EngineResult CheckRecordCount(std::size_t counted, std::uint32_t claimed);

// How a record's key stands to the key of the record before it in the chain.
enum class KeyStep { kRises, kRepeats, kFalls };
KeyStep StepOfKeys(const std::uint8_t* before, const std::uint8_t* after, std::size_t keyBytes);

// The first of count records (recordSize bytes apart) whose key (the first keyBytes bytes) does
// not rise above the key before it; count when every key rises. With records in key order it
// finds the first record whose key repeats.
std::size_t FirstKeyNotRising(const std::uint8_t* records, std::size_t count,
                              std::size_t recordSize, std::size_t keyBytes);

// kEngineRepeatedKey when two of the count records (in key order) have the same key: a keyed
// table holds one record for each key.
EngineResult CheckKeysDistinct(const std::uint8_t* records, std::size_t count,
                               std::size_t recordSize, std::size_t keyBytes);

// Whether a chain of at most blocks blocks of capacity records each, whose blocks read so far
// hold missing records fewer than they have room for, can still hold the claimed records.
bool CountsCanAddUp(std::size_t missing, std::size_t blocks, std::size_t capacity,
                    std::uint32_t claimed);
