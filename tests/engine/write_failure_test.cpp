// Writes that fail leave the old table as it was and no stray file behind; the files that
// killed writers left are removed by the next write.
#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "base/file_descriptor.h"
#include "base/file_lock.h"
#include "base/file_status.h"
#include "engine/engine.h"
#include "engine/table_file.h"
#include "engine_test_support.h"
#include "tests/support/file_times.h"
#include "tests/support/test_system.h"

using namespace enginetest;

namespace {

// Each test starts from a one-record table written with 5 in its first field, while record_
// already holds 6. A write that got through by mistake would therefore show up in the file's bytes
// as well as in the count.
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
    // The buffer gets another value before the snapshot is taken, so the tests write something
    // other than the 5 given to the first append.
    ASSERT_EQ(EnginePutShort(record_, 1, 6), kEngineOk);
    before_ = ReadBytes("PRINTER.DB");
    // The size matters to the limits used below: the table with its record takes 4096 bytes, so a
    // limit of 3000 stops a write of the whole file partway.
    ASSERT_EQ(before_.size(), 4096u);
  }

  // The table still holds its one record, on disk and through the open table.
  void ExpectUnchanged(const char* what) {
    EXPECT_EQ(ReadBytes("PRINTER.DB"), before_) << what;
    // The list must match exactly, so a temporary file left behind fails here, and so does a
    // half-made table of another name.
    EXPECT_EQ(FilesIn("."), std::vector<std::string>{"PRINTER.DB"}) << what;
    std::int32_t count = 0;
    // The count is asked through the handle that was open during the failed write, then through a
    // fresh one that must open the file again. An ASSERT that fails here ends only this helper;
    // the calling test goes on.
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
  // The whole file as SetUp left it. It is not refreshed later, so ExpectUnchanged fits only tests
  // in which no write has succeeded yet.
  std::vector<std::uint8_t> before_;
};

TEST_F(EngineWriteFailure, AFailedWriteLeavesTheOldTable) {
  if (!testsystem::kFileSizeLimits)
    GTEST_SKIP() << "no limit of a file's size makes a write fail on this system";
  struct Case {
    const char* what;
    std::uint64_t limit;
    // Runs under the size limit and hands back the engine's result, which is judged after the
    // limited call has returned.
    std::function<EngineResult()> write;
  };
  // Emptying and creating write no records, so they get the lower limit of 1000; the writes that
  // carry records get 3000, below the 4096 bytes of the full table.
  std::vector<Case> cases = {
      {"append", 3000, [&] { return EngineAppendRecord(table_, record_); }},
      {"empty", 1000, [] { return EngineEmptyTable("Printer"); }},
      {"rewrite with the writer", 3000,
       [] {
         TableData t;
         // EXPECT rather than ASSERT, because gtest's ASSERT returns without a value and this
         // lambda must return an EngineResult.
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
  cases.push_back({"replace the records", 3000, [&] {
                     // The same buffer twice is enough here: it asks for two records without
                     // opening a second buffer.
                     const RecordHandle both[] = {record_, record_};
                     return EngineReplaceRecords(table_, both, 2);
                   }});
  for (const Case& c : cases) {
    // Starting from kEngineOk makes the check below fail if the write was never run.
    EngineResult r = kEngineOk;
    ASSERT_TRUE(testsystem::WithFileSizeLimit(c.limit, [&] { r = c.write(); }));
    EXPECT_EQ(r, kEngineCannotWrite) << c.what;
    ExpectUnchanged(c.what);
  }
  // Without the limit the same append works.
  EXPECT_EQ(EngineAppendRecord(table_, record_), kEngineOk);
}

TEST_F(EngineWriteFailure, AnUnwritableDirectoryLeavesTheOldTable) {
#if defined(_WIN32)
  GTEST_SKIP() << "a folder's POSIX permission bits: Windows has access lists instead";
#else
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the super-user";
  // Mode 0555 takes away only the right to write: entries can still be listed and opened, so the
  // engine can read the table. The mode of PRINTER.DB itself is untouched, so the errors expected
  // below come from the directory.
  ASSERT_EQ(::chmod(dir_.c_str(), 0555), 0);
  EXPECT_EQ(EngineAppendRecord(table_, record_), kEngineCannotWrite);
  EXPECT_EQ(EngineEmptyTable("Printer"), kEngineCannotWrite);
  // The checks above are EXPECTs, so this line is reached even when one of them fails and the
  // directory becomes writable again.
  ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
  ExpectUnchanged("unwritable directory");
#endif
}

TEST_F(EngineWriteFailure, NoDirectoryToWriteIn) {
  TableData t;
  ASSERT_EQ(ReadTableFile("PRINTER.DB", t), kEngineOk);
  // The file name equals that of the real table, but its folder does not exist. The check after it
  // shows that the table in the current directory was not written instead.
  EXPECT_EQ(WriteTableFile("missing/PRINTER.DB", t), kEngineCannotWrite);
  ExpectUnchanged("missing directory");
}

TEST_F(EngineWriteFailure, PermissionsOfARewrittenTableCarryOver) {
#if defined(_WIN32)
  GTEST_SKIP() << "Windows keeps no POSIX permission bits: the new file has its folder's";
#else
  // A write that puts a new file in the old one's place has to carry the mode over, or the table
  // would end up with the mode of a newly created file.
  ASSERT_EQ(::chmod("PRINTER.DB", 0640), 0);
  ASSERT_EQ(EngineAppendRecord(table_, record_), kEngineOk);
  struct stat st;
  ASSERT_EQ(::stat("PRINTER.DB", &st), 0);
  // The mask drops the file type bits that stat reports in the same field, leaving the nine
  // permission bits.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
#endif
}

// The records of the given buffers replace all others in one write.
TEST_F(EngineWriteFailure, ReplaceRecordsWritesExactlyThose) {
  RecordHandle second = 0;
  ASSERT_EQ(EngineOpenRecordBuffer(table_, second), kEngineOk);
  ASSERT_EQ(EnginePutShort(second, 1, 9), kEngineOk);
  const RecordHandle both[] = {record_, second};
  ASSERT_EQ(EngineReplaceRecords(table_, both, 2), kEngineOk);
  std::int32_t count = 0;
  ASSERT_EQ(EngineRecordCount(table_, count), kEngineOk);
  EXPECT_EQ(count, 2);
  std::vector<std::int16_t> values;
  // Any result but kEngineOk ends the loop, the end of the table included. The buffer second is
  // reused for reading, so its own 9 is overwritten from here on.
  for (EngineResult r = EngineFirstRecord(table_); r == kEngineOk; r = EngineNextRecord(table_)) {
    std::int16_t v = 0;
    EXPECT_EQ(EngineGetRecord(table_, second), kEngineOk);
    EXPECT_EQ(EngineGetShort(second, 1, v), kEngineOk);
    values.push_back(v);
  }
  // The records come in the order of the handle array, and the 5 stored by SetUp is gone.
  EXPECT_EQ(values, (std::vector<std::int16_t>{6, 9}));
  // A null array is valid with a count of 0 and empties the table; with a count of 1 it is refused
  // as a bad argument.
  ASSERT_EQ(EngineReplaceRecords(table_, nullptr, 0), kEngineOk);
  ASSERT_EQ(EngineRecordCount(table_, count), kEngineOk);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(EngineReplaceRecords(table_, nullptr, 1), kEngineBadArgument);
  EXPECT_EQ(EngineReplaceRecords(99, both, 1), kEngineBadTableHandle);
  const RecordHandle closed[] = {31};
  EXPECT_EQ(EngineReplaceRecords(table_, closed, 1), kEngineBadRecordHandle);
  EXPECT_EQ(FilesIn("."), std::vector<std::string>{"PRINTER.DB"});
}

// The new files that killed writers left behind beside the table go at its next write; those
// of running programs (held locked), one made an instant ago and those of other files stay.
TEST_F(EngineWriteFailure, FilesOfEndedWritersAreRemovedByTheNextWrite) {
  const unsigned long ended = testsystem::EndedProcessId();
  // The form a leftover must have to be removed: a dot, the table's file name, the writer's
  // process id, a number and .tmp.
  const std::string gone = ".PRINTER.DB." + std::to_string(ended) + ".4.tmp";
  const std::string running =
      ".PRINTER.DB." + std::to_string(testsystem::LiveProcessId()) + ".1.tmp";
  const std::vector<std::string> kept = {
      running,
      ".PRINTER.DB." + std::to_string(ended) + ".5.tmp",  // not yet locked by its writer
      ".QJ.OUT." + std::to_string(ended) + ".0.tmp",      // another file's
      ".notes." + std::to_string(ended) + ".tmp",         // not of that form
      "PRINTER.DB." + std::to_string(ended) + ".0.tmp",
  };
  // Each stream is a temporary, closed at the end of its statement, so this test holds none of the
  // files open through it.
  for (const auto& name : kept) std::ofstream(name) << "half";
  std::ofstream(gone) << "half";
  // The descriptor lives until the end of the test, so the lock is still held while the append
  // looks for leftovers.
  const UniqueFd holder(testsystem::OpenForReadingAndWriting(running));
  ASSERT_EQ(LockWholeFile(holder.get(), true), FileLock::kTaken);
  // Every file but kept[1] is made old, which leaves each survivor its own reason to stay: running
  // is locked, kept[1] is new, and the names of the other three do not fit. The indices depend on
  // the order of the list above.
  for (const std::string& name : {gone, running, kept[2], kept[3], kept[4]})
    ASSERT_TRUE(MakeFileOld(name)) << name;
  ASSERT_EQ(EngineAppendRecord(table_, record_), kEngineOk);
  std::vector<std::string> expected = kept;
  expected.push_back("PRINTER.DB");
  std::sort(expected.begin(), expected.end());
  std::vector<std::string> files = FilesIn(".");
  std::sort(files.begin(), files.end());
  // Equality also shows that the append left no temporary file of its own.
  EXPECT_EQ(files, expected);
}

}  // namespace
