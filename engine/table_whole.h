// The table held whole: every record in memory, in key order. A table small enough is read
// whole at once; a mapped one whose records turn out not to be in key order is read whole from
// its chain and sorted, and keeps its map so that the places given before find the same records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/engine.h"
#include "engine/reader_mode.h"
#include "engine/record_place.h"
#include "engine/table_file.h"
#include "engine/table_map.h"

class WholeTable final : public ReaderMode {
 public:
  // Over records in key order.
  explicit WholeTable(std::shared_ptr<const TableData> data);
  // Reads every record of map's chain into layout (no records) and sorts them by key; on
  // success map moves into out, for the places it gave.
  static EngineResult Make(const TableData& layout, std::size_t keyBytes,
                           std::unique_ptr<MappedChain>& map, std::unique_ptr<WholeTable>& out);

  // The layout with every record, in key order.
  const std::shared_ptr<const TableData>& Data() const { return data_; }

  ReaderModeKind Kind() const override { return ReaderModeKind::kWhole; }
  std::size_t RecordCount() const override { return count_; }
  // As the reader's calls of the same names. Places of block 0 name a position in key order;
  // the others are the map's and are translated through it. A move from one of the map's
  // places gives kEngineKeysOutOfOrder when the sort moved records, unless it is part of a
  // whole pass that has given every record below it.
  EngineResult First(RecordPlace& at, bool& found) override;
  EngineResult Next(RecordPlace& at, bool& found) override;
  EngineResult LowerBound(const std::uint8_t* key, std::size_t n, RecordPlace& at,
                          bool& found) override;
  EngineResult Record(const RecordPlace& at, const std::uint8_t*& record,
                      std::shared_ptr<const void>& keep) override;
  EngineResult ReadAll(const TableData& layout, TableData& out) override;

 private:
  WholeTable() = default;
  // The position in key order of a place; false when it names no record.
  bool PositionOf(const RecordPlace& at, std::size_t& i) const;
  // The position in key order of the record at chain position i.
  std::size_t SortedPosition(std::size_t i) const {
    return i < sortedOf_.size() ? sortedOf_[i] : i;
  }

  std::shared_ptr<const TableData> data_;
  std::size_t count_ = 0;
  // Once read from a chain: its map, and the sorted position of the record at each chain
  // position (empty when the sort moved nothing).
  std::unique_ptr<MappedChain> map_;
  std::vector<std::uint32_t> sortedOf_;
};
