// The parsed-table cache: an unchanged table is read once, a changed or vanished one is
// noticed at the next open.
#include "engine/table_cache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "base/statistics.h"
#include "engine/engine.h"
#include "engine/table_file.h"
#include "engine_test_support.h"

using namespace enginetest;

namespace {

// Drives the engine's table cache from outside, through the calls a program makes, and changes the
// files behind its back. A test fills the cache with a lookup or an open, rewrites, renames or
// removes the file, then asks again and compares the answer. Where the cost matters it reads a
// counter of TheStatistics() before and after and compares the difference, since the counters are
// not reset here. The waits keep a write and a read in different clock ticks, so moving or
// dropping one changes what a test proves.
class EngineCache : public EngineDirTest {
 protected:
  // The lookup the programs make for every name they print.
  std::string LookUpCapital(const char* country) {
    // The helper returns a value, so it uses EXPECT_ throughout: the ASSERT_ macros compile only
    // in functions returning void. A missing table is an answer here and not a failure, so tests
    // compare "<missing>" like any capital.
    bool exists = false;
    EXPECT_EQ(EngineTableExists("Country", exists), kEngineOk);
    if (!exists) return "<missing>";
    TableHandle t;
    RecordHandle r;
    EXPECT_EQ(EngineOpenTable("Country", t, 0, false), kEngineOk);
    EXPECT_EQ(EngineOpenRecordBuffer(t, r), kEngineOk);
    EXPECT_EQ(EnginePutText(r, 1, country), kEngineOk);
    LongText capital;
    // Only a hit is followed by a read. After a miss the text stays as it was constructed, and the
    // buffer and the table are still closed below.
    if (EngineSearchKey(t, r, 1, 0) == kEngineOk) {
      EXPECT_EQ(EngineGetRecord(t, r), kEngineOk);
      EXPECT_EQ(EngineGetText(r, 2, capital), kEngineOk);
    }
    EXPECT_EQ(EngineCloseRecordBuffer(r), kEngineOk);
    EXPECT_EQ(EngineCloseTable(t), kEngineOk);
    return capital.str();
  }

  // The country table's bytes with Peru's capital spelt differently, same size.
  static std::vector<std::uint8_t> WithCapitalOfPeru(std::vector<std::uint8_t> bytes,
                                                     const char* capital) {
    // Finds the first place where these four bytes occur, anywhere in the file, without parsing
    // it. If there is none the bytes come back unchanged, but the recorded failure still fails the
    // calling test.
    const std::string lima = "Lima";
    auto it = std::search(bytes.begin(), bytes.end(), lima.begin(), lima.end());
    if (it == bytes.end()) {
      ADD_FAILURE() << "the table holds no \"Lima\" to change";
      return bytes;
    }
    // Exactly four bytes are copied and no terminator, so the new spelling must have at least four
    // characters. "LIMA" over "Lima" leaves the file's size and every offset in it as they were,
    // so the size cannot give the change away.
    std::copy(capital, capital + 4, it);
    return bytes;
  }
};

// Long enough after a change for a read to be trusted.
void WaitPastTheClockTick() {
  // A read in the same tick as a write cannot tell whether the file changed once more within that
  // tick. sleep_for waits at least the time given, so a slow machine only makes the gap longer.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

TEST_F(EngineCache, AnUnchangedTableIsReadOnce) {
  WriteTableBytes("COUNTRY.DB", CountryTable());
  WaitPastTheClockTick();
  const std::size_t before = TheStatistics().tableFileReads;
  for (int i = 0; i < 200; ++i)
    ASSERT_EQ(LookUpCapital(i % 2 ? "Peru" : "Chile"), i % 2 ? "Lima" : "Santiago");
  EXPECT_EQ(TheStatistics().tableFileReads - before, 1u);
}

TEST_F(EngineCache, AChangedTableIsReadAfresh) {
  const auto original = BytesOf(CountryTable());
  struct Case {
    const char* what;
    std::function<void()> change;
    bool readLongAfterWriting = true;
  };
  const Case cases[] = {
      {"replaced by a new file",
       [&] {
         TableData t;
         ASSERT_EQ(ParseTableBytes(original.data(), original.size(), t), kEngineOk);
         const auto changed = WithCapitalOfPeru(original, "LIMA");
         ASSERT_EQ(ParseTableBytes(changed.data(), changed.size(), t), kEngineOk);
         ASSERT_EQ(WriteTableFile("COUNTRY.DB", t), kEngineOk);
       }},
      {"rewritten in place, same size",
       [&] { WriteBytes("COUNTRY.DB", WithCapitalOfPeru(original, "LIMA")); }},
      {"rewritten in place with its old modification time",
       [&] {
         const auto modified = std::filesystem::last_write_time("COUNTRY.DB");
         WriteBytes("COUNTRY.DB", WithCapitalOfPeru(original, "LIMA"));
         std::filesystem::last_write_time("COUNTRY.DB", modified);
       }},
      {"rewritten in place within the clock tick it was read in",
       [&] { WriteBytes("COUNTRY.DB", WithCapitalOfPeru(original, "LIMA")); }, false},
  };
  for (const Case& c : cases) {
    WriteBytes("COUNTRY.DB", original);
    if (c.readLongAfterWriting) WaitPastTheClockTick();
    ASSERT_EQ(EngineStart("", 1, "QJUser"), kEngineOk);  // forget what was cached
    ASSERT_EQ(LookUpCapital("Peru"), "Lima") << c.what;
    c.change();
    // A change in the very tick of the last read may show one tick later.
    if (!c.readLongAfterWriting) WaitPastTheClockTick();
    EXPECT_EQ(LookUpCapital("Peru"), "LIMA") << c.what;
    std::filesystem::remove("COUNTRY.DB");
  }
}

// A lookup's open takes the status its existence test found a moment before; an open later
// than that, or a second open, looks at the file again.
TEST_F(EngineCache, AnOpenLongAfterTheExistenceTestLooksAtTheFileAgain) {
  const auto original = BytesOf(CountryTable());
  WriteBytes("COUNTRY.DB", original);
  WaitPastTheClockTick();
  ASSERT_EQ(LookUpCapital("Peru"), "Lima");
  bool exists = false;
  ASSERT_EQ(EngineTableExists("Country", exists), kEngineOk);
  ASSERT_TRUE(exists);
  WriteBytes("COUNTRY.DB", WithCapitalOfPeru(original, "LIMA"));
  WaitPastTheClockTick();
  for (int open = 1; open <= 2; ++open) {
    TableHandle t;
    RecordHandle r;
    ASSERT_EQ(EngineOpenTable("Country", t, 0, false), kEngineOk);
    ASSERT_EQ(EngineOpenRecordBuffer(t, r), kEngineOk);
    ASSERT_EQ(EnginePutText(r, 1, "Peru"), kEngineOk);
    ASSERT_EQ(EngineSearchKey(t, r, 1, 0), kEngineOk);
    ASSERT_EQ(EngineGetRecord(t, r), kEngineOk);
    LongText capital;
    ASSERT_EQ(EngineGetText(r, 2, capital), kEngineOk);
    EXPECT_EQ(capital, "LIMA") << "open " << open;
    ASSERT_EQ(EngineCloseRecordBuffer(r), kEngineOk);
    ASSERT_EQ(EngineCloseTable(t), kEngineOk);
  }
}

// A lookup asks the engine once: the try-open says missing or gives the table.
TEST_F(EngineCache, ATryOpenAsksOnce) {
  TableHandle t = 0;
  bool found = true;
  EXPECT_EQ(EngineTryOpenTable("Country", t, found), kEngineOk);
  EXPECT_FALSE(found);
  EXPECT_EQ(EngineTryOpenTable("a/b", t, found), kEngineInvalidFileName);
  WriteTableBytes("country.db", CountryTable());
  const std::size_t before = TheStatistics().tableFileChecks;
  ASSERT_EQ(EngineTryOpenTable("Country", t, found), kEngineOk);
  ASSERT_TRUE(found);
  EXPECT_EQ(TheStatistics().tableFileChecks - before, 1u);
  std::int32_t count = 0;
  ASSERT_EQ(EngineRecordCount(t, count), kEngineOk);
  EXPECT_EQ(count, 18);
  EXPECT_EQ(EngineCloseTable(t), kEngineOk);
  // Missing tables take no handle: far more tries than handles all answer.
  for (int i = 0; i < 3 * kEngineMaxOpenTables; ++i) {
    ASSERT_EQ(EngineTryOpenTable("Nothing", t, found), kEngineOk);
    ASSERT_FALSE(found);
  }
}

// Within a run each table is checked once; outside one every lookup checks (once).
TEST_F(EngineCache, ARunChecksEachTableOnce) {
  WriteTableBytes("COUNTRY.DB", CountryTable());
  for (const bool inRun : {true, false}) {
    if (inRun) EngineBeginRun();
    const std::size_t before = TheStatistics().tableFileChecks;
    for (int i = 0; i < 100; ++i) {
      TableHandle t;
      bool found = false;
      ASSERT_EQ(EngineTryOpenTable("Country", t, found), kEngineOk);
      ASSERT_TRUE(found);
      ASSERT_EQ(EngineCloseTable(t), kEngineOk);
      bool exists = false;
      ASSERT_EQ(EngineTableExists("Missing", exists), kEngineOk);
      ASSERT_FALSE(exists);
    }
    EXPECT_EQ(TheStatistics().tableFileChecks - before, inRun ? 2u : 200u) << inRun;
    if (inRun) EngineEndRun();
  }
}

// A run sees the tables as they were when it first looked: replaced, removed or created by
// another program meanwhile, they stay as they were until the run ends.
TEST_F(EngineCache, ARunSeesOneStateOfEachTable) {
  const auto original = BytesOf(CountryTable());
  TableData changed;
  const auto lima = WithCapitalOfPeru(original, "LIMA");
  ASSERT_EQ(ParseTableBytes(lima.data(), lima.size(), changed), kEngineOk);
  struct Case {
    const char* what;
    std::function<void()> change;
    const char* inRun;
    const char* after;
  };
  const Case cases[] = {
      {"replaced by a new file",
       [&] { ASSERT_EQ(WriteTableFile("COUNTRY.DB", changed), kEngineOk); }, "Lima", "LIMA"},
      {"removed", [] { std::filesystem::remove("COUNTRY.DB"); }, "Lima", "<missing>"},
  };
  for (const Case& c : cases) {
    WriteBytes("COUNTRY.DB", original);
    {
      EngineRunScope run;
      ASSERT_EQ(LookUpCapital("Peru"), "Lima") << c.what;
      c.change();
      EXPECT_EQ(LookUpCapital("Peru"), c.inRun) << c.what;
    }
    EXPECT_EQ(LookUpCapital("Peru"), c.after) << c.what;
  }
  {
    EngineRunScope run;
    std::filesystem::remove("COUNTRY.DB");
    EXPECT_EQ(LookUpCapital("Peru"), "<missing>");
    WriteBytes("COUNTRY.DB", original);
    EXPECT_EQ(LookUpCapital("Peru"), "<missing>");
  }
  EXPECT_EQ(LookUpCapital("Peru"), "Lima");
  // A table the run writes through the engine is seen as written.
  {
    EngineRunScope run;
    bool exists = true;
    ASSERT_EQ(EngineTableExists("Notes", exists), kEngineOk);
    ASSERT_FALSE(exists);
    const std::string_view names[] = {"Code"};
    const std::string_view types[] = {"S"};
    ASSERT_EQ(EngineCreateTable("Notes", 1, names, types), kEngineOk);
    ASSERT_EQ(EngineTableExists("Notes", exists), kEngineOk);
    EXPECT_TRUE(exists);
  }
}

TEST_F(EngineCache, AVanishedOrRenamedTableIsNoticed) {
  WriteTableBytes("COUNTRY.DB", CountryTable());
  ASSERT_EQ(LookUpCapital("Peru"), "Lima");
  std::filesystem::rename("COUNTRY.DB", "elsewhere");
  EXPECT_EQ(LookUpCapital("Peru"), "<missing>");
  TableHandle t;
  EXPECT_EQ(EngineOpenTable("Country", t, 0, false), kEngineTableNotFound);
  std::filesystem::rename("elsewhere", "country.db");
  EXPECT_EQ(LookUpCapital("Peru"), "Lima");
}

// The scan of the directory that finds one table remembers the others it passes: the tables
// of a report cost one scan. Each spelling rule holds as for a table looked for alone (the
// upper-case name first, then byte order), and a name that is no table's file (a directory)
// is looked for afresh. Where the folder does not tell letter cases apart, each pair of names
// is one file, written last with the second table and named as it was first made.
TEST_F(EngineCache, OneScanOfTheDirectoryFindsEveryTable) {
  const bool casesApart = testsystem::FolderTellsLetterCasesApart();
  WriteTableBytes("COUNTRY.DB", CountryTable());
  WriteTableBytes("mixed.db", CountryTable());
  WriteTableBytes("other.db", EmptyTable());
  WriteTableBytes("OTHER.DB", CountryTable());
  WriteTableBytes("Third.Db", EmptyTable());
  WriteTableBytes("third.DB", CountryTable());
  std::filesystem::create_directory("CLASS.DB");
  const std::size_t before = TheStatistics().tableDirectoryScans;
  struct Case {
    const char* name;
    bool exists;
    std::int32_t records;  // COUNTRY.DB has 18, EMPTY.DB none
  };
  for (const Case& c : {Case{"Country", true, 18}, Case{"Mixed", true, 18}, Case{"Other", true, 18},
                        Case{"third", true, casesApart ? 0 : 18}}) {
    TableHandle t;
    ASSERT_EQ(EngineOpenTable(c.name, t, 0, false), kEngineOk) << c.name;
    std::int32_t count = -1;
    ASSERT_EQ(EngineRecordCount(t, count), kEngineOk);
    EXPECT_EQ(count, c.records) << c.name;
    EXPECT_EQ(EngineCloseTable(t), kEngineOk);
  }
  EXPECT_EQ(TheStatistics().tableDirectoryScans - before, 1u);
  bool exists = true;
  ASSERT_EQ(EngineTableExists("Class", exists), kEngineOk);
  EXPECT_FALSE(exists);
  EXPECT_EQ(TheStatistics().tableDirectoryScans - before, 2u);
}

TEST_F(EngineCache, AnOpenTableKeepsWhatItRead) {
  WriteTableBytes("COUNTRY.DB", CountryTable());
  TableHandle t;
  RecordHandle r;
  ASSERT_EQ(EngineOpenTable("Country", t, 0, false), kEngineOk);
  ASSERT_EQ(EngineOpenRecordBuffer(t, r), kEngineOk);
  WriteTableBytes("COUNTRY.DB", EmptyTable());
  std::int32_t count = 0;
  ASSERT_EQ(EngineRecordCount(t, count), kEngineOk);
  EXPECT_EQ(count, 18);
  ASSERT_EQ(EngineFirstRecord(t), kEngineOk);
  ASSERT_EQ(EngineGetRecord(t, r), kEngineOk);
  TableHandle fresh;
  ASSERT_EQ(EngineOpenTable("Country", fresh, 0, false), kEngineOk);
  ASSERT_EQ(EngineRecordCount(fresh, count), kEngineOk);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(EngineCloseTable(fresh), kEngineOk);
  EXPECT_EQ(EngineCloseTable(t), kEngineOk);
}

TEST_F(EngineCache, WritesThroughTheEngineReachEveryOpenTableOfTheFile) {
  const std::string_view names[] = {"Code", "Text"};
  const std::string_view types[] = {"S", "A10"};
  ASSERT_EQ(EngineCreateTable("Notes", 2, names, types), kEngineOk);
  // The reader is opened before anything is written, so it shows whether an open handle follows
  // writes made through another one.
  TableHandle reader, writer;
  RecordHandle readerRecord, writerRecord;
  ASSERT_EQ(EngineOpenTable("Notes", reader, 0, false), kEngineOk);
  ASSERT_EQ(EngineOpenRecordBuffer(reader, readerRecord), kEngineOk);
  ASSERT_EQ(EngineOpenTable("Notes", writer, 0, false), kEngineOk);
  ASSERT_EQ(EngineOpenRecordBuffer(writer, writerRecord), kEngineOk);
  for (std::int16_t i = 1; i <= 3; ++i) {
    ASSERT_EQ(EnginePutShort(writerRecord, 1, i), kEngineOk);
    ASSERT_EQ(EngineAppendRecord(writer, writerRecord), kEngineOk);
    if (i == 1) {  // the reader holds the first record while the others are added
      ASSERT_EQ(EngineFirstRecord(reader), kEngineOk);
      ASSERT_EQ(EngineGetRecord(reader, readerRecord), kEngineOk);
    }
  }
  std::int16_t held = 0;
  ASSERT_EQ(EngineGetShort(readerRecord, 1, held), kEngineOk);
  // The buffer is a copy of the record it was filled from: two more appends leave its value at 1,
  // while the reader's record count grows to 3.
  EXPECT_EQ(held, 1);
  std::int32_t count = 0;
  ASSERT_EQ(EngineRecordCount(reader, count), kEngineOk);
  EXPECT_EQ(count, 3);
  TableHandle again;
  ASSERT_EQ(EngineOpenTable("Notes", again, 0, false), kEngineOk);
  ASSERT_EQ(EngineRecordCount(again, count), kEngineOk);
  EXPECT_EQ(count, 3);
  // Works by table name while three handles are open on it. The reader then counts 0 and has no
  // current record left to fetch.
  ASSERT_EQ(EngineEmptyTable("Notes"), kEngineOk);
  ASSERT_EQ(EngineRecordCount(reader, count), kEngineOk);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(EngineGetRecord(reader, readerRecord), kEngineNoCurrentRecord);
  EngineStop();
}

TEST_F(EngineCache, TablesOfTheSameNameInOtherDirectoriesAreKeptApart) {
  WriteTableBytes("COUNTRY.DB", CountryTable());
  std::filesystem::create_directory("other");
  WriteTableBytes("other/COUNTRY.DB", EmptyTable());
  for (int round = 0; round < 3; ++round) {
    for (const auto& [dir, expected] : {std::pair{dir_, 18}, std::pair{dir_ / "other", 0}}) {
      std::filesystem::current_path(dir);
      TableHandle t;
      ASSERT_EQ(EngineOpenTable("Country", t, 0, false), kEngineOk);
      std::int32_t count = -1;
      ASSERT_EQ(EngineRecordCount(t, count), kEngineOk);
      EXPECT_EQ(count, expected) << dir;
      EXPECT_EQ(EngineCloseTable(t), kEngineOk);
    }
  }
  std::filesystem::current_path(dir_);
}

}  // namespace

// Within a run a closed table keeps its reader for the next open of its name: what that open
// finds is still what an open of a fresh table would, after a write through the engine (the
// write's records), a stop of the engine (the file read again) and with every handle in use.
TEST_F(EngineCache, ATableClosedInARunIsOpenedAgainAsTheRunHasIt) {
  WriteTableBytes("COUNTRY.DB", CountryTable());
  {
    EngineRunScope run;
    ASSERT_EQ(LookUpCapital("Peru"), "Lima");
    ASSERT_EQ(EngineEmptyTable("Country"), kEngineOk);
    EXPECT_EQ(LookUpCapital("Peru"), "");
  }
  WriteTableBytes("COUNTRY.DB", CountryTable());
  {
    EngineRunScope run;
    ASSERT_EQ(LookUpCapital("Peru"), "Lima");
    ASSERT_EQ(EngineStop(), kEngineOk);
    WriteBytes("COUNTRY.DB", WithCapitalOfPeru(BytesOf(CountryTable()), "LIMA"));
    EXPECT_EQ(LookUpCapital("Peru"), "LIMA");
  }
  {
    EngineRunScope run;
    ASSERT_EQ(LookUpCapital("Peru"), "LIMA");
    // The slot that keeps the closed table is free for any table.
    std::vector<TableHandle> handles(kEngineMaxOpenTables);
    for (TableHandle& h : handles) ASSERT_EQ(EngineOpenTable("Country", h, 0, false), kEngineOk);
    TableHandle more;
    EXPECT_EQ(EngineOpenTable("Country", more, 0, false), kEngineTooManyTables);
    for (TableHandle h : handles) ASSERT_EQ(EngineCloseTable(h), kEngineOk);
    EXPECT_EQ(LookUpCapital("Peru"), "LIMA");
  }
}
