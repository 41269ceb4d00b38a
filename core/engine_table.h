// One of the school's tables (opened by its schema entry) and a record buffer on it, opened
// and closed together, with the reads the reports and lookups make of it. Every engine result goes
// through EngineCheck, except those of the key searches and the moves to the first and next record,
// which tell whether there is a (further) record. A table still open when its owner goes is closed
// by the destructor.
#pragma once

#include <cassert>
#include <cstdint>
#include <string_view>

#include "base/text.h"
#include "core/status.h"
#include "engine/engine.h"
#include "engine/school_schema.h"

struct EngineTable {
  TableHandle table = 0;
  RecordHandle record = 0;
  bool open = false;
  const SchemaTable* entry = nullptr;  // the table's schema entry, while open

  EngineTable() = default;
  explicit EngineTable(const SchemaTable& table) { Open(table); }
  ~EngineTable() { Close(); }
  EngineTable(const EngineTable&) = delete;
  EngineTable& operator=(const EngineTable&) = delete;

  void Open(const SchemaTable& school) {
    assert(!open && "a table is opened once before it is closed");
    EngineCheck(EngineOpenTable(school.name, table, 0, false));
    EngineCheck(EngineOpenRecordBuffer(table, record));
    open = true;
    entry = &school;
  }
  // Opens the table when it is there, with one question to the engine; false, with nothing
  // open, when it is missing.
  bool TryOpen(const SchemaTable& school) {
    assert(!open && "a table is opened once before it is closed");
    bool found = false;
    EngineCheck(EngineTryOpenTable(school.name, table, found));
    if (!found) return false;
    EngineCheck(EngineOpenRecordBuffer(table, record));
    open = true;
    entry = &school;
    return true;
  }
  void Close() {
    if (!open) return;
    open = false;
    entry = nullptr;
    EngineCheck(EngineCloseRecordBuffer(record));
    EngineCheck(EngineCloseTable(table));
  }

  bool First() const { return EngineFirstRecord(table) == kEngineOk; }
  bool Next() const { return EngineNextRecord(table) == kEngineOk; }
  // Copies the current record into the buffer.
  void GetRecord() const { EngineCheck(EngineGetRecord(table, record)); }
  void PutText(std::int16_t field, std::string_view value) const {
    EngineCheck(EnginePutText(record, field, value));
  }
  // Searches on the first key field (a text) for value; true when a record was found.
  bool SearchFirstKey(std::string_view value) const {
    assert(open && entry->keyFields >= 1 && entry->fields[0].type == FieldType::kAlpha &&
           "a search on a keyed table's text key");
    PutText(entry->fields[0].number, value);
    return EngineSearchKey(table, record, 1, 0) == kEngineOk;
  }
  // Field `field` of the buffer, cut to N characters (read straight into the text).
  template <std::size_t N>
  Text<N> Field(std::int16_t field) const {
    Text<N> text;
    EngineResult r = kEngineOk;
    text.AssignWith([&](char* data, std::size_t capacity, std::size_t& n) {
      r = EngineGetTextInto(record, field, data, capacity, n);
      return r == kEngineOk;
    });
    EngineCheck(r);
    return text;
  }
  // A field of one of the school's tables, by its name in the schema, cut to N characters.
  template <std::size_t N>
  Text<N> Field(const SchemaField& field) const {
    return Field<N>(field.number);
  }

  // The records of one class (Grades, Attend: the key begins with the class ID), in key
  // order: search on the class ID, then copy each record and stop at the first of another
  // class. use(*this) is called with each record in the buffer and returns false to stop
  // early.
  template <typename Use>
  void ForEachRecordOfClass(std::string_view classId, Use use) const {
    assert(open && entry->fields[0].references == &schema::Class::kTable &&
           "a table whose key begins with the class ID");
    const SchemaField& classIdField = entry->fields[0];
    for (bool found = SearchFirstKey(classId); found; found = Next()) {
      GetRecord();
      if (Field<12>(classIdField).view() != classId) return;
      if (!use()) return;
    }
  }
};
