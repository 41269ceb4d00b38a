// The table engine: the operations the programs use to reach the school's tables, over our
// own reader and writer of Paradox table files (see table_file.h).
//
// Every operation returns a 16-bit result, 0 for success; handles are 16-bit, field numbers
// count from 1, texts hold up to 255 characters. EngineErrorText gives a message of at most
// 60 characters for every result the engine returns.
//
// Tables are found in the current directory by name, case-insensitively, with the
// extension .DB ("Class" opens CLASS.DB or class.db); new tables get upper-case names.
// Records come in primary-key order; texts come out in code page 437.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/text.h"

using EngineResult = std::uint16_t;
using TableHandle = std::uint16_t;
using RecordHandle = std::uint16_t;

inline constexpr EngineResult kEngineOk = 0;
inline constexpr EngineResult kEngineInvalidFileName = 108;  // "Invalid file name"

EngineResult EngineStart(std::string_view networkPath, std::int16_t mode,
                         std::string_view userName);
EngineResult EngineStop();
EngineResult EngineTableExists(std::string_view table, bool& exists);
// Creates an empty, unkeyed table. Type codes: "S" short number, "An" text of n (1..255);
// also "N", "D", "L", "I" where the table writer supports them.
EngineResult EngineCreateTable(std::string_view table, std::int16_t fieldCount,
                               const std::string_view fieldNames[],
                               const std::string_view fieldTypes[]);
EngineResult EngineEmptyTable(std::string_view table);
EngineResult EngineOpenTable(std::string_view table, TableHandle& handle, std::int16_t indexId,
                             bool saveEveryChange);
EngineResult EngineCloseTable(TableHandle table);
EngineResult EngineRecordCount(TableHandle table, std::int32_t& count);
EngineResult EngineOpenRecordBuffer(TableHandle table, RecordHandle& record);
EngineResult EngineCloseRecordBuffer(RecordHandle record);
EngineResult EngineClearRecordBuffer(RecordHandle record);
EngineResult EngineFirstRecord(TableHandle table);
EngineResult EngineNextRecord(TableHandle table);
// Puts the cursor on the first record, in key order, whose first fieldCount key fields equal
// the buffer's; mode 0 (exact match) is the only mode.
EngineResult EngineSearchKey(TableHandle table, RecordHandle record, std::int16_t fieldCount,
                             std::int16_t mode);
EngineResult EngineGetRecord(TableHandle table, RecordHandle record);
EngineResult EngineGetText(RecordHandle record, std::int16_t field, LongText& value);
EngineResult EnginePutText(RecordHandle record, std::int16_t field, std::string_view value);
EngineResult EngineGetShort(RecordHandle record, std::int16_t field, std::int16_t& value);
EngineResult EnginePutShort(RecordHandle record, std::int16_t field, std::int16_t value);
EngineResult EngineAppendRecord(TableHandle table, RecordHandle record);
std::string EngineErrorText(EngineResult result);
