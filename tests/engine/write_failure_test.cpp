// Writes that fail leave the old table as it was and no stray file behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "engine/engine.h"
#include "engine/table_file.h"
#include "engine_test_support.h"

using namespace enginetest;

namespace {

class EngineWriteFailure : public EngineDirTest {
 protected:
  void SetUp() override {
    EngineDirTest::SetUp();
    const std::string_view names[] = {"PType", "PCode01"};
    const std::string_view types[] = {"S", "A2"};
    ASSERT_EQ(EngineCreateTable("Printer", 2, names, types), kEngineOk);
    ASSERT_EQ(EngineOpenTable("Printer", table_, 0, false), kEngineOk);
    ASSERT_EQ(EngineOpenRecordBuffer(table_, record_), kEngineOk);
    ASSERT_EQ(EnginePutShort(record_, 1, 5), kEngineOk);
    ASSERT_EQ(EngineAppendRecord(table_, record_), kEngineOk);
    ASSERT_EQ(EnginePutShort(record_, 1, 6), kEngineOk);
    before_ = ReadBytes("PRINTER.DB");
    ASSERT_EQ(before_.size(), 4096u);
  }

  // The table still holds its one record, on disk and through the open table.
  void ExpectUnchanged(const char* what) {
    EXPECT_EQ(ReadBytes("PRINTER.DB"), before_) << what;
    EXPECT_EQ(FilesIn("."), std::vector<std::string>{"PRINTER.DB"}) << what;
    std::int32_t count = 0;
    ASSERT_EQ(EngineRecordCount(table_, count), kEngineOk);
    EXPECT_EQ(count, 1) << what;
    TableHandle fresh;
    ASSERT_EQ(EngineOpenTable("Printer", fresh, 0, false), kEngineOk);
    ASSERT_EQ(EngineRecordCount(fresh, count), kEngineOk);
    EXPECT_EQ(count, 1) << what;
    EXPECT_EQ(EngineCloseTable(fresh), kEngineOk);
  }

  TableHandle table_ = 0;
  RecordHandle record_ = 0;
  std::vector<std::uint8_t> before_;
};

// Runs f with files limited to `limit` bytes: writes past it fail (EFBIG), whoever we are.
EngineResult WithFileSizeLimit(rlim_t limit, const std::function<EngineResult()>& f) {
  rlimit old;
  EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit low = old;
  low.rlim_cur = limit;
  auto previous = ::signal(SIGXFSZ, SIG_IGN);
  EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &low), 0);
  const EngineResult r = f();
  EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &old), 0);
  ::signal(SIGXFSZ, previous);
  return r;
}

TEST_F(EngineWriteFailure, AFailedWriteLeavesTheOldTable) {
  struct Case {
    const char* what;
    rlim_t limit;
    std::function<EngineResult()> write;
  };
  const Case cases[] = {
      {"append", 3000, [&] { return EngineAppendRecord(table_, record_); }},
      {"empty", 1000, [] { return EngineEmptyTable("Printer"); }},
      {"rewrite with the writer", 3000,
       [] {
         TableData t;
         EXPECT_EQ(ReadTableFile("PRINTER.DB", t), kEngineOk);
         return WriteTableFile("PRINTER.DB", t);
       }},
      {"create another table", 1000,
       [] {
         const std::string_view names[] = {"A"};
         const std::string_view types[] = {"S"};
         return EngineCreateTable("Other", 1, names, types);
       }},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WithFileSizeLimit(c.limit, c.write), kEngineCannotWrite) << c.what;
    ExpectUnchanged(c.what);
  }
  // Without the limit the same append works.
  EXPECT_EQ(EngineAppendRecord(table_, record_), kEngineOk);
}

TEST_F(EngineWriteFailure, AnUnwritableDirectoryLeavesTheOldTable) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the super-user";
  ASSERT_EQ(::chmod(dir_.c_str(), 0555), 0);
  EXPECT_EQ(EngineAppendRecord(table_, record_), kEngineCannotWrite);
  EXPECT_EQ(EngineEmptyTable("Printer"), kEngineCannotWrite);
  ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
  ExpectUnchanged("unwritable directory");
}

TEST_F(EngineWriteFailure, NoDirectoryToWriteIn) {
  TableData t;
  ASSERT_EQ(ReadTableFile("PRINTER.DB", t), kEngineOk);
  EXPECT_EQ(WriteTableFile("missing/PRINTER.DB", t), kEngineCannotWrite);
  ExpectUnchanged("missing directory");
}

TEST_F(EngineWriteFailure, PermissionsOfARewrittenTableCarryOver) {
  ASSERT_EQ(::chmod("PRINTER.DB", 0640), 0);
  ASSERT_EQ(EngineAppendRecord(table_, record_), kEngineOk);
  struct stat st;
  ASSERT_EQ(::stat("PRINTER.DB", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

}  // namespace
