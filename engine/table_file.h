// Paradox table files (NAME.DB): the parsed form of a table, its reader and writer, and the
// codecs of the values its records hold.
//
// The reader trusts nothing in the file: every sign of damage (a short header, a block chain
// that loops or leaves the file, sizes that do not add up, two records of one key, ...) is an
// engine result of its own (table_checks.h), never a crash, a hang, a read out of bounds or an
// allocation sized by a header number. Records come out in primary-key order, key fields
// compared byte by byte on the stored bytes (a keyed table's records out of that order are
// sorted into it).
//
// The writer writes a whole new file beside the old one and renames it over it, so a reader
// never sees a half-written table and a failed write leaves the old table as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_status.h"
#include "engine/engine.h"
#include "engine/field_type.h"

inline constexpr int kMaxFields = 255;
inline constexpr std::uint16_t kDefaultCodePage = 437;
inline constexpr int kDefaultVersionByte = 9;  // format 4.x, what new tables are written as

struct FieldInfo {
  std::string name;
  FieldType type = FieldType::kAlpha;
  std::uint8_t sizeByte = 0;  // as in the descriptor
  std::uint16_t width = 0;    // bytes in the record
  std::uint16_t offset = 0;   // from the start of the record
};

// A field of the given type and size byte, with its width set (offset set by LayOutFields).
FieldInfo MakeField(std::string_view name, FieldType type, std::uint8_t sizeByte);

struct TableData {
  int versionByte = kDefaultVersionByte;      // 3 = 3.0, 4 = 3.5, 5..9 = 4.x, 10..11 = 5.x, 12 = 7
  std::uint16_t codePage = kDefaultCodePage;  // of the texts; 437 for versions 3.0 and 3.5
  std::uint16_t keyFieldCount = 0;            // the first k fields form the key; 0 = unkeyed
  std::vector<FieldInfo> fields;
  std::uint16_t recordSize = 0;
  std::vector<std::uint8_t> records;  // recordSize * count bytes, in primary-key order
  std::uint32_t autoIncrement = 0;    // the last value an autoincrement field was given
  std::string sortOrder;              // the sort order's name as read ("ascii", "intl850")

  std::size_t RecordCount() const { return recordSize ? records.size() / recordSize : 0; }
  const std::uint8_t* Record(std::size_t i) const { return records.data() + i * recordSize; }
  std::uint8_t* Record(std::size_t i) { return records.data() + i * recordSize; }
};

// Sets each field's width and offset from its type and size byte, and the record size to
// their sum (the records are left alone).
void LayOutFields(TableData& t);

// Bytes of a record that the first n key fields take (they lie at its start).
std::size_t KeyPrefixBytes(const TableData& t, int n);
// Sorts the records stably by their key fields' bytes; unkeyed tables are left in order.
// moved (when given) receives, for each place in the sorted records, the place the record had
// before; it is left empty when nothing moved.
void SortRecordsByKey(TableData& t, std::vector<std::uint32_t>* moved = nullptr);
// The first of count records (of recordSize bytes, one after another, in key order) whose first
// n bytes are not below key's; count when there is none.
std::size_t LowerBoundOfKey(const std::uint8_t* records, std::size_t count, std::size_t recordSize,
                            const std::uint8_t* key, std::size_t n);

// Where a table file's blocks lie, from its header.
struct TableGeometry {
  std::size_t headerSize = 0;
  std::size_t blockSize = 0;
  std::size_t firstBlock = 0;     // 0 when there is none
  std::uint32_t recordCount = 0;  // as the header claims it
  std::size_t blocksInUse = 0;    // as the header claims them
  std::size_t blocksInFile = 0;
  std::size_t lastBlock = 0;  // as the header names it
};
// Where block number block (from 1) starts in the file.
inline std::uint64_t BlockOffset(const TableGeometry& g, std::size_t block) {
  return g.headerSize + static_cast<std::uint64_t>(block - 1) * g.blockSize;
}
// Block numbers are 16-bit: no chain reaches past block 65535.
inline constexpr std::size_t kMaxTableBlocks = 0xFFFF;

// Parses the header alone: data holds the file's first size bytes (all of the file when it is
// shorter than 64 KiB, which no header exceeds). out receives the layout, without records.
EngineResult ParseTableHeader(const std::uint8_t* data, std::size_t size, TableData& out,
                              TableGeometry& geometry);
// The highest block number a chain may name in a file of fileSize bytes: the whole blocks
// after the header, at most kMaxTableBlocks. Nothing beyond them is ever read.
std::size_t BlocksAddressable(std::uint64_t fileSize, const TableGeometry& g);

// Parses a table from its bytes. On failure out is left empty.
EngineResult ParseTableBytes(const std::uint8_t* data, std::size_t size, TableData& out);
// The same, taking over the bytes: the records are gathered inside them where the block
// chain allows, so a table costs one copy in memory. bytes is left empty.
EngineResult ParseTableBuffer(std::vector<std::uint8_t>&& bytes, TableData& out);
// Reads the table at path (through its block chain: nothing past the blocks it names) and
// gives all its records. kEngineTableNotFound when it does not exist, kEngineCannotRead when
// it cannot be read, else the result ParseTableBytes gives on its bytes. (In table_reader.cpp.)
EngineResult ReadTableFile(const std::string& path, TableData& out);

// Checks that a table can be written: field count, types, sizes, widths and offsets agree
// with the record size, key count, version, records a whole number of records.
EngineResult CheckTableForWriting(const TableData& t);
// The size of the blocks a table with records of recordSize bytes is written in: 2 KiB, or
// the next power of two that holds one record.
std::size_t TableBlockSizeFor(std::uint16_t recordSize);
// The most records a table of records of recordSize bytes can hold (block numbers are 16-bit).
std::size_t TableRecordCapacity(std::uint16_t recordSize);

// How the writer lays out a table's file: the header's size, the blocks' size and how many
// records each block holds.
struct WrittenTableLayout {
  std::size_t headerSize = 0;
  std::size_t blockSize = 0;
  std::size_t recordsPerBlock = 0;
};
// Checks the table for writing (CheckTableForWriting, a header that fits) and plans its file.
EngineResult PlanTableFile(const TableData& t, WrittenTableLayout& out);
// The header (layout.headerSize bytes at header) of the file of t holding count records.
void BuildTableHeader(const TableData& t, std::string_view tableName,
                      const WrittenTableLayout& layout, std::size_t count, std::uint8_t* header);
// Block b (from 0; the last of the chain when last) holding inBlock records (at least one),
// into layout.blockSize bytes at block.
void BuildTableBlock(const WrittenTableLayout& layout, std::size_t recordSize, std::size_t b,
                     bool last, const std::uint8_t* records, std::size_t inBlock,
                     std::uint8_t* block);

// The bytes of the file WriteTableFile writes; tableName goes into the header.
EngineResult BuildTableBytes(const TableData& t, std::string_view tableName,
                             std::vector<std::uint8_t>& out);
// Writes the table to path: header of 2048 bytes (more when the field names need it),
// blocks of 2048 bytes (more when a record needs it), the table's version byte and code page,
// sort order "ascii", keyed tables with their records in key order. Atomic: a new file in the
// same directory, flushed, then renamed over path; on failure the new file is removed, the
// old one is untouched and the result is kEngineCannotWrite (or the reason from
// CheckTableForWriting). written (when given) receives the status of the file written.
EngineResult WriteTableFile(const std::string& path, const TableData& t,
                            FileStatus* written = nullptr);
// Like WriteTableFile, but never replaces an existing file: kEngineTableExists then.
EngineResult CreateTableFile(const std::string& path, const TableData& t,
                             FileStatus* written = nullptr);

// Value codecs. Values in records are big-endian. A value whose bytes are all zero is blank;
// each Decode returns false for a blank value and leaves the output unchanged.
bool IsBlankValue(const std::uint8_t* p, std::size_t width);
void EncodeBlank(std::uint8_t* p, std::size_t width);

// Alpha: the bytes up to the first NUL (all of them when there is none); empty when blank.
std::string_view DecodeAlpha(const std::uint8_t* p, std::size_t width);
// Stores the text cut at its first NUL and to width, NUL-padded.
void EncodeAlpha(std::uint8_t* p, std::size_t width, std::string_view value);

// Short (2 bytes): stored = value XOR 0x8000. -32768 has the blank's bytes.
bool DecodeShort(const std::uint8_t* p, std::int16_t& value);
void EncodeShort(std::uint8_t* p, std::int16_t value);
// Long, autoincrement, date and time (4 bytes): top bit flipped. INT32_MIN has the blank's
// bytes.
bool DecodeLong(const std::uint8_t* p, std::int32_t& value);
void EncodeLong(std::uint8_t* p, std::int32_t value);
// Number, money and timestamp (8 bytes): IEEE double; positive values with the sign bit
// flipped, negative values with every bit inverted.
bool DecodeDouble(const std::uint8_t* p, double& value);
void EncodeDouble(std::uint8_t* p, double value);
// Logical (1 byte): 0x80 false, 0x81 true.
bool DecodeLogical(const std::uint8_t* p, bool& value);
void EncodeLogical(std::uint8_t* p, bool value);

// Dates count days, 1 January 0001 being day 1 (proleptic Gregorian calendar); 1 January 1970
// is day 719,163. Timestamps count milliseconds on the same scale (86,400,000 per day).
std::int32_t DateToDays(int year, int month, int day);
void DaysToDate(std::int32_t days, int& year, int& month, int& day);
