// The engine as one object, as a database connection is one: the open tables and record
// buffers the handles name, the file of the table the last operation was about, and the table
// cache with the run's state (table_cache.h). The Engine* calls of engine.h are its operations,
// on the one engine of the process (TheTableEngine); each method answers as the call of the
// same name.
//
// What holds between the calls, and is asserted at the entries: a handle names an open table
// or buffer or gives kEngineBadTableHandle or kEngineBadRecordHandle; an open buffer is bound
// to an open table and holds that table's layout; an open table holds a reader and its code
// page's translation; runs end as often as they begin.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/code_page.h"
#include "engine/engine.h"
#include "engine/record_place.h"
#include "engine/table_cache.h"
#include "engine/table_file.h"
#include "engine/table_reader.h"

class TableEngine {
 public:
  TableEngine() = default;
  TableEngine(const TableEngine&) = delete;
  TableEngine& operator=(const TableEngine&) = delete;

  TableCache& Cache() { return cache_; }

  // Closes every open table and record buffer and drops the cached tables.
  void CloseEverything();

  EngineResult TableExists(std::string_view table, bool& exists);
  EngineResult TryOpenTable(std::string_view table, TableHandle& handle, bool& found);
  EngineResult CreateTable(std::string_view table, std::int16_t fieldCount,
                           const std::string_view fieldNames[],
                           const std::string_view fieldTypes[]);
  EngineResult EmptyTable(std::string_view table);
  EngineResult OpenTable(std::string_view table, TableHandle& handle, std::int16_t indexId);
  EngineResult CloseTable(TableHandle table);
  EngineResult RecordCount(TableHandle table, std::int32_t& count);
  EngineResult TextsAsStored(TableHandle table, bool& asStored);
  EngineResult OpenRecordBuffer(TableHandle table, RecordHandle& record);
  EngineResult CloseRecordBuffer(RecordHandle record);
  EngineResult ClearRecordBuffer(RecordHandle record);
  EngineResult FirstRecord(TableHandle table);
  EngineResult NextRecord(TableHandle table);
  EngineResult SearchKey(TableHandle table, RecordHandle record, std::int16_t fieldCount,
                         std::int16_t mode);
  EngineResult GetRecord(TableHandle table, RecordHandle record);
  EngineResult GetTextInto(RecordHandle record, std::int16_t field, char* out, std::size_t capacity,
                           std::size_t& length);
  EngineResult PutText(RecordHandle record, std::int16_t field, std::string_view value);
  EngineResult GetShort(RecordHandle record, std::int16_t field, std::int16_t& value);
  EngineResult PutShort(RecordHandle record, std::int16_t field, std::int16_t value);
  EngineResult AppendRecord(TableHandle table, RecordHandle record);
  EngineResult ReplaceRecords(TableHandle table, const RecordHandle records[], std::int16_t count);
  void BeginRun() { cache_.BeginRun(); }
  void EndRun();
  void CheckRunTablesWhenAsked(bool whenAsked) { cache_.CheckRunTablesWhenAsked(whenAsked); }
  EngineResult CheckRunTables();
  const std::string& FailedTableFile();

 private:
  struct Table {
    bool open = false;
    // Closed within a run in this state (0: not): the name it was opened under, its file and
    // reader stay, and opening a table of that name again while the run is in that state (a
    // lookup for every record) takes them without asking the cache, which would answer the
    // same. The state changes at every write and at the end of the run.
    std::uint64_t closedIn = 0;
    std::string name;
    std::string path;
    std::shared_ptr<TableReader> reader;
    const CodePageTranslation* maps = nullptr;
    std::uint8_t buffers = 0;  // open record buffers bound to it
    bool onRecord = false;     // false: before the first record
    RecordPlace place;         // the current record when onRecord
    // A read that failed during a search; every later GetRecord gives it, so that the
    // failure shows where the result is checked rather than as "no record".
    EngineResult failed = kEngineOk;
  };

  struct Buffer {
    bool open = false;
    TableHandle table = 0;
    // The table's fields and code page, fixed while the table is open (a write that would
    // change them is refused).
    std::shared_ptr<const TableData> layout;
    const CodePageTranslation* maps = nullptr;
    std::vector<std::uint8_t> bytes;  // kept when closed, so reopening allocates nothing
    // Shortcuts into layout and maps for the field operations.
    const FieldInfo* fields = nullptr;
    std::size_t fieldCount = 0;
    // The record the buffer holds: bytes, or after GetRecord the table's own record (in a
    // block kept alive by keep, never changed), copied into bytes before anything changes it.
    const std::uint8_t* data = nullptr;
    bool viewing = false;
    std::shared_ptr<const void> keep;
  };

  // The table handle the last operation on a table or a record buffer took (0 after an
  // operation on a table by its name; kNoTable for a buffer handle that names none), for the
  // message of a failure.
  static constexpr TableHandle kNoTable = 0xFFFF;

  Table* TableOf(TableHandle handle);
  Buffer* BufferOf(RecordHandle handle);
  EngineResult FieldOf(RecordHandle record, std::int16_t field, FieldType type, Buffer*& buffer,
                       const FieldInfo*& info);
  EngineResult TableAndBuffer(TableHandle table, RecordHandle record, Table*& t, Buffer*& b);
  bool TableHolds(const Table& t) const;
  bool BufferHolds(const Buffer& b) const;
  EngineResult CreateTableFromCodes(std::string_view table, std::int16_t fieldCount,
                                    const std::string_view fieldNames[],
                                    const std::string_view fieldTypes[]);
  void ShareWrittenTable(const std::string& path, const std::shared_ptr<const TableData>& data,
                         std::size_t inserted);
  EngineResult WriteAndShareTable(const std::string& path, std::shared_ptr<TableData> table,
                                  std::size_t inserted);
  EngineResult NoteFailedTable(std::string_view table, const std::string& path, EngineResult r);

  std::array<Table, kEngineMaxOpenTables> tables_;
  std::array<Buffer, kEngineMaxRecordBuffers> buffers_;
  TableHandle lastTable_ = 0;
  // The table file that the last operation on a table by its name (an open, an existence
  // test, a create or an empty) was about, when it failed.
  std::string failedTableFile_;
  std::string namedTableFile_;  // FailedTableFile's answer after an operation on a handle
  TableCache cache_;
};

// The engine of the process.
TableEngine& TheTableEngine();
