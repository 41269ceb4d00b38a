// The chain-mapped mode of a table reader (table_reader.h): a map of the chain made with one
// small read per block (its links, record count and first record's leading bytes), checked as
// the whole-file parser checks a table, and blocks read on demand by it, a few runs kept.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/engine.h"
#include "engine/kept_blocks.h"
#include "engine/reader_mode.h"
#include "engine/record_place.h"
#include "engine/table_checks.h"
#include "engine/table_file.h"
#include "engine/table_source.h"

class MappedChain final : public ReaderMode {
 public:
  // A block whose keys do not rise as a chain in key order has them: the table must be read
  // whole and sorted. Never leaves the reader.
  static constexpr EngineResult kOutOfKeyOrder = kNeedsWhole;

  struct Entry {
    std::uint16_t block = 0;  // its number in the file
    std::uint16_t next = 0;   // the chain link it had when the map was made
    std::uint16_t count = 0;  // records, at least 1 (empty blocks are left out)
    std::size_t first = 0;    // position of its first record
  };

  // Maps the chain of a file of blocks blocks, keeping markBytes of each block's first record
  // (at least the key's keyBytes; keyBytes 0 for an unkeyed table), with the checks and results
  // of the whole-file parser. inKeyOrder false when the blocks' first records show the table
  // out of key order.
  static EngineResult Make(std::shared_ptr<const TableSource> source, const TableGeometry& geometry,
                           std::size_t recordSize, std::size_t keyBytes, std::size_t markBytes,
                           std::size_t blocks, std::size_t mostKept,
                           std::unique_ptr<MappedChain>& out, bool& inKeyOrder);

  ReaderModeKind Kind() const override { return ReaderModeKind::kMapped; }
  // The chain's record count.
  std::size_t RecordCount() const override { return count_; }
  // As the reader's calls of the same names; kNeedsWhole once a block read shows the records
  // out of key order. Places name a block and a slot in it; those of block 0 name a position.
  EngineResult First(RecordPlace& at, bool& found) override;
  EngineResult Next(RecordPlace& at, bool& found) override;
  EngineResult LowerBound(const std::uint8_t* key, std::size_t n, RecordPlace& at,
                          bool& found) override;
  EngineResult Record(const RecordPlace& at, const std::uint8_t*& record,
                      std::shared_ptr<const void>& keep) override;
  EngineResult ReadAll(const TableData& layout, TableData& out) override;
  // The chain position of a place; false when it names no record.
  bool PositionOf(const RecordPlace& at, std::size_t& i) const;
  std::size_t Entries() const { return entries_.size(); }
  const Entry& At(std::size_t k) const {
    assert(k < entries_.size());
    return entries_[k];
  }
  const std::uint8_t* MarkOf(std::size_t k) const { return marks_.data() + k * markBytes_; }
  // The first entry whose first record's leading n bytes are not below key's; Entries() when
  // there is none.
  std::size_t FirstNotBelow(const std::uint8_t* key, std::size_t n) const;
  // The entry holding the record at chain position i (below RecordCount()).
  std::size_t EntryOf(std::size_t i) const;
  // The entry of block number b; Entries() when it has none.
  std::size_t EntryOfBlock(std::size_t b) const {
    return b < entryOfBlock_.size() ? entryOfBlock_[b] : entries_.size();
  }
  // The block of entry k, read or kept; it becomes the current one. kOutOfKeyOrder when its
  // keys show the table out of key order.
  EngineResult Block(std::size_t k, const std::uint8_t*& block, std::shared_ptr<const void>& keep);
  // The record at chain position i when it is in the current block; false otherwise.
  bool InCurrent(std::size_t i, const std::uint8_t*& record,
                 std::shared_ptr<const void>& keep) const;
  // Every record in chain order, appended to records (read again, nothing kept).
  EngineResult ReadRecords(std::vector<std::uint8_t>& records);
  // Lets every block kept go.
  void LetGo();

 private:
  MappedChain() = default;
  EngineResult MapChain(std::size_t blocks, bool& inKeyOrder);
  // The place of the record at chain position i.
  RecordPlace PlaceOf(std::size_t i, std::size_t ordinal = RecordPlace::kUnknown) const;
  // Reads the block of the record at chain position i (none past the last).
  EngineResult ReadBlockOf(std::size_t i);
  void MakeCurrent(std::size_t k, const std::uint8_t* block,
                   const std::shared_ptr<const void>& keep);
  EngineResult ReadRun(std::size_t k, std::size_t n, std::shared_ptr<BlockRun>& bytes);
  KeyStep KeysOfRun(const BlockRun& bytes, std::size_t k, std::size_t n) const;

  std::shared_ptr<const TableSource> source_;
  TableGeometry geometry_;
  std::size_t recordSize_ = 0;
  std::size_t keyBytes_ = 0;   // bytes of the whole key; 0 when unkeyed
  std::size_t markBytes_ = 0;  // bytes of each block's first record kept in the map
  std::size_t mostKept_ = 0;   // bytes of blocks kept at most
  std::size_t count_ = 0;
  std::vector<Entry> entries_;
  std::vector<std::uint8_t> marks_;
  std::vector<std::uint32_t> entryOfBlock_;  // by block number; entries_.size() when none
  KeptBlocks kept_;                          // by entry
  std::size_t lastEntry_ = static_cast<std::size_t>(-1);
  const std::uint8_t* current_ = nullptr;  // the block of lastEntry_, held by currentKeep_
  std::shared_ptr<const void> currentKeep_;
  std::size_t run_ = 1;  // blocks to read at once; grows while the reads go on in order
};
