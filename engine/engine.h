// The table engine: the operations the programs use to reach the school's tables, over our
// own reader and writer of Paradox table files (see table_file.h).
//
// Every operation returns a 16-bit result, 0 for success; handles are 16-bit, field numbers
// count from 1, texts hold up to 255 characters. EngineErrorText gives a message of at most
// 60 characters for every result the engine returns.
//
// Tables are found in the current directory by name, case-insensitively, with the
// extension .DB ("Class" opens CLASS.DB or class.db); new tables get upper-case names.
// Records come in primary-key order; texts come out in the program code page (437 unless
// set, see program_code_page.h).
//
// The engine is linked in, so it never fails to start. Every operation works whether or not
// EngineStart ran; EngineStart and EngineStop both close every open table and record buffer
// and drop the cached tables. An open table reads the records it had when it was opened (or
// last written through the engine): it holds its file open and reads from it only the blocks
// a search or a move needs. Every write reaches the disk at once, as a whole new file renamed
// over the old one. The engine keeps its state in the process and is meant for one thread.
//
// A run (EngineBeginRun .. EngineEndRun, or an EngineRunScope) is one report: within it each
// table is checked against its file once, at its first open or existence test, and every
// later open or test takes that state without asking the file system again, so the run reads
// one state of every table it uses. A table replaced by a new file during the run is still
// read from the old one; the next run sees the new one. A table written over in place by
// another program during the run (its old content is gone): the records the run has read stay
// as they were read (a table of at most 256 KiB is read whole at its first open), and the
// first block it must read from the changed file gives kEngineTableChangedWhileRead at
// EngineGetRecord (a key search that needed that block answers as if it had found a record, so
// that the failure is not taken for a missing one): two versions never mix in one run. A table
// that shows damage while another program writes it is read again, for about a second, before
// the damage counts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/text.h"

using EngineResult = std::uint16_t;
using TableHandle = std::uint16_t;
using RecordHandle = std::uint16_t;

inline constexpr EngineResult kEngineOk = 0;
inline constexpr EngineResult kEngineInvalidFileName = 108;  // "Invalid file name"

// The other results. EngineErrorText gives each its message; an unknown number reads as
// "Engine error <n>".
// Moving and searching.
inline constexpr EngineResult kEngineEndOfTable = 101;       // no next record
inline constexpr EngineResult kEngineTableEmpty = 102;       // no first record
inline constexpr EngineResult kEngineRecordNotFound = 103;   // key search found nothing
inline constexpr EngineResult kEngineNoCurrentRecord = 104;  // cursor before the first record
// Names, files and writing.
inline constexpr EngineResult kEngineTableNotFound = 110;
inline constexpr EngineResult kEngineTableExists = 111;  // create would overwrite a table
inline constexpr EngineResult kEngineCannotRead = 112;   // the file could not be read
inline constexpr EngineResult kEngineCannotWrite = 113;  // the new file could not be written
inline constexpr EngineResult kEngineTableFull = 114;    // more blocks than a table can hold
inline constexpr EngineResult kEngineRecordTooLarge = 115;
inline constexpr EngineResult kEngineKeyViolation = 116;  // a record with that key exists
inline constexpr EngineResult kEngineTableChanged = 117;  // its fields changed since opening
inline constexpr EngineResult kEngineTableChangedWhileRead = 118;  // written over during a read
// Damaged or foreign table files: each sign of damage has its own result.
inline constexpr EngineResult kEngineHeaderTruncated = 120;      // file shorter than its header
inline constexpr EngineResult kEngineBadHeader = 121;            // header sizes that make no sense
inline constexpr EngineResult kEngineNotATable = 122;            // an index or other file type
inline constexpr EngineResult kEngineBadVersion = 123;           // unknown format version
inline constexpr EngineResult kEngineEncrypted = 124;            // password-protected table
inline constexpr EngineResult kEngineBadFieldCount = 125;        // no fields, too many, bad key
inline constexpr EngineResult kEngineUnknownFieldType = 126;     // a type code the format lacks
inline constexpr EngineResult kEngineBadFieldSize = 127;         // a size its type cannot have
inline constexpr EngineResult kEngineFieldSizesMismatch = 128;   // sizes != record size
inline constexpr EngineResult kEngineBadFieldNames = 129;        // names run past the header
inline constexpr EngineResult kEngineBlockPastEnd = 130;         // block number past the file
inline constexpr EngineResult kEngineBlockChainLoop = 131;       // a block visited twice
inline constexpr EngineResult kEngineBadBlockOffset = 132;       // records past the block's end
inline constexpr EngineResult kEngineRecordCountMismatch = 133;  // header count != blocks
inline constexpr EngineResult kEngineRepeatedKey = 134;          // two records, one key
inline constexpr EngineResult kEngineKeysOutOfOrder = 135;       // met while records are read
// Handles, buffers and fields.
inline constexpr EngineResult kEngineBadTableHandle = 140;
inline constexpr EngineResult kEngineBadRecordHandle = 141;
inline constexpr EngineResult kEngineTooManyTables = 142;
inline constexpr EngineResult kEngineTooManyRecordBuffers = 143;
inline constexpr EngineResult kEngineBufferOfOtherTable = 144;
inline constexpr EngineResult kEngineNoSuchIndex = 145;  // only the primary key (index 0)
inline constexpr EngineResult kEngineWrongFieldType = 150;
inline constexpr EngineResult kEngineFieldOutOfRange = 151;
inline constexpr EngineResult kEngineBadKeyFieldCount = 152;  // search over no or too many keys
inline constexpr EngineResult kEngineBadSearchMode = 153;
inline constexpr EngineResult kEngineValueOutOfRange = 154;   // e.g. -32768, the blank short
inline constexpr EngineResult kEngineBadFieldTypeCode = 160;  // create: not S, An, N, ...
inline constexpr EngineResult kEngineBadFieldName = 161;      // create: empty, long, repeated
inline constexpr EngineResult kEngineBadArgument = 162;
inline constexpr EngineResult kEngineOutOfMemory = 163;

// Limits.
inline constexpr int kEngineMaxOpenTables = 16;
inline constexpr int kEngineMaxRecordBuffers = 32;
inline constexpr std::size_t kEngineMaxTableNameLength = 128;  // without the .DB

EngineResult EngineStart(std::string_view networkPath, std::int16_t mode,
                         std::string_view userName);
EngineResult EngineStop();
EngineResult EngineTableExists(std::string_view table, bool& exists);
// Opens the table when it is there: found false (kEngineOk, no handle) when it is not,
// otherwise as EngineOpenTable with index 0. One question for "exists, then open".
EngineResult EngineTryOpenTable(std::string_view table, TableHandle& handle, bool& found);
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
// Whether the table's texts come out as they are stored (its code page is the program's, or
// read as such): then text order is key order, and a text found by a key search is the only
// record that reads as that text.
EngineResult EngineTextsAsStored(TableHandle table, bool& asStored);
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
// The same text into out, cut to capacity characters (for a caller that keeps a shorter one);
// length receives how many.
EngineResult EngineGetTextInto(RecordHandle record, std::int16_t field, char* out,
                               std::size_t capacity, std::size_t& length);
EngineResult EnginePutText(RecordHandle record, std::int16_t field, std::string_view value);
EngineResult EngineGetShort(RecordHandle record, std::int16_t field, std::int16_t& value);
EngineResult EnginePutShort(RecordHandle record, std::int16_t field, std::int16_t value);
EngineResult EngineAppendRecord(TableHandle table, RecordHandle record);
// Writes the open table anew holding exactly the records of the given buffers (count 0 to
// 32,767, each bound to this table), in one replace of its file: whoever reads the table, and
// a program ended during the write, finds the old records or the new ones, never a mix.
// Records come in key order in a keyed table, which refuses two of one key
// (kEngineKeyViolation); an unkeyed table keeps the given order. The cursor goes before the
// first record.
EngineResult EngineReplaceRecords(TableHandle table, const RecordHandle records[],
                                  std::int16_t count);
std::string EngineErrorText(EngineResult result);

// A run: see above. Runs nest; the outermost end closes it.
void EngineBeginRun();
void EngineEndRun();
// Within a run, a number that names the state of the tables the run reads: it changes at the
// begin of every outermost run, at every write or creation of a table through the engine and
// when the engine's tables are dropped (EngineStart, EngineStop); 0 outside a run. An answer
// the engine gave under one number is the answer it gives again while the number stays (the
// run's records stay as they were read), so a caller may keep it that long.
std::uint64_t EngineRunState();

// Within a run, the file of a table is checked after every read of its blocks, as above; with
// EngineCheckRunTablesWhenAsked(true) it is checked only by EngineCheckRunTables, which the
// caller calls before anything made from the records leaves the program (a report's output,
// before each write and at the end of the run): reads of a file written over in place may
// then mix versions in memory, but the check fails before any of it leaves.
void EngineCheckRunTablesWhenAsked(bool whenAsked);
// kEngineTableChangedWhileRead when blocks read from a table of the run since the last call
// may come from its file written over in place since the run first opened it
// (EngineFailedTableFile names the file; every later read of that table fails the same way);
// kEngineOk otherwise, and outside a run. One status check per table read since the last call.
EngineResult EngineCheckRunTables();
class EngineRunScope {
 public:
  EngineRunScope() { EngineBeginRun(); }
  ~EngineRunScope() { EngineEndRun(); }
  EngineRunScope(const EngineRunScope&) = delete;
  EngineRunScope& operator=(const EngineRunScope&) = delete;
};

// The file of the table the last operation was about, for the message of its failure: after
// an operation on a table by its name (open, existence test, create, empty) that failed, the
// file found or the name a table of that name is looked for under ("GRADES.DB"); after an
// operation on an open table or a record buffer, the open table's file ("attend.db"). Empty
// when the operation named no table (a handle of none).
const std::string& EngineFailedTableFile();
