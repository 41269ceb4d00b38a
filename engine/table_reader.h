// A table read by blocks, as the engine's open tables read it: the header, then a map of the
// block chain made with one small read per block (its links, its record count and its first
// record's key), then only the blocks a search or a move reaches. A keyed search costs a
// binary search over the map and one block read; a whole pass reads the blocks in runs.
//
// The map is checked as the whole-file parser checks a table (table_file.h), with the same
// result for each sign of damage, so opening a reader and ParseTableBytes agree on the same
// bytes, and records come in the same (key) order. Nothing past the blocks the chain names is
// read. A block read later is checked against the map and the file's status: once the file
// has been written since the map was made (another program wrote over it in place), reading a
// block gives kEngineTableChangedWhileRead, so that records of two versions never mix; blocks
// read before stay as they were read. A keyed table whose records turn out not to be in
// key order (no writer we know makes one) is read whole and sorted as soon as that shows.
//
// Blocks read are kept, up to a budget (kKeptBytes), until the reader goes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/engine.h"
#include "engine/table_file.h"
#include "engine/table_source.h"

class TableReader {
 public:
  // A file of at most this many bytes is read whole at once (one read, no map to make): it
  // costs little memory, and what was read stays whatever another program does to the file.
  static constexpr std::uint64_t kReadWholeUpTo = 256 * 1024;

  // Reads the header and maps the chain; or, for a source of at most readWholeUpTo bytes,
  // reads and parses it whole.
  static EngineResult Open(std::shared_ptr<const TableSource> source,
                           std::shared_ptr<TableReader>& out,
                           std::uint64_t readWholeUpTo = kReadWholeUpTo);
  // A reader over a table held in memory (records in key order).
  static std::shared_ptr<TableReader> FromData(std::shared_ptr<const TableData> data);

  // The table's fields, key and code page; its records too once it is held whole.
  const std::shared_ptr<const TableData>& Layout() const { return layout_; }
  std::size_t RecordCount() const { return count_; }

  // The record at position i (0 <= i < RecordCount(), key order); its bytes stay as they are
  // while keep is held (keep is assigned only when it holds something else).
  EngineResult Record(std::size_t i, const std::uint8_t*& record,
                      std::shared_ptr<const void>& keep);
  // The first position whose first n bytes are not below key's (n at most the key's bytes);
  // RecordCount() when there is none.
  EngineResult LowerBound(const std::uint8_t* key, std::size_t n, std::size_t& at);
  // Every record, in key order, into out (with the layout).
  EngineResult ReadAll(TableData& out);

  // Bytes of blocks kept at most.
  static constexpr std::size_t kKeptBytes = 2 << 20;

 private:
  struct Entry {
    std::uint16_t block = 0;  // its number in the file
    std::uint16_t next = 0;   // the chain link it had when the map was made
    std::uint16_t count = 0;  // records, at least 1 (empty blocks are left out)
    std::size_t first = 0;    // position of its first record
  };
  // Blocks read in one go (left uninitialised until read).
  struct Run {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t size = 0;
    const std::uint8_t* data() const { return bytes.get(); }
  };
  struct Kept {
    std::shared_ptr<const Run> bytes;
    std::size_t at = 0;  // where the block starts in bytes
  };

  TableReader() = default;
  const std::uint8_t* MarkOf(std::size_t k) const { return marks_.data() + k * markBytes_; }
  std::size_t EntryOf(std::size_t i) const;
  // The block of entry k, read or kept; it becomes the current one. block is null (with
  // kEngineOk) when the table turned out to need reading whole, which it now is.
  EngineResult Block(std::size_t k, const std::uint8_t*& block, std::shared_ptr<const void>& keep);
  void MakeCurrent(std::size_t k, const std::uint8_t* block,
                   const std::shared_ptr<const void>& keep);
  EngineResult ReadRun(std::size_t k, std::size_t n, std::shared_ptr<const Run>& bytes);
  bool RunInKeyOrder(const Run& bytes, std::size_t k, std::size_t n) const;
  EngineResult ReadWhole();

  std::shared_ptr<const TableSource> source_;
  std::shared_ptr<const TableData> layout_;
  TableGeometry geometry_;
  bool whole_ = false;  // the records are in layout_
  std::size_t count_ = 0;
  std::size_t keyBytes_ = 0;   // bytes of the whole key; 0 when unkeyed
  std::size_t markBytes_ = 0;  // bytes of each block's first record kept in the map
  std::vector<Entry> entries_;
  std::vector<std::uint8_t> marks_;
  std::unordered_map<std::size_t, Kept> kept_;
  std::size_t keptBytes_ = 0;
  std::size_t lastEntry_ = static_cast<std::size_t>(-1);
  const std::uint8_t* current_ = nullptr;  // the block of lastEntry_, held by currentKeep_
  std::shared_ptr<const void> currentKeep_;
  std::size_t run_ = 1;  // blocks to read at once; grows while the reads go on in order
};
