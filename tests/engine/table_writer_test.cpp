// The table written record by record: the same file as the whole-table writer's, put in place
// only when whole, and nothing left behind when it fails.
#include "engine/table_writer.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine_test_support.h"
#include "tests/support/test_system.h"

using namespace enginetest;

namespace {

class StreamedTable : public EngineDirTest {};

// Records of a Student-like layout (10 to a block), in key order.
TableData Students(std::size_t count, int version, int keyFields) {
  std::vector<std::vector<std::string>> rows;
  for (std::size_t i = 0; i < count; ++i) {
    char id[32];
    std::snprintf(id, sizeof id, "S%06zu", i);
    rows.push_back({id, "Name " + std::to_string(i * 7), std::string(i % 31, 'a')});
  }
  TableData t =
      MakeTable({{"Student ID", "A9"}, {"Name", "A30"}, {"Address", "A155"}}, keyFields, rows);
  t.versionByte = version;
  t.codePage = 866;
  return t;
}

EngineResult WriteStreamed(const std::string& path, const TableData& t, bool replace) {
  TableWriter writer;
  EngineResult r = writer.Begin(path, t, replace);
  for (std::size_t i = 0; r == kEngineOk && i < t.RecordCount(); ++i)
    r = writer.Append(t.Record(i));
  if (r != kEngineOk) return r;
  EXPECT_EQ(writer.RecordCount(), t.RecordCount());
  return writer.Commit();
}

// Every count that ends a block or a write of several blocks, and those just past it.
TEST_F(StreamedTable, WritesTheBytesOfTheWholeTableWriter) {
  const std::size_t perBlock = 10;  // (2048 - 6) / 194
  const std::size_t perWrite = 32 * perBlock;
  std::filesystem::create_directory("whole");
  std::filesystem::create_directory("stream");
  for (const int version : {9, 12, 4}) {
    for (const int keys : {0, 1}) {
      for (const std::size_t count : {std::size_t{0}, std::size_t{1}, perBlock, perBlock + 1,
                                      perWrite - 1, perWrite, perWrite + 1, 3 * perWrite + 7}) {
        const TableData t = Students(count, version, keys);
        ASSERT_EQ(t.recordSize, 194);
        ASSERT_EQ(WriteTableFile("whole/T.DB", t), kEngineOk);
        ASSERT_EQ(WriteStreamed("stream/T.DB", t, false), kEngineOk) << count;
        EXPECT_EQ(ReadBytes("stream/T.DB"), ReadBytes("whole/T.DB"))
            << "version " << version << ", " << keys << " keys, " << count << " records";
        std::filesystem::remove("whole/T.DB");
        std::filesystem::remove("stream/T.DB");
      }
    }
  }
}

TEST_F(StreamedTable, ReplacesOnlyWhenAskedAndOnlyWhenWhole) {
  const TableData old = Students(5, 9, 1);
  ASSERT_EQ(WriteTableFile("STUDENT.DB", old), kEngineOk);
  const std::vector<std::uint8_t> before = ReadBytes("STUDENT.DB");
  const TableData next = Students(400, 9, 1);

  EXPECT_EQ(WriteStreamed("STUDENT.DB", next, false), kEngineTableExists);
  {
    // Begun and fed, never committed: the old table stays and the new file goes.
    TableWriter writer;
    ASSERT_EQ(writer.Begin("STUDENT.DB", next, true), kEngineOk);
    for (std::size_t i = 0; i < 350; ++i) ASSERT_EQ(writer.Append(next.Record(i)), kEngineOk);
    EXPECT_EQ(FilesIn(".").size(), 2u);  // the table and the new file beside it
  }
  EXPECT_EQ(ReadBytes("STUDENT.DB"), before);
  EXPECT_EQ(FilesIn("."), std::vector<std::string>{"STUDENT.DB"});

  // A record below the one before it is refused, and nothing is written after that.
  {
    TableWriter writer;
    ASSERT_EQ(writer.Begin("STUDENT.DB", next, true), kEngineOk);
    ASSERT_EQ(writer.Append(next.Record(3)), kEngineOk);
    ASSERT_EQ(writer.Append(next.Record(3)), kEngineOk);  // the same key: not below
    EXPECT_EQ(writer.Append(next.Record(2)), kEngineBadArgument);
    EXPECT_EQ(writer.Append(next.Record(4)), kEngineBadArgument);
    EXPECT_EQ(writer.Commit(), kEngineBadArgument);
  }
  EXPECT_EQ(ReadBytes("STUDENT.DB"), before);
  EXPECT_EQ(FilesIn("."), std::vector<std::string>{"STUDENT.DB"});

  ASSERT_EQ(WriteStreamed("STUDENT.DB", next, true), kEngineOk);
  TableData back;
  ASSERT_EQ(ReadTableFile("STUDENT.DB", back), kEngineOk);
  EXPECT_EQ(back.records, next.records);
  EXPECT_EQ(FilesIn("."), std::vector<std::string>{"STUDENT.DB"});
}

// A file system that takes no more bytes: the old table stays, the new file goes.
TEST_F(StreamedTable, AFailedWriteLeavesTheOldTable) {
  if (!testsystem::kFileSizeLimits)
    GTEST_SKIP() << "no limit of a file's size makes a write fail on this system";
  const TableData old = Students(5, 9, 1);
  ASSERT_EQ(WriteTableFile("STUDENT.DB", old), kEngineOk);
  const std::vector<std::uint8_t> before = ReadBytes("STUDENT.DB");
  EngineResult r = kEngineOk;
  ASSERT_TRUE(testsystem::WithFileSizeLimit(
      100 * 1024, [&] { r = WriteStreamed("STUDENT.DB", Students(2000, 9, 1), true); }));
  EXPECT_EQ(r, kEngineCannotWrite);
  EXPECT_EQ(ReadBytes("STUDENT.DB"), before);
  EXPECT_EQ(FilesIn("."), std::vector<std::string>{"STUDENT.DB"});
}

// Block numbers are 16-bit: a table holds 65535 blocks of records at most.
TEST(TableCapacity, RecordsOf65535Blocks) {
  const struct {
    std::uint16_t recordSize;
    std::size_t blockSize, capacity;
  } cases[] = {
      {1, 2048, 2042u * 65535}, {194, 2048, 10u * 65535}, {1021, 2048, 2u * 65535},
      {2042, 2048, 65535},      {2043, 4096, 2u * 65535}, {4090, 4096, 65535},
      {4091, 8192, 2u * 65535}, {32762, 32768, 65535},    {0, 2048, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TableBlockSizeFor(c.recordSize), c.blockSize) << c.recordSize;
    EXPECT_EQ(TableRecordCapacity(c.recordSize), c.capacity) << c.recordSize;
  }
}

}  // namespace
