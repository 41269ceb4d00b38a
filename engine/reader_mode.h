#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/engine.h"
#include "engine/record_place.h"
#include "engine/table_file.h"

// One mode of a table reader (table_reader.h): probing, the chain mapped, or the table held
// whole. The reader holds exactly one at a time and asks it every operation; a mode that
// cannot answer one gives kNeedsMap (probing) or kNeedsWhole (mapped), and the reader makes the
// next mode and asks it the same, with the same arguments as they were left. So a mode leaves
// found, at, record and keep as they were whenever it gives one of the two.
//
// What every answer of a mode rests on, in every mode (the reader trusts nothing else, and
// gives a sign of damage, kEngine* between kEngineHeaderTruncated and kEngineKeysOutOfOrder,
// where a proof fails and no other mode can give one):
// - a record given (found true) lies in a block whose place in the chain is proven: it is the
//   header's first block, or its previous block links to it and it links back, the keys rise
//   across that step, and the blocks after both in the file stand wholly below or above the
//   step; the block is one of the header's blocks in use, and its records fit in it with their
//   keys rising;
// - no further record (Next, found false) only at a proven block that links to none and is
//   the block the header names as the last, and, for a whole pass, with as many records
//   passed as the header counts;
// - no record at or above a key (LowerBound, found false) only when the key lies above every
//   record of such a proven last block; a record at or above the key only when the record
//   before it (by the real links) is below the key, or it is the chain's first record;
// - a map of the chain (and the table held whole) rests on a walk of the whole chain from the
//   header's first block, with every check of the whole-file parser, the record count among
//   them.
// Each proof costs at most a few block reads; none is a pass over the table.
// Which mode a ReaderMode is: the reader asks it, and changes only from one kind to the next.
enum class ReaderModeKind : std::uint8_t { kProbing, kMapped, kWhole };

class ReaderMode {
 public:
  // The chain must be mapped before the operation can be answered. Never leaves the reader.
  static constexpr EngineResult kNeedsMap = 0xFFFF;
  // The records are out of key order: the table must be read whole and sorted first.
  static constexpr EngineResult kNeedsWhole = 0xFFFD;

  ReaderMode() = default;
  ReaderMode(const ReaderMode&) = delete;
  ReaderMode& operator=(const ReaderMode&) = delete;
  virtual ~ReaderMode() = default;

  virtual ReaderModeKind Kind() const = 0;
  virtual std::size_t RecordCount() const = 0;
  // As the reader's calls of the same names.
  virtual EngineResult First(RecordPlace& at, bool& found) = 0;
  virtual EngineResult Next(RecordPlace& at, bool& found) = 0;
  virtual EngineResult LowerBound(const std::uint8_t* key, std::size_t n, RecordPlace& at,
                                  bool& found) = 0;
  virtual EngineResult Record(const RecordPlace& at, const std::uint8_t*& record,
                              std::shared_ptr<const void>& keep) = 0;
  // Every record, in key order, into out, which is layout (no records) with them.
  virtual EngineResult ReadAll(const TableData& layout, TableData& out) = 0;
};
