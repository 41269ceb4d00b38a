// A table read by blocks, as the engine's open tables read it: the header, then only the
// blocks a search or a move reaches.
//
// The reader is one face over three modes: probing (ProbedChain, table_probe.h), the chain
// mapped (MappedChain, table_map.h) and the table held whole (WholeTable, table_whole.h),
// each a ReaderMode (reader_mode.h). It owns exactly one at a time (one owning pointer, handed
// over at each change), asks it every operation, and owns the changes between them, which go
// one way only: probing to mapped when a proof fails, mapped to whole when the records turn
// out not to be in key order.
//
// A keyed table whose header says every block of the file is in use is read by probing: a
// key search is a binary search over the blocks in file order (writers lay the chain out in
// key order), reading each probed block once, and the block it lands on is proved locally
// before it is trusted: it is the first block or its previous block links back to it, the
// record before the answer (by the real links) is below the key and the answer is not. In a
// chain in key order that proves the answer is the first record at or above the key. Moves
// follow the real next links, and every step checks that the keys go up, so no move can loop.
// What a probe relies on is checked as it is met: each block's record count within its room
// and its keys rising strictly; a step from one block to the next with the links agreeing both
// ways, the keys rising across it, and the blocks after each of the two in the file standing
// wholly below or above the step (as every block of a chain that holds them all must); the record
// counts of the blocks read leaving room for the header's count; a whole pass meeting as many
// records as the header counts.
// A search tries the block of the last place given and the next ones along the real links
// (a few dozen, in at most two reads) before it searches the file, so that lookups in
// ascending key order read the table forward, as a pass does. Only a few blocks are kept
// (kProbeKeptBytes; up to the whole table within kKeptBytes once lookups keep reading again
// blocks that were let go), and no map of the chain is made.
//
// Any other table, and a probed one as soon as a proof fails or a block read shows damage or
// disorder, is read through a map of its chain made with one small read per block (its links,
// record count and first key), once for the reader's life; a whole pass (ReadAll) makes the
// map too. The map is checked as the whole-file parser checks a table (table_file.h,
// table_checks.h), with the same result for each sign of damage, so a whole pass and
// ParseTableBytes agree on the same bytes, and records come in the same (key) order; two
// records of one key found in the blocks it reads are kEngineRepeatedKey, as the parser has
// it. Damage in blocks a probed reader never reads, and a block short of records where the
// others could make up for them, are not reported; damage it meets is (through the map's
// result). Nothing past the blocks the header and the chain name is read.
//
// Every block read is checked against the file's status: once the file has been written since
// the reader opened it (another program wrote over it in place), reading a block gives
// kEngineTableChangedWhileRead, so that records of two versions never mix; blocks read before
// stay as they were read. Where reads are checked only when asked (table_source.h), that check
// is ReadAfterChange, and a read that finds what it did not expect asks the status at once.
// A block that reads differently from an earlier read of it while the status is unchanged is
// read again after a pause, for about a second. A keyed table whose
// records turn out not to be in key order (no writer we know makes one) is read whole and
// sorted as soon as that shows; a move from a place given before then goes on only where
// that leaves no record out (kEngineKeysOutOfOrder otherwise).
#pragma once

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
#include "engine/table_map.h"
#include "engine/table_probe.h"
#include "engine/table_source.h"
#include "engine/table_whole.h"

class TableReader {
 public:
  // A file of at most this many bytes is read whole at once (one read, no map to make): it
  // costs little memory, and what was read stays whatever another program does to the file.
  static constexpr std::uint64_t kReadWholeUpTo = 256 * 1024;

  // Reads the header (probing: nothing else); or, for a source of at most readWholeUpTo
  // bytes, reads and parses it whole. With probe false the chain is mapped at once.
  static EngineResult Open(std::shared_ptr<const TableSource> source,
                           std::shared_ptr<TableReader>& out,
                           std::uint64_t readWholeUpTo = kReadWholeUpTo, bool probe = true);
  // A reader over a table held in memory (records in key order).
  static std::shared_ptr<TableReader> FromData(std::shared_ptr<const TableData> data);

  // The table's fields, key and code page; its records too once it is held whole.
  const std::shared_ptr<const TableData>& Layout() const {
    return Is(ReaderModeKind::kWhole) ? static_cast<const WholeTable&>(*mode_).Data() : layout_;
  }
  // The record count: the header's while the table is probed, the chain's once it is mapped.
  std::size_t RecordCount() const { return count_; }
  // Whether the table is read by probing (no map made so far).
  bool Probing() const { return Is(ReaderModeKind::kProbing); }

  // The first record in key order; found false when there is none.
  EngineResult First(RecordPlace& at, bool& found);
  // The record after at; found false (at unchanged) when at was the last. A move from a place
  // given before the table turned out not to be in key order gives kEngineKeysOutOfOrder
  // unless it is part of a whole pass that has given every record below that place: going on
  // in key order would leave records out.
  EngineResult Next(RecordPlace& at, bool& found);
  // The first record whose first n bytes are not below key's (n at most the key's bytes);
  // found false when there is none.
  EngineResult LowerBound(const std::uint8_t* key, std::size_t n, RecordPlace& at, bool& found);
  // The record at a place given by the calls above; its bytes stay as they are while keep is
  // held (keep is assigned only when it holds something else).
  EngineResult Record(const RecordPlace& at, const std::uint8_t*& record,
                      std::shared_ptr<const void>& keep);
  // Every record, in key order, into out (with the layout).
  EngineResult ReadAll(TableData& out);
  // Whether blocks read since the last call (or the last check after a read) may come from
  // the file written over since it was opened; from then on every operation gives
  // kEngineTableChangedWhileRead.
  bool ReadAfterChange();

  // Bytes of blocks kept at most, through the map and while probing.
  static constexpr std::size_t kKeptBytes = 2 << 20;
  static constexpr std::size_t kProbeKeptBytes = ProbedChain::kKeptAtFirst;

 private:
  TableReader() = default;
  // Maps the chain (and reads the table whole when it is out of key order).
  EngineResult MapChain();
  // Reads every block of the chain and sorts the records by key: the change from the map to
  // the table held whole.
  EngineResult ReadWhole();
  // Makes the map after a probe could not go on; gives the map's result.
  EngineResult LeaveProbing();
  // Asks the current mode op, making the next mode and asking it again each time one cannot
  // answer; or gives the result that holds for every operation once the map could not be made
  // or the file changed.
  template <typename Op>
  EngineResult Ask(Op op);
  // Whether the mode held is of that kind.
  bool Is(ReaderModeKind kind) const { return mode_ != nullptr && mode_->Kind() == kind; }
  // Hands the reader over to the next mode, of the kind that follows the one held (or any
  // kind, at the start): the one held before goes.
  void Hold(std::unique_ptr<ReaderMode> next);
  // A mode is held (none only once failed_ holds), and gives the reader's record count.
  bool ModeHeld() const {
    return (mode_ != nullptr || failed_ != kEngineOk) &&
           (mode_ == nullptr || mode_->RecordCount() == count_);
  }

  std::shared_ptr<const TableSource> source_;
  std::shared_ptr<const TableData> layout_;  // the fields, key and code page (records: the mode's)
  TableGeometry geometry_;
  std::size_t count_ = 0;
  std::size_t keyBytes_ = 0;   // bytes of the whole key; 0 when unkeyed
  std::size_t markBytes_ = 0;  // bytes of each block's first record kept in the map
  std::size_t blocks_ = 0;     // blocks in the file
  // The one mode held: probing while no map has been made, then the chain mapped once a
  // probe cannot go on, then the table held whole (which takes the map over, for the places it
  // gave) once the records turn out out of key order, as they are from the start for a table
  // read whole at once. The places a mode gives are resolved by it, or by the modes after it:
  // the map finds a probe's block and slot, the table held whole the map's. Null only once
  // failed_ holds (the map could not be made).
  std::unique_ptr<ReaderMode> mode_;
  // Once the map could not be made, or the file changed while it was read: the result of
  // every operation from then on.
  EngineResult failed_ = kEngineOk;
};
