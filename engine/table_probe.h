// The probing mode of a table reader (table_reader.h): a keyed table whose header says every
// block of the file is in use, searched over its blocks in file order without a map of its
// chain, with a few blocks kept. What it learns of each block it reads (links, record count,
// first and last key) is checked as it is met; an operation whose proof fails gives kNeedsMap,
// and the reader then maps the chain and answers from the map.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/engine.h"
#include "engine/kept_blocks.h"
#include "engine/reader_mode.h"
#include "engine/record_place.h"
#include "engine/table_file.h"
#include "engine/table_source.h"

class ProbedChain final : public ReaderMode {
 public:
  // Bytes of blocks kept at first; up to the whole table within mostKept once lookups keep
  // reading again blocks that were let go.
  static constexpr std::size_t kKeptAtFirst = 256 << 10;

  // A chain of blocks blocks (in a file of as many), each with room for capacity records, of
  // which the header counts geometry.recordCount.
  static EngineResult Make(std::shared_ptr<const TableSource> source, const TableGeometry& geometry,
                           std::size_t recordSize, std::size_t keyBytes, std::size_t blocks,
                           std::size_t capacity, std::size_t mostKept,
                           std::unique_ptr<ProbedChain>& out);

  ReaderModeKind Kind() const override { return ReaderModeKind::kProbing; }
  // The header's record count.
  std::size_t RecordCount() const override { return count_; }
  // As the reader's calls of the same names; kNeedsMap where a proof fails.
  EngineResult First(RecordPlace& at, bool& found) override;
  EngineResult Next(RecordPlace& at, bool& found) override;
  EngineResult LowerBound(const std::uint8_t* key, std::size_t n, RecordPlace& at,
                          bool& found) override;
  EngineResult Record(const RecordPlace& at, const std::uint8_t*& record,
                      std::shared_ptr<const void>& keep) override;
  // A whole pass is made through the map.
  EngineResult ReadAll(const TableData&, TableData&) override { return kNeedsMap; }

 private:
  // What is learnt of a block the first time it is read.
  struct BlockInfo {
    std::uint16_t next = 0;
    std::uint16_t prev = 0;
    std::int16_t count = -1;  // -1: not read yet
    bool inChain = false;     // proved: the first block, or its previous one links to it
  };

  ProbedChain() = default;
  const std::uint8_t* FirstKey(std::size_t b) const { return keys_.get() + 2 * b * keyBytes_; }
  const std::uint8_t* LastKey(std::size_t b) const { return FirstKey(b) + keyBytes_; }
  EngineResult ProbedBlock(std::size_t b, const std::uint8_t*& block,
                           std::shared_ptr<const void>& keep);
  void MakeCurrent(std::size_t b, const std::uint8_t* block,
                   const std::shared_ptr<const void>& keep);
  EngineResult Learn(std::size_t b);
  EngineResult CheckCountsCanAddUp();
  // afterC false leaves out the block after c.
  EngineResult CheckStep(std::size_t b, std::size_t c, bool afterC = true);
  EngineResult ProveInChain(std::size_t b);
  // Learns block c and proves the chain may go from block b to it (b 0: c is the first
  // block), as CheckStep has it; c is in the chain then.
  EngineResult StepTo(std::size_t b, std::size_t c, bool afterC = true);
  // Proves that block b ends the chain (reader_mode.h); provenEnd_ is b then.
  EngineResult ProveEnd(std::size_t b);
  EngineResult Proven(EngineResult r, const RecordPlace& at, const bool& found) const;
  EngineResult ProbeFirst(RecordPlace& at, bool& found);
  EngineResult ProbeNext(RecordPlace& at, bool& found);
  EngineResult ProbeLowerBound(const std::uint8_t* key, std::size_t n, RecordPlace& at,
                               bool& found);
  EngineResult ProbeNear(const std::uint8_t* key, std::size_t n, RecordPlace& at, bool& found);
  std::size_t GuessBlock(const std::uint8_t* key, std::size_t n, std::size_t lo,
                         std::size_t hi) const;
  EngineResult ProbeNearThenSearch(const std::uint8_t* key, std::size_t n, RecordPlace& at,
                                   bool& found);
  // Keeps the block of a place a move gave as the one the next search tries first; gives r.
  EngineResult MovedTo(EngineResult r, const RecordPlace& at, const bool& found);

  std::shared_ptr<const TableSource> source_;
  TableGeometry geometry_;
  std::size_t recordSize_ = 0;
  std::size_t keyBytes_ = 0;  // bytes of the whole key
  std::size_t count_ = 0;     // the header's record count
  std::size_t blocks_ = 0;    // blocks in the file
  std::size_t capacity_ = 0;  // records a block has room for
  std::size_t missing_ = 0;   // records the blocks learnt have room for and do not hold
  std::size_t mostKept_ = 0;  // bytes of blocks kept at most
  std::vector<BlockInfo> info_;
  std::unique_ptr<std::uint8_t[]> keys_;   // first and last key of each block read
  KeptBlocks kept_;                        // by block number
  const std::uint8_t* current_ = nullptr;  // block currentBlock_, held by currentKeep_
  std::shared_ptr<const void> currentKeep_;
  std::size_t currentBlock_ = 0;
  std::size_t run_ = 1;          // blocks to read at once; grows while reads go on in order
  std::size_t readEnd_ = 0;      // the block after the last ones read
  std::size_t aroundGuess_ = 0;  // blocks the next read takes at least (a guess's)
  std::size_t readsAgain_ = 0;   // reads of blocks read before and let go
  std::size_t keptBudget_ = kKeptAtFirst;  // bytes of blocks kept now
  std::size_t near_ = 0;                   // the block of the last place given (in the chain)
  std::size_t gapAverage_ = 64;  // blocks between the answers of searches, in quarters, averaged
  bool walkAhead_ = false;       // the answers of searches lie close together
  std::size_t provenEnd_ = 0;    // the chain's last block, once the current call proved it
};
