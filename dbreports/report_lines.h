// Small helpers the four database reports share: a table opened with its record buffer, a
// text field read at the width the report keeps, and a sort record copied out of the sort.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "base/text.h"
#include "core/status.h"
#include "engine/engine.h"

// In a namespace of their own: the attendance reports may keep helpers of the same names.
namespace dbreports {

// A table and a record buffer on it, opened and closed together (every result through
// EngineCheck).
struct ReportTable {
  TableHandle table = 0;
  RecordHandle record = 0;
  bool open = false;

  void Open(std::string_view name) {
    EngineCheck(EngineOpenTable(name, table, 0, false));
    EngineCheck(EngineOpenRecordBuffer(table, record));
    open = true;
  }
  void Close() {
    if (!open) return;
    open = false;
    EngineCheck(EngineCloseRecordBuffer(record));
    EngineCheck(EngineCloseTable(table));
  }
  // Copies the current record into the buffer.
  void GetRecord() const { EngineCheck(EngineGetRecord(table, record)); }
  void PutText(std::int16_t field, std::string_view value) const {
    EngineCheck(EnginePutText(record, field, value));
  }
  // Searches the first key field for value; true when a record was found (not passed to
  // EngineCheck: a failed search means "not there").
  bool SearchFirstKey(std::string_view value) const {
    PutText(1, value);
    return EngineSearchKey(table, record, 1, 0) == kEngineOk;
  }
  // Field `field` of the buffer, cut to N characters.
  template <std::size_t N>
  Text<N> Field(std::int16_t field) const {
    LongText value;
    EngineCheck(EngineGetText(record, field, value));
    return Text<N>(value.view());
  }
};

// A sort record copied out of the sort's storage.
template <class Record>
Record SortRecordAt(const void* p) {
  static_assert(std::is_trivially_copyable_v<Record>);
  Record r;
  std::memcpy(&r, p, sizeof r);
  return r;
}

}  // namespace dbreports
