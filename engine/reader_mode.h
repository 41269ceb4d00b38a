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
