// The Class table and its record buffer, open for the length of one selection: the count and
// the class ID of every record in table order, which is class ID order. A failure of
// the engine is fatal (EngineCheck).
#pragma once

#include <cstdint>
#include <string_view>

#include "base/text.h"
#include "core/status.h"
#include "engine/engine.h"
#include "engine/school_schema.h"

class ClassTable {
 public:
  ClassTable() {
    EngineCheck(EngineOpenTable(schema::Class::kTable.name, table_, 0, false));
    EngineCheck(EngineRecordCount(table_, count_));
    EngineCheck(EngineOpenRecordBuffer(table_, record_));
    EngineCheck(EngineClearRecordBuffer(record_));
  }
  ~ClassTable() {
    EngineCheck(EngineCloseRecordBuffer(record_));
    EngineCheck(EngineCloseTable(table_));
  }
  ClassTable(const ClassTable&) = delete;
  ClassTable& operator=(const ClassTable&) = delete;

  std::int32_t Count() const { return count_; }
  TableHandle Table() const { return table_; }

  // The class ID of the current record, as held (12 characters).
  ClassIdText CurrentClassId() const {
    LongText value;
    EngineCheck(EngineGetRecord(table_, record_));
    EngineCheck(EngineGetText(record_, schema::Class::kId.number, value));
    return ClassIdText(value.view());
  }

  // Whether a key search can stand for a walk over the IDs (the texts come as stored).
  bool SearchableById() const {
    bool asStored = false;
    EngineCheck(EngineTextsAsStored(table_, asStored));
    return asStored;
  }
  // Whether a class has exactly this ID, by one key search.
  bool HasClassId(std::string_view id) const {
    EngineCheck(EnginePutText(record_, schema::Class::kId.number, id));
    if (EngineSearchKey(table_, record_, 1, 0) != kEngineOk) return false;
    return CurrentClassId().view() == id;
  }

  // Calls visit with the class ID of every record, in table order, until it gives false.
  // False when visit stopped the walk.
  template <typename Visit>
  bool ForEachClassId(Visit visit) const {
    for (EngineResult r = EngineFirstRecord(table_); r == kEngineOk; r = EngineNextRecord(table_))
      if (!visit(CurrentClassId())) return false;
    return true;
  }

 private:
  TableHandle table_ = 0;
  RecordHandle record_ = 0;
  std::int32_t count_ = 0;
};
