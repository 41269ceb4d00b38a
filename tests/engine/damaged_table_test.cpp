// Damaged and unusual table files: each sign of damage gives its own result, never a crash.
#include <gtest/gtest.h>

#include <functional>

#include "engine/table_file.h"
#include "engine/table_reader.h"
#include "engine/table_source.h"
#include "engine_test_support.h"

using namespace enginetest;

namespace {

constexpr std::size_t kBlock = 2048;
constexpr std::size_t kHeader = 2048;

// A keyed table of 25 records of 202 bytes: 10 to a block, so three blocks chained 1, 2, 3.
std::vector<std::uint8_t> ThreeBlockTable(int keyFields = 1) {
  std::vector<std::vector<std::string>> rows;
  for (int i = 0; i < 25; ++i) rows.push_back({"K" + std::to_string(100 + i), std::to_string(i)});
  TableData t = MakeTable({{"Key", "A200"}, {"N", "S"}}, keyFields, rows);
  std::vector<std::uint8_t> bytes;
  EXPECT_EQ(BuildTableBytes(t, "T.DB", bytes), kEngineOk);
  EXPECT_EQ(bytes.size(), kHeader + 3 * kBlock);
  return bytes;
}

std::size_t BlockAt(int n) {
  return kHeader + static_cast<std::size_t>(n - 1) * kBlock;
}

std::size_t FieldNamesAt(const std::vector<std::uint8_t>& b) {
  const std::size_t n = Le16(b, 0x21);
  return 0x78 + 2 * n + 4 + 4 * n + 79;
}

struct DamageCase {
  const char* what;
  std::function<void(std::vector<std::uint8_t>&)> damage;
  EngineResult expected;
};

TEST(TableDamage, EachSignOfDamageHasItsOwnResult) {
  const DamageCase cases[] = {
      {"header cut at 40 bytes", [](auto& b) { b.resize(40); }, kEngineHeaderTruncated},
      {"header cut at 1000 bytes", [](auto& b) { b.resize(1000); }, kEngineHeaderTruncated},
      {"empty file", [](auto& b) { b.clear(); }, kEngineHeaderTruncated},
      {"a primary index file", [](auto& b) { b[0x04] = 1; }, kEngineNotATable},
      {"version 2", [](auto& b) { b[0x39] = 2; }, kEngineBadVersion},
      {"version 13", [](auto& b) { b[0x39] = 13; }, kEngineBadVersion},
      {"header smaller than its descriptors", [](auto& b) { PutLe16(b, 0x02, 0x40); },
       kEngineBadHeader},
      {"header larger than the file", [](auto& b) { PutLe16(b, 0x02, 0xF000); },
       kEngineHeaderTruncated},
      {"block size 0", [](auto& b) { b[0x05] = 0; }, kEngineBadHeader},
      {"block size 33 KiB", [](auto& b) { b[0x05] = 33; }, kEngineBadHeader},
      {"password protected", [](auto& b) { PutLe32(b, 0x25, 0x12345678); }, kEngineEncrypted},
      {"no fields", [](auto& b) { PutLe16(b, 0x21, 0); }, kEngineBadFieldCount},
      {"300 fields", [](auto& b) { PutLe16(b, 0x21, 300); }, kEngineBadFieldCount},
      {"more key fields than fields", [](auto& b) { PutLe16(b, 0x23, 3); }, kEngineBadFieldCount},
      {"keyed without key fields", [](auto& b) { PutLe16(b, 0x23, 0); }, kEngineBadFieldCount},
      {"unknown field type", [](auto& b) { b[0x78] = 0x07; }, kEngineUnknownFieldType},
      {"alpha field of size 0", [](auto& b) { b[0x79] = 0; }, kEngineBadFieldSize},
      {"short field of size 4", [](auto& b) { b[0x7B] = 4; }, kEngineBadFieldSize},
      {"sizes do not add up to the record size", [](auto& b) { PutLe16(b, 0x00, 203); },
       kEngineFieldSizesMismatch},
      {"field names without NUL",
       [](auto& b) {
         for (std::size_t i = FieldNamesAt(b); i < kHeader; ++i) b[i] = 'x';
       },
       kEngineBadFieldNames},
      {"first block past the end", [](auto& b) { PutLe16(b, 0x0E, 9); }, kEngineBlockPastEnd},
      {"next block past the end", [](auto& b) { PutLe16(b, BlockAt(1), 200); },
       kEngineBlockPastEnd},
      {"file cut inside the last block", [](auto& b) { b.resize(b.size() - 100); },
       kEngineBlockPastEnd},
      {"chain loops back to the first block", [](auto& b) { PutLe16(b, BlockAt(3), 1); },
       kEngineBlockChainLoop},
      {"block chained to itself", [](auto& b) { PutLe16(b, BlockAt(2), 2); },
       kEngineBlockChainLoop},
      {"records past the end of the block", [](auto& b) { PutLe16(b, BlockAt(1) + 4, 2020); },
       kEngineBadBlockOffset},
      {"last record offset not a whole record", [](auto& b) { PutLe16(b, BlockAt(2) + 4, 5); },
       kEngineBadBlockOffset},
      {"more records claimed than stored", [](auto& b) { PutLe32(b, 0x06, 26); },
       kEngineRecordCountMismatch},
      {"fewer records claimed than stored", [](auto& b) { PutLe32(b, 0x06, 24); },
       kEngineRecordCountMismatch},
      {"absurd record count", [](auto& b) { PutLe32(b, 0x06, 0xFFFFFFFF); },
       kEngineRecordCountMismatch},
      {"records claimed, no first block", [](auto& b) { PutLe16(b, 0x0E, 0); },
       kEngineRecordCountMismatch},
  };
  const auto good = ThreeBlockTable();
  TableData t;
  ASSERT_EQ(ParseTableBytes(good.data(), good.size(), t), kEngineOk);
  ASSERT_EQ(t.RecordCount(), 25u);
  for (const DamageCase& c : cases) {
    auto bytes = good;
    c.damage(bytes);
    TableData out;
    out.fields.resize(3);  // whatever was there goes
    EXPECT_EQ(ParseTableBytes(bytes.data(), bytes.size(), out), c.expected) << c.what;
    EXPECT_TRUE(out.fields.empty() && out.records.empty()) << c.what;
    EXPECT_EQ(ReadByBlocks(bytes, out), c.expected) << c.what << ", read by blocks";
  }
}

TEST(TableDamage, RecordLargerThanABlock) {
  TableData t = MakeTable({{"A", "A255"}, {"B", "A255"}, {"C", "A255"}, {"D", "A255"}}, 0,
                          {{"a", "b", "c", "d"}});
  std::vector<std::uint8_t> bytes;
  ASSERT_EQ(BuildTableBytes(t, "T.DB", bytes), kEngineOk);
  bytes[0x05] = 1;  // 1 KiB blocks cannot hold a record of 1020 bytes and the block header
  EXPECT_EQ(ParseTableBytes(bytes.data(), bytes.size(), t), kEngineBadHeader);
}

class TableDamageThroughEngine : public EngineDirTest {};

TEST_F(TableDamageThroughEngine, OpenGivesTheReadersResult) {
  auto bytes = ThreeBlockTable();
  PutLe16(bytes, BlockAt(3), 1);
  WriteBytes("BROKEN.DB", bytes);
  bool exists = false;
  ASSERT_EQ(EngineTableExists("Broken", exists), kEngineOk);
  EXPECT_TRUE(exists);
  // Written a moment ago, the file may still be being written: the damage counts only after
  // the file has been read again after each of the pauses, about a second in all.
  CountedPauses clock;
  TableHandle h = 0;
  EXPECT_EQ(EngineOpenTable("Broken", h, 0, false), kEngineBlockChainLoop);
  EXPECT_EQ(clock.pauses.size(), 7u);
  EXPECT_EQ(clock.Total(), std::chrono::milliseconds(1000));
  EXPECT_LE(EngineErrorText(kEngineBlockChainLoop).size(), 60u);
}

// Damage in a file that has been still for longer than a moment is damage at once: no pause.
TEST_F(TableDamageThroughEngine, DamageInAStillFileIsToldWithoutAPause) {
  auto bytes = ThreeBlockTable();
  PutLe16(bytes, BlockAt(3), 1);
  WriteBytes("BROKEN.DB", bytes);
  CountedPauses clock(NowAsFileTime() + 60'000'000'000);
  TableHandle h = 0;
  EXPECT_EQ(EngineOpenTable("Broken", h, 0, false), kEngineBlockChainLoop);
  EXPECT_TRUE(clock.pauses.empty());
}

// Every failure names the table file it concerns, whichever operation meets it: a damaged
// block found where a searched record is fetched, a field of another type, a key that is
// there already, a table that is missing; and none when the operation named no open table.
TEST_F(TableDamageThroughEngine, EveryFailureNamesItsTableFile) {
  auto large = BytesOf(ClassTable(850));
  PutLe16(large, BlockAt(100), 50);  // back to an earlier block: a loop
  WriteBytes("attend.db", large);
  WriteBytes("CLASS.DB", ThreeBlockTable());
  TableHandle attend = 0, cls = 0;
  RecordHandle attendRecord = 0, clsRecord = 0;
  ASSERT_EQ(EngineOpenTable("Attend", attend, 0, false), kEngineOk);
  ASSERT_EQ(EngineOpenRecordBuffer(attend, attendRecord), kEngineOk);
  ASSERT_EQ(EngineOpenTable("Class", cls, 0, false), kEngineOk);
  ASSERT_EQ(EngineOpenRecordBuffer(cls, clsRecord), kEngineOk);
  std::int16_t number = 0;
  LongText text;
  TableHandle none = 0;
  struct Case {
    const char* what;
    std::function<EngineResult()> run;
    EngineResult expected;
    const char* file;
  };
  const Case cases[] = {
      {"a record behind the damage",
       [&] {
         EXPECT_EQ(EnginePutText(attendRecord, 1, "C10286"), kEngineOk);
         EXPECT_EQ(EngineSearchKey(attend, attendRecord, 1, 0), kEngineOk);
         return EngineGetRecord(attend, attendRecord);
       },
       kEngineBlockChainLoop, "attend.db"},
      {"no current record", [&] { return EngineGetRecord(cls, clsRecord); }, kEngineNoCurrentRecord,
       "CLASS.DB"},
      {"a field of another type", [&] { return EngineGetShort(clsRecord, 1, number); },
       kEngineWrongFieldType, "CLASS.DB"},
      {"the same failure on the other table again",
       [&] { return EngineGetRecord(attend, attendRecord); }, kEngineBlockChainLoop, "attend.db"},
      {"a field past the last", [&] { return EngineGetText(clsRecord, 9, text); },
       kEngineFieldOutOfRange, "CLASS.DB"},
      {"a key that is there",
       [&] {
         EXPECT_EQ(EnginePutText(clsRecord, 1, "K100"), kEngineOk);
         return EngineAppendRecord(cls, clsRecord);
       },
       kEngineKeyViolation, "CLASS.DB"},
      {"a missing table", [&] { return EngineOpenTable("Grades", none, 0, false); },
       kEngineTableNotFound, "GRADES.DB"},
      {"a handle of no table", [&] { return EngineGetRecord(9, clsRecord); }, kEngineBadTableHandle,
       ""},
      {"a buffer handle of none", [&] { return EngineGetText(30, 1, text); },
       kEngineBadRecordHandle, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.run(), c.expected) << c.what;
    EXPECT_EQ(EngineFailedTableFile(), c.file) << c.what;
  }
}

TEST(TableDamage, ChainOutOfKeyOrderStillGivesKeyOrder) {
  auto bytes = ThreeBlockTable();
  // Chain the blocks 1, 3, 2.
  PutLe16(bytes, BlockAt(1), 3);
  PutLe16(bytes, BlockAt(3), 2);
  PutLe16(bytes, BlockAt(2), 0);
  TableData t, byBlocks;
  ASSERT_EQ(ParseTableBytes(bytes.data(), bytes.size(), t), kEngineOk);
  ASSERT_EQ(ReadByBlocks(bytes, byBlocks), kEngineOk);
  EXPECT_EQ(byBlocks.records, t.records);
  const auto keys = AlphaColumn(t, 0);
  ASSERT_EQ(keys.size(), 25u);
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
  EXPECT_EQ(keys.front(), "K100");
  EXPECT_EQ(keys.back(), "K124");

  // The same chain in an unkeyed table keeps the chain's order.
  auto unkeyed = ThreeBlockTable(0);
  PutLe16(unkeyed, BlockAt(1), 3);
  PutLe16(unkeyed, BlockAt(3), 2);
  PutLe16(unkeyed, BlockAt(2), 0);
  ASSERT_EQ(ParseTableBytes(unkeyed.data(), unkeyed.size(), t), kEngineOk);
  ASSERT_EQ(ReadByBlocks(unkeyed, byBlocks), kEngineOk);
  EXPECT_EQ(byBlocks.records, t.records);
  const auto inChain = AlphaColumn(t, 0);
  EXPECT_EQ(inChain[9], "K109");
  EXPECT_EQ(inChain[10], "K120");  // block 3 came second
  EXPECT_EQ(inChain[15], "K110");
}

// Written unkeyed (so left in the rows' order), then marked keyed on the first field.
std::vector<std::uint8_t> MarkedKeyed(const std::vector<std::vector<std::string>>& rows) {
  TableData t = MakeTable({{"Key", "A4"}, {"What", "A8"}}, 0, rows);
  std::vector<std::uint8_t> bytes;
  EXPECT_EQ(BuildTableBytes(t, "T.DB", bytes), kEngineOk);
  bytes[0x04] = 0;
  PutLe16(bytes, 0x23, 1);
  return bytes;
}

TEST(TableDamage, RecordsOutOfOrderAreSorted) {
  const auto bytes = MarkedKeyed({{"B", "1"}, {"A", "second"}, {"C", "2"}, {"AA", "third"}});
  TableData t;
  ASSERT_EQ(ParseTableBytes(bytes.data(), bytes.size(), t), kEngineOk);
  TableData byBlocks;
  ASSERT_EQ(ReadByBlocks(bytes, byBlocks), kEngineOk);
  EXPECT_EQ(byBlocks.records, t.records);
  EXPECT_EQ(AlphaColumn(t, 0), (std::vector<std::string>{"A", "AA", "B", "C"}));
  EXPECT_EQ(AlphaColumn(t, 1), (std::vector<std::string>{"second", "third", "1", "2"}));
}

// A keyed table holds one record for each key: two of one key, in order or not, next to each
// other or blocks apart, are damage for both readers (a search could find one of them only).
TEST(TableDamage, RepeatedKeysAreDamage) {
  const std::vector<std::vector<std::vector<std::string>>> tables = {
      {{"A", "1"}, {"A", "2"}, {"B", "3"}},
      {{"B", "1"}, {"A", "2"}, {"C", "3"}, {"A", "4"}},
      {{"A", "1"}, {"B", "2"}, {"C", "3"}, {"C", "4"}},
  };
  for (const auto& rows : tables) {
    const auto bytes = MarkedKeyed(rows);
    TableData t;
    EXPECT_EQ(ParseTableBytes(bytes.data(), bytes.size(), t), kEngineRepeatedKey);
    EXPECT_EQ(ReadByBlocks(bytes, t), kEngineRepeatedKey);
  }
  // Blocks apart: the key field made shorter than the key, so that keys repeat in every block
  // and across blocks.
  auto bytes = ThreeBlockTable();
  bytes[0x79] = 1;     // Key: A1, so every key is "K"
  bytes[0x7A] = 0x01;  // N: A201, so that the record keeps its size
  bytes[0x7B] = 201;
  TableData t;
  EXPECT_EQ(ParseTableBytes(bytes.data(), bytes.size(), t), kEngineRepeatedKey);
  EXPECT_EQ(ReadByBlocks(bytes, t), kEngineRepeatedKey);
  EXPECT_LE(EngineErrorText(kEngineRepeatedKey).size(), 60u);
}

TEST(TableDamage, EmptyBlocksInTheChainHoldNoRecords) {
  auto bytes = ThreeBlockTable();
  PutLe16(bytes, BlockAt(2) + 4, 0xFFFF - 201);  // -202: the block is empty
  PutLe32(bytes, 0x06, 15);
  TableData t;
  ASSERT_EQ(ParseTableBytes(bytes.data(), bytes.size(), t), kEngineOk);
  EXPECT_EQ(t.RecordCount(), 15u);
}

// Damage to a large table in what the probed reader (the read path of open tables) relies on:
// a block's links and record count, the first block, the number of key fields, blocks in key
// order. Each search, the records of each class and a whole pass, on a reader of their own,
// give what the undamaged table gives or the whole-file parser's result on the damaged file
// (for records out of key order, which the parser sorts, the end of a pass that would leave
// records out), never another answer; and the reads that meet damage the parser finds give
// its result.
TEST(TableDamage, ProbedReadsOfDamagedBlocksNeverGiveAWrongAnswer) {
  constexpr std::size_t kRecord = 203;  // of ClassTable: 10 records to a block
  auto swapRecords = [](std::vector<std::uint8_t>& b, std::size_t x, std::size_t y) {
    std::swap_ranges(b.begin() + static_cast<long>(BlockAt(static_cast<int>(x)) + 6),
                     b.begin() + static_cast<long>(BlockAt(static_cast<int>(x + 1))),
                     b.begin() + static_cast<long>(BlockAt(static_cast<int>(y)) + 6));
  };
  auto lessRecords = [](std::vector<std::uint8_t>& b, std::size_t block, int fewer) {
    PutLe16(b, BlockAt(static_cast<int>(block)) + 4,
            Le16(b, BlockAt(static_cast<int>(block)) + 4) - fewer * kRecord);
  };
  struct Case {
    const char* what;
    int classes;  // 850: 595 full blocks; 849: the last block holds 3 records
    std::function<void(std::vector<std::uint8_t>&)> damage;
  };
  const Case cases[] = {
      {"a next link skips a block", 850, [](auto& b) { PutLe16(b, BlockAt(100), 102); }},
      {"a next link skips a block, the block after links back over it", 850,
       [](auto& b) {
         PutLe16(b, BlockAt(100), 102);
         PutLe16(b, BlockAt(102) + 2, 100);
       }},
      {"a next link ends the chain early", 850, [](auto& b) { PutLe16(b, BlockAt(100), 0); }},
      {"a next link back to an earlier block", 850, [](auto& b) { PutLe16(b, BlockAt(100), 50); }},
      {"a block holds one record fewer", 850, [&](auto& b) { lessRecords(b, 100, 1); }},
      {"a block holds one record fewer, the last block short", 849,
       [&](auto& b) { lessRecords(b, 100, 1); }},
      {"the last block holds two records fewer", 850, [&](auto& b) { lessRecords(b, 595, 2); }},
      {"the short last block holds one record more", 849,
       [&](auto& b) { lessRecords(b, 595, -1); }},
      {"the header names the second block first", 850, [](auto& b) { PutLe16(b, 0x0E, 2); }},
      {"one key field fewer, so keys repeat", 850, [](auto& b) { PutLe16(b, 0x23, 1); }},
      {"the records of two blocks swapped, links kept", 850,
       [&](auto& b) { swapRecords(b, 100, 101); }},
      {"the records of a block swapped with a far one's, links kept", 850,
       [&](auto& b) { swapRecords(b, 100, 400); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TableData good = ClassTable(c.classes);
    auto bytes = BytesOf(good);
    c.damage(bytes);
    TableData parsed, layout;
    TableGeometry g;
    const EngineResult parser = ParseTableBytes(bytes.data(), bytes.size(), parsed);
    const EngineResult damaged = parser == kEngineOk ? kEngineKeysOutOfOrder : parser;
    ASSERT_EQ(ParseTableHeader(bytes.data(), bytes.size(), layout, g), kEngineOk);
    const std::size_t keyBytes = KeyPrefixBytes(layout, layout.keyFieldCount);
    int reported = 0;
    auto judge = [&](EngineResult r, bool right, std::size_t i) {
      if (r == kEngineOk) {
        EXPECT_TRUE(right) << "a wrong answer for record " << i;
      } else {
        EXPECT_EQ(r, damaged) << i;
        ++reported;
      }
    };
    const auto source = MemorySource(bytes);
    auto probed = [&] {
      std::shared_ptr<TableReader> reader;
      EXPECT_EQ(TableReader::Open(source, reader, 0), kEngineOk);
      EXPECT_TRUE(reader->Probing());
      return reader;
    };
    const std::size_t count = good.RecordCount();
    std::vector<std::size_t> records;
    for (std::size_t i = 0; i < 20; ++i) records.push_back(i);
    for (std::size_t i = 980; i < 1030; ++i) records.push_back(i);
    for (std::size_t i = count - 20; i < count; ++i) records.push_back(i);
    for (const std::size_t i : records) {
      // The record by its whole key.
      const std::uint8_t* key = good.Record(i);
      const std::size_t want = LowerBoundOfKey(good.records.data(), count, kRecord, key, keyBytes);
      auto reader = probed();
      RecordPlace at;
      bool found = false;
      const std::uint8_t* rec = nullptr;
      std::shared_ptr<const void> keep;
      EngineResult r = reader->LowerBound(key, keyBytes, at, found);
      if (r == kEngineOk && found) r = reader->Record(at, rec, keep);
      judge(r, r == kEngineOk && found && std::memcmp(rec, good.Record(want), kRecord) == 0, i);
      // Its class, from the search on the class to the first record of another.
      reader = probed();
      std::vector<std::uint8_t> got;
      r = reader->LowerBound(key, 12, at, found);
      while (r == kEngineOk && found) {
        r = reader->Record(at, rec, keep);
        if (r != kEngineOk || std::memcmp(rec, key, 12) != 0) break;
        got.insert(got.end(), rec, rec + kRecord);
        r = reader->Next(at, found);
      }
      const std::size_t first = i - i % 7;
      judge(r, got == std::vector<std::uint8_t>(good.Record(first), good.Record(first + 7)), i);
    }
    auto reader = probed();
    std::vector<std::uint8_t> all;
    RecordPlace at;
    bool found = false;
    EngineResult r = reader->First(at, found);
    for (; r == kEngineOk && found; r = reader->Next(at, found)) {
      const std::uint8_t* rec = nullptr;
      std::shared_ptr<const void> keep;
      r = reader->Record(at, rec, keep);
      if (r != kEngineOk) break;
      all.insert(all.end(), rec, rec + kRecord);
      ASSERT_LE(all.size(), good.records.size() + kRecord);
    }
    judge(r, all == good.records, count);
    EXPECT_TRUE(reported > 0 || parser == kEngineOk);
  }
}

// Every byte of the parts the reader interprets in file, spoiled in a few ways, and every
// length the file could be cut to: a result each time, and (under the sanitizers) no bad access.
void ExpectEverySpoiledByteAndCutGivesAResult(const std::vector<std::uint8_t>& file) {
  ASSERT_GE(file.size(), kHeader);
  std::vector<std::size_t> positions;
  for (std::size_t i = 0; i < 0x300; ++i) positions.push_back(i);
  for (std::size_t b = kHeader; b + 6 <= file.size(); b += kBlock)
    for (std::size_t i = 0; i < 6; ++i) positions.push_back(b + i);
  for (std::size_t pos : positions) {
    for (int spoil : {0x00, 0xFF, 0x7F, file[pos] ^ 0x01, file[pos] + 1}) {
      auto bytes = file;
      bytes[pos] = static_cast<std::uint8_t>(spoil);
      TableData t, byBlocks;
      const EngineResult r = ParseTableBytes(bytes.data(), bytes.size(), t);
      if (r == kEngineOk) {
        ASSERT_EQ(t.records.size(), t.RecordCount() * t.recordSize);
        ASSERT_LE(t.records.size(), bytes.size());
      }
      ASSERT_EQ(ReadByBlocks(bytes, byBlocks), r) << pos;
      ASSERT_EQ(byBlocks.records, t.records) << pos;
    }
  }
  for (std::size_t n = 0; n < file.size(); n += 7) {
    TableData t;
    EXPECT_NE(ParseTableBytes(file.data(), n, t), kEngineOk) << n;
    const std::vector<std::uint8_t> cut(file.begin(), file.begin() + static_cast<long>(n));
    EXPECT_NE(ReadByBlocks(cut, t), kEngineOk) << n;
  }
}

// Tables of the samples' shapes (format 4.x and 7, every field type, keyed and unkeyed, no
// records) and one of three blocks.
TEST(TableDamage, NoSpoiledByteOrCutCrashesTheReader) {
  const std::pair<const char*, std::vector<std::uint8_t>> files[] = {
      {"country", BytesOf(CountryTable())},
      {"types", BytesOf(TypesTable())},
      {"empty", BytesOf(EmptyTable())},
      {"three blocks", ThreeBlockTable()}};
  for (const auto& [what, file] : files) {
    SCOPED_TRACE(what);
    ExpectEverySpoiledByteAndCutGivesAResult(file);
  }
}

// The same over the files other software wrote, whose headers hold what this writer never
// puts there.
TEST(TableDamage, NoSpoiledByteOrCutOfASampleCrashesTheReader) {
  SR_REQUIRE_SAMPLE_TABLES("COUNTRY.DB", "TYPES.DB", "EMPTY.DB");
  for (const char* name : {"COUNTRY.DB", "TYPES.DB", "EMPTY.DB"}) {
    SCOPED_TRACE(name);
    ExpectEverySpoiledByteAndCutGivesAResult(ReadBytes(SamplePath(name)));
  }
}

// The probed reader over the same spoiled files: a whole pass (which reads every block of the
// chain) gives the whole-file parser's result, and on a table it accepts the same records; a
// key search gives the parser's answer or its damage result. Never a crash, a hang (the pass
// is bounded) or a bad access.
TEST(TableDamage, ProbedReadsOfSpoiledFilesGiveTheParsersResult) {
  const auto file = ThreeBlockTable();
  std::vector<std::size_t> positions = {0x06, 0x07, 0x0A, 0x0C, 0x0E, 0x10};
  for (std::size_t b = kHeader; b + 6 <= file.size(); b += kBlock)
    for (std::size_t i = 0; i < 6; ++i) positions.push_back(b + i);
  for (std::size_t pos : positions) {
    for (int spoil : {0x00, 0xFF, 0x01, 0x02, 0x03, file[pos] ^ 0x01, file[pos] + 1}) {
      auto bytes = file;
      bytes[pos] = static_cast<std::uint8_t>(spoil);
      TableData whole;
      const EngineResult expected = ParseTableBytes(bytes.data(), bytes.size(), whole);
      for (int search = 0; search <= 25; ++search) {
        std::shared_ptr<TableReader> reader;
        const EngineResult opened = TableReader::Open(MemorySource(bytes), reader, 0);
        if (opened != kEngineOk) {
          ASSERT_EQ(opened, expected) << pos;
          break;
        }
        if (search < 25) {
          // One search first, on a cold reader, then the whole pass.
          std::vector<std::uint8_t> key(200, 0);
          const std::string k = "K" + std::to_string(100 + search);
          std::memcpy(key.data(), k.data(), k.size());
          RecordPlace at;
          bool found = false;
          const EngineResult r = reader->LowerBound(key.data(), key.size(), at, found);
          const std::uint8_t* rec = nullptr;
          std::shared_ptr<const void> keep;
          const EngineResult got = r == kEngineOk && found ? reader->Record(at, rec, keep) : r;
          if (expected != kEngineOk) {
            ASSERT_TRUE(got == kEngineOk || got == expected) << pos << " " << search;
          } else {
            ASSERT_EQ(got, kEngineOk) << pos;
            const std::size_t i = LowerBoundOfKey(whole.records.data(), whole.RecordCount(),
                                                  whole.recordSize, key.data(), key.size());
            ASSERT_EQ(found, i < whole.RecordCount()) << pos;
            if (found) {
              ASSERT_EQ(std::memcmp(rec, whole.Record(i), whole.recordSize), 0) << pos;
            }
          }
        }
        std::vector<std::uint8_t> records;
        RecordPlace at;
        bool found = false;
        EngineResult r = reader->First(at, found);
        for (std::size_t steps = 0; r == kEngineOk && found; r = reader->Next(at, found)) {
          ASSERT_LE(++steps, 100u) << pos;
          const std::uint8_t* rec = nullptr;
          std::shared_ptr<const void> keep;
          r = reader->Record(at, rec, keep);
          if (r != kEngineOk) break;
          records.insert(records.end(), rec, rec + whole.recordSize);
        }
        ASSERT_EQ(r, expected) << pos << " " << spoil;
        if (expected == kEngineOk) {
          ASSERT_EQ(records, whole.records) << pos;
        }
      }
    }
  }
}

}  // namespace
