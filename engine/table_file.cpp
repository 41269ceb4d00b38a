/*
 * Turns the bytes of a table file into a TableData and back, and converts single field values
 * between their stored and native forms. Reading validates the header, walks the block chain,
 * gathers the records into one contiguous run, sorts them and refuses repeated keys. Writing
 * starts with PlanTableFile, because the header and block builders rely on the layout it computes;
 * the finished bytes then go to the file in one atomic write. A parse fills its output only after
 * the last check has passed, so a failure leaves an empty table.
 */
#include "engine/table_file.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#include <numeric>
#include <optional>

#include "base/compare_bytes.h"
#include "base/path_parts.h"
#include "engine/file_io.h"
#include "engine/table_checks.h"

namespace {

// Header offsets.
constexpr std::size_t kRecordSizeAt = 0x00;
constexpr std::size_t kHeaderSizeAt = 0x02;
constexpr std::size_t kFileTypeAt = 0x04;
constexpr std::size_t kBlockSizeAt = 0x05;
constexpr std::size_t kRecordCountAt = 0x06;
constexpr std::size_t kBlocksInUseAt = 0x0A;
constexpr std::size_t kBlocksInFileAt = 0x0C;
constexpr std::size_t kFirstBlockAt = 0x0E;
constexpr std::size_t kLastBlockAt = 0x10;
constexpr std::size_t kFieldCountAt = 0x21;
constexpr std::size_t kKeyFieldCountAt = 0x23;
constexpr std::size_t kEncryptionAt = 0x25;
constexpr std::size_t kSortOrderAt = 0x29;
constexpr std::size_t kVersionAt = 0x39;
constexpr std::size_t kMaxBlocksAt = 0x3A;
constexpr std::size_t kMarkerAt = 0x3E;
constexpr std::size_t kAutoIncrementAt = 0x49;
constexpr std::size_t kUsedHeaderAt = 0x51;
constexpr std::size_t kVersionWordsAt = 0x58;
constexpr std::size_t kCodePageAt = 0x6A;
constexpr std::size_t kCodePageFlagsAt = 0x6C;
constexpr std::size_t kOldDescriptorsAt = 0x58;  // versions 3.0 and 3.5
constexpr std::size_t kDescriptorsAt = 0x78;     // version 4.x and later

constexpr std::uint32_t kNotEncrypted = 0xFF00FF00;
constexpr std::uint8_t kKeyedTable = 0;
constexpr std::uint8_t kUnkeyedTable = 2;
constexpr std::size_t kBlockHeader = kBlockHeaderBytes;
constexpr std::size_t kWrittenHeaderUnit = 2048;
constexpr std::size_t kMaxHeaderSize = 0xF800;  // the largest multiple of 2048 in 16 bits
constexpr std::size_t kMaxBlocks = kMaxTableBlocks;
constexpr int kMinVersion = 3;
constexpr int kMaxVersion = 12;

// This one test decides where the descriptors start, whether a code page is stored, and whether
// field numbers and a sort order follow the field names. Version byte 4 puts the descriptors at
// 0x58, version byte 5 at 0x78.
bool HasCodePageWord(int version) {
  return version >= 5;
}
std::size_t DescriptorsAt(int version) {
  return HasCodePageWord(version) ? kDescriptorsAt : kOldDescriptorsAt;
}
// The width is fixed and includes the terminating zero, so a written name has one byte less.
std::size_t TableNameBytes(int version) {
  return version >= 12 ? 261 : 79;
}

std::uint16_t Le16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
std::uint32_t Le32(const std::uint8_t* p) {
  // The top byte is widened before its shift, since 0x80 or more shifted by 24 would not fit a
  // signed int.
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
// Keeps the low 16 bits and drops the rest. PutLe32 relies on that for its lower half; other
// callers must pass a value that fits.
void PutLe16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
void PutLe32(std::uint8_t* p, std::uint32_t v) {
  PutLe16(p, v);
  PutLe16(p + 2, v >> 16);
}

// Stored field values are big-endian, unlike the header words, so that comparing bytes from the
// left compares the numbers.
std::uint64_t Be64(const std::uint8_t* p) {
  std::uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v = v << 8 | p[i];
  return v;
}
void PutBe64(std::uint8_t* p, std::uint64_t v) {
  for (int i = 7; i >= 0; --i) {
    p[i] = static_cast<std::uint8_t>(v);
    v >>= 8;
  }
}

// Whether the records are in key order already (the usual case: checked in one pass).
bool InKeyOrder(const TableData& t) {
  // Equal neighbours count as ordered here; repeated keys are left to CheckKeysDistinct.
  const std::size_t n = KeyPrefixBytes(t, t.keyFieldCount);
  if (n == 0) return true;
  for (std::size_t i = 1; i < t.RecordCount(); ++i)
    if (CompareBytes(t.Record(i - 1), t.Record(i), n) > 0) return false;
  return true;
}

}  // namespace

// Sets no offset, because that depends on the fields in front. LayOutFields assigns it once the
// field list is complete.
FieldInfo MakeField(std::string_view name, FieldType type, std::uint8_t sizeByte) {
  FieldInfo f;
  f.name = std::string(name);
  f.type = type;
  f.sizeByte = sizeByte;
  f.width = FieldWidth(type, sizeByte);
  return f;
}

// Packs the fields without gaps: widths 10, 2 and 8 get offsets 0, 10 and 12 and a record size of
// 20. The sum runs in 32 bits and is then narrowed to 16; CheckTableForWriting adds the widths
// again and refuses a table whose total did not fit.
void LayOutFields(TableData& t) {
  std::uint32_t offset = 0;
  for (FieldInfo& f : t.fields) {
    f.width = FieldWidth(f.type, f.sizeByte);
    f.offset = static_cast<std::uint16_t>(offset);
    offset += f.width;
  }
  t.recordSize = static_cast<std::uint16_t>(offset);
}

// Key fields come first in the record and without gaps, so the end of the nth field is the length
// of the key. With widths 10, 2 and 8, two key fields give 10 + 2 = 12 bytes. An n above the field
// count means the whole record, and 0 or less means no key.
std::size_t KeyPrefixBytes(const TableData& t, int n) {
  if (n <= 0 || t.fields.empty()) return 0;
  const auto k = std::min<std::size_t>(static_cast<std::size_t>(n), t.fields.size());
  const FieldInfo& last = t.fields[k - 1];
  return std::min<std::size_t>(std::size_t{last.offset} + last.width, t.recordSize);
}

// The records must already be in key order. Comparing fewer bytes than the full key finds the
// first record with that prefix.
std::size_t LowerBoundOfKey(const std::uint8_t* records, std::size_t count, std::size_t recordSize,
                            const std::uint8_t* key, std::size_t n) {
  assert((records != nullptr || count == 0) && key != nullptr && n <= recordSize);
  std::size_t lo = 0, hi = count;
  // Records before lo are below the key and those from hi on are not. For keys 2, 4, 4, 7 and a
  // search for 4, hi goes to 2 and then 1, lo goes to 1, and the result is 1, the first of the
  // equal keys. If every key is lower, the result is count.
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (CompareBytes(records + mid * recordSize, key, n) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

// Sorts record numbers rather than records, so that each record is copied just once. On return
// moved[i] is the old number of the record now at i: keys C, A, B give 1, 2, 0. An empty moved
// means that no record changed place, so a caller must not take it for an empty table.
void SortRecordsByKey(TableData& t, std::vector<std::uint32_t>* moved) {
  assert(t.recordSize == 0 || t.records.size() % t.recordSize == 0);
  if (moved != nullptr) moved->clear();
  const std::size_t keyBytes = KeyPrefixBytes(t, t.keyFieldCount);
  const std::size_t count = t.RecordCount();
  if (keyBytes == 0 || count < 2 || InKeyOrder(t)) return;
  std::vector<std::uint32_t> order(count);
  std::iota(order.begin(), order.end(), 0u);
  // A stable sort keeps records with equal keys in their earlier order.
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    return CompareBytes(t.Record(a), t.Record(b), keyBytes) < 0;
  });
  std::vector<std::uint8_t> sorted(t.records.size());
  for (std::size_t i = 0; i < count; ++i)
    std::memcpy(sorted.data() + i * t.recordSize, t.Record(order[i]), t.recordSize);
  t.records.swap(sorted);
  if (moved != nullptr) moved->swap(order);
}

// Both outputs are cleared first and filled only at the end. Each check below makes the reads
// after it possible, so the order matters.
EngineResult ParseTableHeader(const std::uint8_t* data, std::size_t size, TableData& out,
                              TableGeometry& geometry) {
  out = TableData{};
  geometry = TableGeometry{};
  // These 88 bytes cover the fixed fields up to the auto-increment value. The code page word lies
  // beyond them, and is read only after headerSize is known to reach 0x78 and to lie within size.
  if (data == nullptr || size < kOldDescriptorsAt) return kEngineHeaderTruncated;

  const std::uint8_t fileType = data[kFileTypeAt];
  if (fileType != kKeyedTable && fileType != kUnkeyedTable) return kEngineNotATable;
  const int version = data[kVersionAt];
  if (version < kMinVersion || version > kMaxVersion) return kEngineBadVersion;
  const std::size_t headerSize = Le16(data + kHeaderSizeAt);
  if (headerSize > size) return kEngineHeaderTruncated;
  const std::size_t descriptorsAt = DescriptorsAt(version);
  if (headerSize < descriptorsAt) return kEngineBadHeader;
  const std::size_t blockKiB = data[kBlockSizeAt];
  if (blockKiB < 1 || blockKiB > 32) return kEngineBadHeader;
  const std::uint32_t encryption = Le32(data + kEncryptionAt);
  if (encryption != 0 && encryption != kNotEncrypted) return kEngineEncrypted;

  const std::size_t fieldCount = Le16(data + kFieldCountAt);
  const std::size_t keyCount = Le16(data + kKeyFieldCountAt);
  if (fieldCount < 1 || fieldCount > kMaxFields) return kEngineBadFieldCount;
  if (keyCount > fieldCount) return kEngineBadFieldCount;
  // A keyed file must name key fields and an unkeyed one must not.
  if ((fileType == kKeyedTable) != (keyCount > 0)) return kEngineBadFieldCount;

  TableData t;
  t.versionByte = version;
  t.codePage = HasCodePageWord(version) ? Le16(data + kCodePageAt) : kDefaultCodePage;
  t.keyFieldCount = static_cast<std::uint16_t>(keyCount);
  t.recordSize = Le16(data + kRecordSizeAt);
  t.autoIncrement = Le32(data + kAutoIncrementAt);

  // Field descriptors, then the pointers (ignored), the table name and the field names.
  if (descriptorsAt + 2 * fieldCount > headerSize) return kEngineBadHeader;
  t.fields.resize(fieldCount);
  std::uint32_t offset = 0;
  for (std::size_t i = 0; i < fieldCount; ++i) {
    FieldInfo& f = t.fields[i];
    const std::optional<FieldType> type = FieldTypeFromCode(data[descriptorsAt + 2 * i]);
    if (!type) return kEngineUnknownFieldType;
    f.type = *type;
    f.sizeByte = data[descriptorsAt + 2 * i + 1];
    if (!IsValidFieldSize(f.type, f.sizeByte)) return kEngineBadFieldSize;
    f.width = FieldWidth(f.type, f.sizeByte);
    f.offset = static_cast<std::uint16_t>(offset);
    offset += f.width;
  }
  // The sum is 32 bits wide, so a total above 65535 can never equal the 16-bit record size.
  // Offsets cut short by the cast above therefore never get out of this function.
  if (offset != t.recordSize) return kEngineFieldSizesMismatch;

  // Skips the descriptors, 4 + 4 * fieldCount bytes of pointers and the table name. For version
  // byte 12 and 3 fields that is 120 + 6 + 16 + 261 = 403. TableNameAt makes the same sum for
  // writing, and the two must stay in step.
  std::size_t pos = descriptorsAt + 2 * fieldCount + 4 + 4 * fieldCount + TableNameBytes(version);
  for (FieldInfo& f : t.fields) {
    if (pos >= headerSize) return kEngineBadFieldNames;
    // The search stops at the end of the header, so a name without a terminator is refused instead
    // of running on into the blocks.
    const void* nul = std::memchr(data + pos, 0, headerSize - pos);
    if (nul == nullptr) return kEngineBadFieldNames;
    const std::size_t end = static_cast<const std::uint8_t*>(nul) - data;
    f.name.assign(reinterpret_cast<const char*>(data + pos), end - pos);
    pos = end + 1;
  }
  if (HasCodePageWord(version)) {
    pos += 2 * fieldCount;  // the field numbers
    // A missing or unterminated sort order is no error; the field is just not assigned.
    if (pos < headerSize) {
      const void* nul = std::memchr(data + pos, 0, headerSize - pos);
      if (nul != nullptr)
        t.sortOrder.assign(reinterpret_cast<const char*>(data + pos),
                           static_cast<const std::uint8_t*>(nul) - (data + pos));
    }
  }

  const std::size_t blockSize = blockKiB * 1024;
  // A block has to hold its own header and at least one whole record.
  if (t.recordSize + kBlockHeader > blockSize) return kEngineBadHeader;
  geometry.headerSize = headerSize;
  geometry.blockSize = blockSize;
  // The chain values are passed on as the header states them. Parse tests firstBlock through its
  // walk and recordCount against its own count.
  geometry.firstBlock = Le16(data + kFirstBlockAt);
  geometry.recordCount = Le32(data + kRecordCountAt);
  geometry.blocksInUse = Le16(data + kBlocksInUseAt);
  geometry.blocksInFile = Le16(data + kBlocksInFileAt);
  geometry.lastBlock = Le16(data + kLastBlockAt);
  out = std::move(t);
  return kEngineOk;
}

namespace {

// Parses data[0, size). When owned holds those very bytes and the chain visits the blocks in
// ascending order (as every writer we know lays them out), the records are gathered in place
// and owned becomes the records, saving a second copy of the table.
EngineResult Parse(const std::uint8_t* data, std::size_t size, TableData& out,
                   std::vector<std::uint8_t>* owned) {
  out = TableData{};
  TableData t;
  TableGeometry g;
  const EngineResult r = ParseTableHeader(data, size, t, g);
  if (r != kEngineOk) return r;
  const std::size_t headerSize = g.headerSize;
  const std::size_t blockSize = g.blockSize;

  // The block chain: walk it once to check it and count, then copy the records.
  const std::size_t first = g.firstBlock;
  // The walk is bounded by the blocks the bytes really hold, not by the header's block counts.
  ChainWalk walk(BlocksAddressable(size, g));
  std::size_t count = 0;
  // Visit must come before the address is formed, as it keeps b inside the file and ends a looping
  // chain. Blocks are numbered from 1: with a 2048-byte header and 4096-byte blocks, block 3
  // starts at 2048 + 2 * 4096 = 10240. The later loops follow the same links without checks
  // because this one has passed.
  for (std::size_t b = first; b != 0;) {
    const EngineResult reached = walk.Visit(b);
    if (reached != kEngineOk) return reached;
    const std::uint8_t* block = data + headerSize + (b - 1) * blockSize;
    const long inBlock = RecordsInBlock(block, t.recordSize, blockSize);
    if (inBlock < 0) return kEngineBadBlockOffset;
    count += static_cast<std::size_t>(inBlock);
    b = NextBlockOf(block);
  }
  const EngineResult counted = CheckRecordCount(count, g.recordCount);
  if (counted != kEngineOk) return counted;

  // Gathering in place needs block numbers that strictly rise. With a chain of 2, 1 the records of
  // block 2 would be moved over block 1 before it was read.
  bool ascending = true;
  for (std::size_t b = first, previous = 0; b != 0;
       previous = b, b = Le16(data + headerSize + (b - 1) * blockSize))
    if (b <= previous) ascending = false;
  if (owned != nullptr && ascending) {
    // Each block's records move to the front; they never land beyond where they were.
    std::uint8_t* base = owned->data();
    std::size_t dest = 0;
    for (std::size_t b = first; b != 0;) {
      const std::size_t at = headerSize + (b - 1) * blockSize;
      // The offset and the link are both read before the move, since the moved records can cover
      // this block's own header.
      const auto last = static_cast<std::int16_t>(Le16(base + at + 4));
      const std::size_t next = Le16(base + at);
      if (last >= 0) {
        // The offset names the start of the last record, so one record size is added: offset 300
        // with 100-byte records means 400 bytes.
        const std::size_t bytes = static_cast<std::size_t>(last) + t.recordSize;
        std::memmove(base + dest, base + at + kBlockHeader, bytes);
        dest += bytes;
      }
      b = next;
    }
    owned->resize(dest);
    t.records = std::move(*owned);
  } else {
    // The size comes from the file, so a failed allocation is turned into a result code. Once
    // reserved, the inserts below need no further memory.
    try {
      t.records.reserve(count * t.recordSize);
    } catch (const std::bad_alloc&) {
      return kEngineOutOfMemory;
    }
    for (std::size_t b = first; b != 0;) {
      const std::uint8_t* block = data + headerSize + (b - 1) * blockSize;
      const auto last = static_cast<std::int16_t>(Le16(block + 4));
      if (last >= 0) {
        const std::size_t bytes = static_cast<std::size_t>(last) + t.recordSize;
        t.records.insert(t.records.end(), block + kBlockHeader, block + kBlockHeader + bytes);
      }
      b = Le16(block);
    }
  }
  // Sorting comes first because CheckKeysDistinct compares neighbours only. For an unkeyed table
  // both calls return at once and the records stay in chain order.
  SortRecordsByKey(t);
  const EngineResult distinct = CheckKeysDistinct(t.records.data(), t.RecordCount(), t.recordSize,
                                                  KeyPrefixBytes(t, t.keyFieldCount));
  if (distinct != kEngineOk) return distinct;
  out = std::move(t);
  return kEngineOk;
}

}  // namespace

// A partial block at the end does not count. A file of 12000 bytes with a 2048-byte header and
// 4096-byte blocks has 9952 / 4096 = 2 blocks. The result is capped at the highest block number
// allowed.
std::size_t BlocksAddressable(std::uint64_t fileSize, const TableGeometry& g) {
  if (g.blockSize == 0 || fileSize < g.headerSize) return 0;
  return static_cast<std::size_t>(
      std::min<std::uint64_t>((fileSize - g.headerSize) / g.blockSize, kMaxBlocks));
}

EngineResult ParseTableBytes(const std::uint8_t* data, std::size_t size, TableData& out) {
  assert(data != nullptr || size == 0);
  return Parse(data, size, out, nullptr);
}

// The caller's vector is empty afterwards, on failure as well as on success.
EngineResult ParseTableBuffer(std::vector<std::uint8_t>&& bytes, TableData& out) {
  const EngineResult r = Parse(bytes.data(), bytes.size(), out, &bytes);
  std::vector<std::uint8_t>().swap(bytes);  // what was not taken over is released
  return r;
}

// Works out widths and offsets afresh instead of relying on the stored ones, so fields changed
// without a new LayOutFields call are refused here and not written with a wrong layout.
EngineResult CheckTableForWriting(const TableData& t) {
  if (t.versionByte < kMinVersion || t.versionByte > kMaxVersion) return kEngineBadVersion;
  if (t.fields.empty() || t.fields.size() > kMaxFields) return kEngineBadFieldCount;
  if (t.keyFieldCount > t.fields.size()) return kEngineBadFieldCount;
  std::uint32_t offset = 0;
  for (const FieldInfo& f : t.fields) {
    // A type made by a cast from a code the format lacks.
    if (!FieldTypeFromCode(FieldTypeCode(f.type))) return kEngineUnknownFieldType;
    if (!IsValidFieldSize(f.type, f.sizeByte)) return kEngineBadFieldSize;
    if (f.width != FieldWidth(f.type, f.sizeByte) || f.offset != offset)
      return kEngineFieldSizesMismatch;
    // A zero inside a name would end it early when read back, and the rest would be taken for the
    // next field's name.
    if (f.name.find('\0') != std::string::npos) return kEngineBadFieldName;
    offset += f.width;
  }
  if (offset != t.recordSize) return kEngineFieldSizesMismatch;
  // 32 KiB is the largest block ParseTableHeader accepts, and a record cannot span blocks.
  if (t.recordSize + kBlockHeader > 32 * 1024) return kEngineRecordTooLarge;
  if (t.records.size() % t.recordSize != 0) return kEngineBadArgument;
  return kEngineOk;
}

// Doubles from 2 KiB until the block header and one record fit. A record of 2042 bytes fills 2048
// exactly, while one of 2043 needs 4096.
std::size_t TableBlockSizeFor(std::uint16_t recordSize) {
  std::size_t blockKiB = 2;
  while (recordSize + kBlockHeader > blockKiB * 1024) blockKiB *= 2;
  return blockKiB * 1024;
}

// Whole records per block times the highest number of blocks: for 100-byte records a block holds
// 2042 / 100 = 20. The cap keeps the count within the header's 32-bit field.
std::size_t TableRecordCapacity(std::uint16_t recordSize) {
  if (recordSize == 0) return 0;
  const std::size_t perBlock = (TableBlockSizeFor(recordSize) - kBlockHeader) / recordSize;
  return std::min<std::size_t>(perBlock * kMaxBlocks, 0xFFFFFFFFu);
}

namespace {

constexpr std::string_view kSortOrder = "ascii";

std::size_t TableNameAt(const TableData& t) {
  const std::size_t n = t.fields.size();
  return DescriptorsAt(t.versionByte) + 2 * n + 4 + 4 * n;
}

// Must add up exactly what BuildTableHeader writes, as the header size is planned from it. Version
// byte 12 with fields Id and Name gives 136 + 261 for the start and the table name, 3 + 5 for the
// field names and 4 + 6 for the numbers and sort order, 415 in all.
std::size_t UsedHeaderBytes(const TableData& t) {
  std::size_t used = TableNameAt(t) + TableNameBytes(t.versionByte);
  for (const FieldInfo& f : t.fields) used += f.name.size() + 1;
  if (HasCodePageWord(t.versionByte)) used += 2 * t.fields.size() + kSortOrder.size() + 1;
  return used;
}

}  // namespace

EngineResult PlanTableFile(const TableData& t, WrittenTableLayout& out) {
  out = WrittenTableLayout{};
  const EngineResult r = CheckTableForWriting(t);
  if (r != kEngineOk) return r;
  const std::size_t used = UsedHeaderBytes(t);
  // Rounds up to a multiple of 2048: 415 becomes 2048, and 2049 becomes 4096.
  const std::size_t headerSize =
      (used + kWrittenHeaderUnit - 1) / kWrittenHeaderUnit * kWrittenHeaderUnit;
  // The next multiple, 65536, would be stored as 0 in the 16-bit size field.
  if (headerSize > kMaxHeaderSize) return kEngineBadFieldName;
  out.headerSize = headerSize;
  out.blockSize = TableBlockSizeFor(t.recordSize);
  out.recordsPerBlock = (out.blockSize - kBlockHeader) / t.recordSize;
  return kEngineOk;
}

void BuildTableHeader(const TableData& t, std::string_view tableName,
                      const WrittenTableLayout& layout, std::size_t count, std::uint8_t* h) {
  // A layout PlanTableFile made for this table, and as many records as its blocks can hold.
  assert(h != nullptr && layout.recordsPerBlock > 0 && layout.headerSize >= UsedHeaderBytes(t));
  assert(count <= TableRecordCapacity(t.recordSize));
  const int version = t.versionByte;
  const std::size_t n = t.fields.size();
  // Rounds up: 45 records at 20 to a block need 3 blocks, and no records need none.
  const std::size_t blocks = (count + layout.recordsPerBlock - 1) / layout.recordsPerBlock;
  // Later steps depend on this clearing: the pointers are never written, and the zeros after the
  // table name, field names and sort order are those left here.
  std::memset(h, 0, layout.headerSize);
  PutLe16(h + kRecordSizeAt, t.recordSize);
  PutLe16(h + kHeaderSizeAt, static_cast<std::uint32_t>(layout.headerSize));
  h[kFileTypeAt] = t.keyFieldCount > 0 ? kKeyedTable : kUnkeyedTable;
  h[kBlockSizeAt] = static_cast<std::uint8_t>(layout.blockSize / 1024);
  PutLe32(h + kRecordCountAt, static_cast<std::uint32_t>(count));
  PutLe16(h + kBlocksInUseAt, static_cast<std::uint32_t>(blocks));
  PutLe16(h + kBlocksInFileAt, static_cast<std::uint32_t>(blocks));
  // Blocks are written in order and numbered from 1, so the last number equals the count. An empty
  // table has 0 for both ends, which stops a walk before it starts.
  PutLe16(h + kFirstBlockAt, blocks ? 1 : 0);
  PutLe16(h + kLastBlockAt, static_cast<std::uint32_t>(blocks));
  PutLe16(h + kFieldCountAt, static_cast<std::uint32_t>(n));
  PutLe16(h + kKeyFieldCountAt, t.keyFieldCount);
  PutLe32(h + kEncryptionAt, kNotEncrypted);
  h[kSortOrderAt] = 0;  // ascii: byte order, the order the records are in
  h[kVersionAt] = static_cast<std::uint8_t>(version);
  PutLe16(h + kMaxBlocksAt, static_cast<std::uint32_t>(blocks));
  h[kMarkerAt] = 0x1F;
  h[kMarkerAt + 1] = 0x0F;
  PutLe32(h + kAutoIncrementAt, t.autoIncrement);
  PutLe16(h + kUsedHeaderAt, static_cast<std::uint32_t>(UsedHeaderBytes(t)));
  if (HasCodePageWord(version)) {
    PutLe16(h + kVersionWordsAt, 0x0100u | static_cast<std::uint32_t>(version));
    PutLe16(h + kVersionWordsAt + 2, 0x0100u | static_cast<std::uint32_t>(version));
    PutLe16(h + kCodePageAt, t.codePage);
    h[kCodePageFlagsAt] = 1;  // as in every table of this format we have seen
    h[kCodePageFlagsAt + 1] = 1;
  }
  std::size_t pos = DescriptorsAt(version);
  for (const FieldInfo& f : t.fields) {
    h[pos++] = FieldTypeCode(f.type);
    h[pos++] = f.sizeByte;
  }
  pos = TableNameAt(t);
  // A longer name is cut so that its final zero remains.
  const std::size_t nameRoom = TableNameBytes(version) - 1;
  std::memcpy(h + pos, tableName.data(), std::min(tableName.size(), nameRoom));
  pos += TableNameBytes(version);
  for (const FieldInfo& f : t.fields) {
    std::memcpy(h + pos, f.name.data(), f.name.size());
    pos += f.name.size() + 1;
  }
  if (HasCodePageWord(version)) {
    for (std::size_t i = 0; i < n; ++i, pos += 2)
      PutLe16(h + pos, static_cast<std::uint32_t>(i + 1));
    std::memcpy(h + pos, kSortOrder.data(), kSortOrder.size());
  }
}

// The index b counts from 0 but the links count from 1, so index 1 is block 2 and links to 3 and
// 1. For index 0 the previous link comes out as 0, meaning none.
void BuildTableBlock(const WrittenTableLayout& layout, std::size_t recordSize, std::size_t b,
                     bool last, const std::uint8_t* records, std::size_t inBlock,
                     std::uint8_t* block) {
  // One block's records, at least one, none past its room.
  assert(records != nullptr && block != nullptr);
  assert(inBlock >= 1 && inBlock <= layout.recordsPerBlock);
  assert(kBlockHeader + inBlock * recordSize <= layout.blockSize);
  PutLe16(block, last ? 0 : static_cast<std::uint32_t>(b + 2));
  PutLe16(block + 2, static_cast<std::uint32_t>(b));
  // Twenty records of 100 bytes store 1900. In a block of at most 32 KiB the offset stays below
  // 32768, so it never reads back as the negative mark of an empty block.
  PutLe16(block + 4, static_cast<std::uint32_t>((inBlock - 1) * recordSize));
  std::memcpy(block + kBlockHeader, records, inBlock * recordSize);
  // The unused tail is cleared here, so the caller's buffer may hold old data.
  std::memset(block + kBlockHeader + inBlock * recordSize, 0,
              layout.blockSize - kBlockHeader - inBlock * recordSize);
}

EngineResult BuildTableBytes(const TableData& table, std::string_view tableName,
                             std::vector<std::uint8_t>& out) {
  out.clear();
  WrittenTableLayout layout;
  EngineResult r = PlanTableFile(table, layout);
  if (r != kEngineOk) return r;

  // Keyed tables go out in key order; sort a copy only when they are not.
  const TableData* source = &table;
  TableData sorted;
  if (table.keyFieldCount > 0 && !InKeyOrder(table)) {
    sorted = table;
    SortRecordsByKey(sorted);
    source = &sorted;
  }
  const TableData& t = *source;
  const std::size_t count = t.RecordCount();
  // Checked before anything is built, because BuildTableHeader asserts this limit and the block
  // links have only 16 bits.
  if (count > TableRecordCapacity(t.recordSize)) return kEngineTableFull;
  const std::size_t perBlock = layout.recordsPerBlock;
  const std::size_t blocks = (count + perBlock - 1) / perBlock;

  try {
    out.assign(layout.headerSize + blocks * layout.blockSize, 0);
  } catch (const std::bad_alloc&) {
    return kEngineOutOfMemory;
  }
  BuildTableHeader(t, tableName, layout, count, out.data());
  // Every block but the last is full: 45 records at 20 to a block are written as 20, 20 and 5.
  for (std::size_t b = 0; b < blocks; ++b) {
    const std::size_t firstRecord = b * perBlock;
    BuildTableBlock(layout, t.recordSize, b, b + 1 == blocks, t.Record(firstRecord),
                    std::min(perBlock, count - firstRecord),
                    out.data() + layout.headerSize + b * layout.blockSize);
  }
  return kEngineOk;
}

namespace {

EngineResult WriteTable(const std::string& path, const TableData& t, bool replace,
                        FileStatus* written) {
  assert(!path.empty());
  std::vector<std::uint8_t> bytes;
  // The bytes are complete before the path is touched, so a table that cannot be encoded leaves an
  // existing file as it was.
  const EngineResult r = BuildTableBytes(t, LastPathPart(path), bytes);
  if (r != kEngineOk) return r;
  return WriteFileAtomically(path, bytes, replace, written);
}

}  // namespace

EngineResult WriteTableFile(const std::string& path, const TableData& t, FileStatus* written) {
  return WriteTable(path, t, true, written);
}

EngineResult CreateTableFile(const std::string& path, const TableData& t, FileStatus* written) {
  return WriteTable(path, t, false, written);
}

// Values.

bool IsBlankValue(const std::uint8_t* p, std::size_t width) {
  assert(p != nullptr || width == 0);
  for (std::size_t i = 0; i < width; ++i)
    if (p[i] != 0) return false;
  return true;
}

void EncodeBlank(std::uint8_t* p, std::size_t width) {
  assert(p != nullptr || width == 0);
  std::memset(p, 0, width);
}

// A text that fills the field has no terminator, so the width ends it. The view points into the
// record and is valid only as long as those bytes are.
std::string_view DecodeAlpha(const std::uint8_t* p, std::size_t width) {
  assert(p != nullptr || width == 0);
  const void* nul = std::memchr(p, 0, width);
  const std::size_t n = nul ? static_cast<const std::uint8_t*>(nul) - p : width;
  return std::string_view(reinterpret_cast<const char*>(p), n);
}

// Stops at an embedded zero, where DecodeAlpha would stop too, and cuts a text longer than the
// field. Zero padding gives equal texts equal bytes, which key comparison needs.
void EncodeAlpha(std::uint8_t* p, std::size_t width, std::string_view value) {
  assert(p != nullptr || width == 0);
  const auto nul = value.find('\0');
  if (nul != std::string_view::npos) value = value.substr(0, nul);
  const std::size_t n = std::min(value.size(), width);
  std::memcpy(p, value.data(), n);
  std::memset(p + n, 0, width - n);
}

// Two zero bytes are a blank: the result is false and value is left alone. Flipping the top bit
// restores the sign, so 80 05 is 5 and 7F FF is -1.
bool DecodeShort(const std::uint8_t* p, std::int16_t& value) {
  if (p[0] == 0 && p[1] == 0) return false;
  value = static_cast<std::int16_t>(static_cast<std::uint16_t>((p[0] << 8 | p[1]) ^ 0x8000));
  return true;
}

// The flipped top bit puts negative numbers below positive ones in byte order. The lowest value,
// -32768, becomes 00 00 and so reads back as blank.
void EncodeShort(std::uint8_t* p, std::int16_t value) {
  const auto v = static_cast<std::uint16_t>(static_cast<std::uint16_t>(value) ^ 0x8000u);
  p[0] = static_cast<std::uint8_t>(v >> 8);
  p[1] = static_cast<std::uint8_t>(v);
}

bool DecodeLong(const std::uint8_t* p, std::int32_t& value) {
  if (IsBlankValue(p, 4)) return false;
  const std::uint32_t v =
      (static_cast<std::uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]) ^ 0x80000000u;
  value = static_cast<std::int32_t>(v);
  return true;
}

// Same scheme as EncodeShort over four bytes: 256 is stored as 80 00 01 00, and the lowest value
// coincides with blank.
void EncodeLong(std::uint8_t* p, std::int32_t value) {
  const std::uint32_t v = static_cast<std::uint32_t>(value) ^ 0x80000000u;
  p[0] = static_cast<std::uint8_t>(v >> 24);
  p[1] = static_cast<std::uint8_t>(v >> 16);
  p[2] = static_cast<std::uint8_t>(v >> 8);
  p[3] = static_cast<std::uint8_t>(v);
}

bool DecodeDouble(const std::uint8_t* p, double& value) {
  if (IsBlankValue(p, 8)) return false;
  std::uint64_t v = Be64(p);
  constexpr std::uint64_t kSign = std::uint64_t{1} << 63;
  // A set top bit marks a number stored with only its sign flipped; otherwise all bits were
  // inverted.
  v = (v & kSign) ? v ^ kSign : ~v;
  std::memcpy(&value, &v, sizeof value);
  return true;
}

void EncodeDouble(std::uint8_t* p, double value) {
  std::uint64_t v;
  std::memcpy(&v, &value, sizeof v);
  constexpr std::uint64_t kSign = std::uint64_t{1} << 63;
  // Negative numbers are inverted whole so that a larger magnitude sorts lower. 1.0 starts with BF
  // F0 and -1.0 with 40 0F, so -1.0 comes first in byte order.
  v = (v & kSign) ? ~v : v ^ kSign;
  PutBe64(p, v);
}

// Zero is blank, so false needs a byte of its own: 0x80 is false and 0x81 is true.
bool DecodeLogical(const std::uint8_t* p, bool& value) {
  if (p[0] == 0) return false;
  value = (p[0] & 0x7F) != 0;
  return true;
}

void EncodeLogical(std::uint8_t* p, bool value) {
  p[0] = value ? 0x81 : 0x80;
}

// Day counts after the civil-from-days method of H. Hinnant, shifted so that 1 January 0001
// is day 1.
std::int32_t DateToDays(int year, int month, int day) {
  // Years are counted from March, which puts the leap day at the end; January and February belong
  // to the year before.
  const std::int64_t y = static_cast<std::int64_t>(year) - (month <= 2 ? 1 : 0);
  // Rounds down for negative years too, so that yoe stays between 0 and 399.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t mp = (month + 9) % 12;
  // The fraction gives the days before each month counted from March: 0 for March, 31 for April,
  // 61 for May.
  const std::int64_t doy = (153 * mp + 2) / 5 + day - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const std::int64_t fromEpoch = era * 146097 + doe - 719468;  // days since 1970-01-01
  // For 1 January 0001, y is 0, mp is 10 and doy is 306, so fromEpoch is -719162 and the result is
  // 1.
  return static_cast<std::int32_t>(fromEpoch + 719163);
}

// Reverses DateToDays: day 1 gives z = 306, mp = 10 and so 1 January of year 1.
void DaysToDate(std::int32_t days, int& year, int& month, int& day) {
  const std::int64_t z = static_cast<std::int64_t>(days) - 719163 + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  // Takes out the leap days before dividing by 365. On the last day of a 400-year cycle, doe is
  // 146096 and the sum is 145999, giving year 399; without the final term it would be 146000 and
  // give 400.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(era * 400 + yoe + (month <= 2 ? 1 : 0));
}
