// The block reader: it agrees with the whole-file parser, reads only the blocks a search or a
// move needs, reads nothing past the chain, and copes with a file written over while it is
// read.
#include "engine/table_reader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "base/statistics.h"
#include "engine/engine.h"
#include "engine/table_cache.h"
#include "engine/table_file.h"
#include "engine/table_source.h"
#include "engine_test_support.h"

using namespace enginetest;

namespace {

constexpr std::size_t kBlock = 2048;

std::size_t WholeLowerBound(const TableData& t, const std::uint8_t* key, std::size_t n) {
  std::size_t i = 0;
  while (i < t.RecordCount() && std::memcmp(t.Record(i), key, n) < 0) ++i;
  return i;
}

// The table with the contents of blocks 2 and 5 swapped and relinked: the chain the same, in
// another order than the blocks' places in the file.
std::vector<std::uint8_t> ChainOutOfFileOrder(std::vector<std::uint8_t> bytes) {
  auto at = [](int n) { return 2048 + static_cast<std::size_t>(n - 1) * kBlock; };
  std::swap_ranges(bytes.begin() + static_cast<long>(at(2)),
                   bytes.begin() + static_cast<long>(at(3)),
                   bytes.begin() + static_cast<long>(at(5)));
  PutLe16(bytes, at(1), 5);
  PutLe16(bytes, at(5), 3);
  PutLe16(bytes, at(4), 2);
  PutLe16(bytes, at(2), 6);
  return bytes;
}

TEST(TableReader, AgreesWithTheWholeFileParserOnEveryRecordAndSearch) {
  const TableData t = ClassTable(120);
  std::vector<std::uint8_t> bytes = BytesOf(t);
  // Keys spread unevenly, where a search's guesses from the spread go far wrong.
  TableData skewed = t;
  for (std::size_t i = 0; i < skewed.RecordCount(); ++i) {
    std::uint8_t* record = skewed.records.data() + i * skewed.recordSize;
    if (i >= skewed.RecordCount() - 20) record[0] = 'Z';
    if (i % 3 == 0) record[1] = '0';  // still in order: "C0..." below "C1..."
  }
  SortRecordsByKey(skewed);
  std::vector<std::uint8_t> skewedBytes = BytesOf(skewed);
  // Also with the chain in another order than the blocks' places in the file: swap the
  // contents of blocks 2 and 5 and relink them.
  std::vector<std::uint8_t> shuffled = ChainOutOfFileOrder(bytes);

  for (const auto* file : {&bytes, &shuffled, &skewedBytes}) {
    TableData whole;
    ASSERT_EQ(ParseTableBytes(file->data(), file->size(), whole), kEngineOk);
    for (const bool probe : {true, false}) {
      SCOPED_TRACE(file == &shuffled ? "chain out of file order" : "chain in file order");
      SCOPED_TRACE(probe ? "probed" : "mapped");
      std::shared_ptr<TableReader> reader;
      ASSERT_EQ(TableReader::Open(MemorySource(*file), reader, 0, probe), kEngineOk);
      ASSERT_EQ(reader->RecordCount(), whole.RecordCount());
      // Every key prefix that is there, and some that are not: before the first, between two,
      // after the last. Searched first, so that the probes start cold.
      std::vector<std::vector<std::uint8_t>> keys;
      for (std::size_t i = 0; i < whole.RecordCount(); ++i)
        keys.emplace_back(whole.Record(i), whole.Record(i) + 21);
      for (const char* absent : {"A", "C10001", "C10100x", "Z"}) {
        std::vector<std::uint8_t> key(21, 0);
        std::memcpy(key.data(), absent, std::strlen(absent));
        keys.push_back(key);
      }
      for (const auto& key : keys) {
        for (std::size_t n : {std::size_t{12}, std::size_t{21}}) {
          RecordPlace at;
          bool found = false;
          ASSERT_EQ(reader->LowerBound(key.data(), n, at, found), kEngineOk);
          const std::size_t expected = WholeLowerBound(whole, key.data(), n);
          ASSERT_EQ(found, expected < whole.RecordCount());
          if (!found) continue;
          const std::uint8_t* rec = nullptr;
          std::shared_ptr<const void> keep;
          ASSERT_EQ(reader->Record(at, rec, keep), kEngineOk);
          ASSERT_EQ(std::memcmp(rec, whole.Record(expected), whole.recordSize), 0);
        }
      }
      // A whole pass, then the places it gave visited out of order (jumps back too).
      std::vector<RecordPlace> places;
      RecordPlace at;
      bool found = false;
      for (EngineResult r = reader->First(at, found); found; r = reader->Next(at, found)) {
        ASSERT_EQ(r, kEngineOk);
        places.push_back(at);
        ASSERT_LE(places.size(), whole.RecordCount());
      }
      ASSERT_EQ(places.size(), whole.RecordCount());
      for (std::size_t i = 0; i < places.size(); ++i) {
        const std::size_t j = (i * 7919) % places.size();
        const std::uint8_t* rec = nullptr;
        std::shared_ptr<const void> keep;
        ASSERT_EQ(reader->Record(places[j], rec, keep), kEngineOk);
        ASSERT_EQ(std::memcmp(rec, whole.Record(j), whole.recordSize), 0) << j;
      }
      // In file order the probes prove every answer; out of it some cannot be proved, and the
      // reader goes over to the map.
      EXPECT_EQ(reader->Probing(), probe && file != &shuffled);
    }
  }
}

// The places a probe gave before a proof failed name the same records once the reader has gone
// over to the map (the map's places through the table read whole are tested below).
TEST(TableReader, PlacesGivenInOneModeNameTheirRecordsInTheNext) {
  const TableData t = ClassTable(120);
  // The chain out of file order, so that a probe cannot prove every answer.
  const std::vector<std::uint8_t> bytes = ChainOutOfFileOrder(BytesOf(t));
  TableData whole;
  ASSERT_EQ(ParseTableBytes(bytes.data(), bytes.size(), whole), kEngineOk);
  std::shared_ptr<TableReader> reader;
  ASSERT_EQ(TableReader::Open(MemorySource(bytes), reader, 0, true), kEngineOk);
  ASSERT_TRUE(reader->Probing());
  struct Given {
    RecordPlace place;
    std::size_t record;
  };
  std::vector<Given> whileProbing;
  // Searched here and there, so that the probes search the file rather than walk the links.
  for (std::size_t k = 0; k < whole.RecordCount(); ++k) {
    const std::size_t i = (k * 7919) % whole.RecordCount();
    RecordPlace place;
    bool found = false;
    const bool probing = reader->Probing();
    ASSERT_EQ(reader->LowerBound(whole.Record(i), 21, place, found), kEngineOk);
    ASSERT_TRUE(found);
    if (probing && reader->Probing()) whileProbing.push_back({place, i});
  }
  ASSERT_FALSE(reader->Probing());
  ASSERT_FALSE(whileProbing.empty());
  for (const Given& g : whileProbing) {
    const std::uint8_t* rec = nullptr;
    std::shared_ptr<const void> keep;
    ASSERT_EQ(reader->Record(g.place, rec, keep), kEngineOk);
    ASSERT_EQ(std::memcmp(rec, whole.Record(g.record), whole.recordSize), 0) << g.record;
  }
}

class TableReaderOnDisk : public EngineDirTest {
 protected:
  void SetUp() override {
    EngineDirTest::SetUp();
    table_ = ClassTable(850);
    bytes_ = BytesOf(table_);
    ASSERT_GT(bytes_.size(), TableReader::kReadWholeUpTo);
    WriteBytes("ATTEND.DB", bytes_);
  }

  // The records of one class through the engine, as the reports read them: search on the
  // first key field, then move on while the class is the same. Gives the students.
  std::vector<std::string> StudentsOf(TableHandle t, RecordHandle r, const std::string& cls) {
    std::vector<std::string> students;
    EXPECT_EQ(EnginePutText(r, 1, cls), kEngineOk);
    for (EngineResult m = EngineSearchKey(t, r, 1, 0); m == kEngineOk; m = EngineNextRecord(t)) {
      EXPECT_EQ(EngineGetRecord(t, r), kEngineOk);
      LongText value;
      EXPECT_EQ(EngineGetText(r, 1, value), kEngineOk);
      if (value.view() != cls) break;
      EXPECT_EQ(EngineGetText(r, 2, value), kEngineOk);
      students.push_back(value.str());
    }
    return students;
  }

  void OpenAttend(TableHandle& t, RecordHandle& r) {
    ASSERT_EQ(EngineOpenTable("Attend", t, 0, false), kEngineOk);
    ASSERT_EQ(EngineOpenRecordBuffer(t, r), kEngineOk);
  }

  // Writes the table's file anew, opens it and reads the first class.
  void OpenAndReadFirstClass(TableHandle& t, RecordHandle& r) {
    WriteBytes("ATTEND.DB", bytes_);
    OpenAttend(t, r);
    ASSERT_EQ(StudentsOf(t, r, "C10000"), kSeven);
  }

  const std::vector<std::string> kSeven = {"S100", "S101", "S102", "S103", "S104", "S105", "S106"};

  TableData table_;
  std::vector<std::uint8_t> bytes_;
};

TEST_F(TableReaderOnDisk, ASearchReadsTheBlocksThatHoldWhatItFinds) {
  EngineRunScope run;
  std::uint64_t before = TheStatistics().tableBytesRead;
  TableHandle t;
  RecordHandle r;
  ASSERT_EQ(EngineOpenTable("Attend", t, 0, false), kEngineOk);
  ASSERT_EQ(EngineOpenRecordBuffer(t, r), kEngineOk);
  // The open reads the header alone.
  const std::uint64_t opening = TheStatistics().tableBytesRead - before;
  EXPECT_LE(opening, 2048u);

  const std::vector<std::string> seven = {"S100", "S101", "S102", "S103", "S104", "S105", "S106"};
  for (int c = 0; c < 850; c += 17) {
    before = TheStatistics().tableBytesRead;
    EXPECT_EQ(StudentsOf(t, r, "C" + std::to_string(10000 + 2 * c)), seven) << c;
    // The probes of a binary search over the 595 blocks (10 at most, fewer once some are
    // known), the block before the one found (to prove it), and the blocks of the class: it
    // lies in one block or two, and the move past its last record may need a third.
    EXPECT_LE(TheStatistics().tableBytesRead - before, (10 + 4) * kBlock) << c;
  }
  EXPECT_TRUE(StudentsOf(t, r, "C10001").empty());

  // A whole pass gives every record in key order, reading each block about once.
  before = TheStatistics().tableBytesRead;
  std::size_t n = 0;
  for (EngineResult m = EngineFirstRecord(t); m == kEngineOk; m = EngineNextRecord(t), ++n) {
    ASSERT_EQ(EngineGetRecord(t, r), kEngineOk);
    LongText cls, student;
    ASSERT_EQ(EngineGetText(r, 1, cls), kEngineOk);
    ASSERT_EQ(EngineGetText(r, 2, student), kEngineOk);
    ASSERT_EQ(cls.view(), DecodeAlpha(table_.Record(n), 12));
    ASSERT_EQ(student.view(), DecodeAlpha(table_.Record(n) + 12, 9));
  }
  EXPECT_EQ(n, table_.RecordCount());
  // (A step also looks at the block after each of its two blocks in the file.)
  EXPECT_LE(TheStatistics().tableBytesRead - before, bytes_.size() + 4 * kBlock);
  EXPECT_EQ(EngineCloseTable(t), kEngineOk);
}

// Lookups in ascending key order that land close together read the table forward, in runs of
// blocks as a pass does: a few dozen reads for the 595 blocks, each block about once; spread
// far apart they search, where the keys' spread puts them, reading a few blocks each. The
// answers are those of the whole-file parser either way.
TEST_F(TableReaderOnDisk, AscendingLookupsReadTheTableForward) {
  for (const int every : {2, 97}) {
    SCOPED_TRACE(every);
    ClearTableCache();
    EngineRunScope run;
    TableHandle t;
    RecordHandle r;
    OpenAttend(t, r);
    const std::uint64_t bytes = TheStatistics().tableBytesRead,
                        reads = TheStatistics().tableReadsMade;
    int lookups = 0;
    for (int c = 0; c < 850; c += every, ++lookups) {
      const std::string cls = "C" + std::to_string(10000 + 2 * c);
      ASSERT_EQ(EnginePutText(r, 1, cls), kEngineOk);
      ASSERT_EQ(EnginePutText(r, 2, "S103"), kEngineOk);
      ASSERT_EQ(EngineSearchKey(t, r, 2, 0), kEngineOk) << cls;
      ASSERT_EQ(EngineGetRecord(t, r), kEngineOk);
      LongText value;
      ASSERT_EQ(EngineGetText(r, 1, value), kEngineOk);
      ASSERT_EQ(value.view(), cls);
    }
    if (every == 2) {
      EXPECT_LE(TheStatistics().tableReadsMade - reads, 60u);
      EXPECT_LE(TheStatistics().tableBytesRead - bytes, bytes_.size() + 64 * kBlock);
    } else {
      // A block or two a lookup, and the blocks beside them that a step looks at.
      EXPECT_LE(TheStatistics().tableReadsMade - reads, 3u * lookups);
    }
    EXPECT_EQ(EngineCloseTable(t), kEngineOk);
  }
}

// Lookups here and there, again and again, over more blocks than a probed table keeps at
// first: once blocks let go are read again often, the reader keeps the whole table, so that
// three rounds over every class read the table a few times at most, not once a lookup.
TEST_F(TableReaderOnDisk, LookupsHereAndThereAgainAndAgainKeepTheTable) {
  ClearTableCache();
  EngineRunScope run;
  TableHandle t;
  RecordHandle r;
  OpenAttend(t, r);
  const std::uint64_t bytes = TheStatistics().tableBytesRead;
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 850; ++i) {
      const int c = (i * 383 + round) % 850;
      const std::string cls = "C" + std::to_string(10000 + 2 * c);
      ASSERT_EQ(EnginePutText(r, 1, cls), kEngineOk);
      ASSERT_EQ(EngineSearchKey(t, r, 1, 0), kEngineOk) << cls;
      ASSERT_EQ(EngineGetRecord(t, r), kEngineOk);
      LongText value;
      ASSERT_EQ(EngineGetText(r, 1, value), kEngineOk);
      ASSERT_EQ(value.view(), cls);
    }
  }
  EXPECT_LE(TheStatistics().tableBytesRead - bytes, 3 * bytes_.size());
  EXPECT_EQ(EngineCloseTable(t), kEngineOk);
}

// A file grown far past the blocks its chain names (here a hole of 6 GB) is read no further
// than those blocks, whether through an open table or read whole.
TEST_F(TableReaderOnDisk, NothingPastTheChainIsRead) {
  for (const char* name : {"ATTEND.DB", "SMALL.DB"}) {
    if (std::string(name) == "SMALL.DB") WriteTableBytes(name, CountryTable());
    std::filesystem::resize_file(name, std::uintmax_t{6} << 30);

    const std::uint64_t before = TheStatistics().tableBytesRead;
    TableHandle t;
    RecordHandle r;
    const std::string table(std::string_view(name).substr(0, std::string_view(name).find('.')));
    ASSERT_EQ(EngineOpenTable(table, t, 0, false), kEngineOk) << name;
    ASSERT_EQ(EngineOpenRecordBuffer(t, r), kEngineOk);
    std::size_t n = 0;
    for (EngineResult m = EngineFirstRecord(t); m == kEngineOk; m = EngineNextRecord(t), ++n)
      ASSERT_EQ(EngineGetRecord(t, r), kEngineOk);
    EXPECT_EQ(EngineCloseTable(t), kEngineOk);
    TableData whole;
    ASSERT_EQ(ReadTableFile(name, whole), kEngineOk);
    EXPECT_EQ(whole.RecordCount(), n);
    EXPECT_EQ(n, std::string(name) == "ATTEND.DB" ? table_.RecordCount() : 18u);
    EXPECT_LT(TheStatistics().tableBytesRead - before, 3 * bytes_.size()) << name;
  }
}

// Another program writes the table over in place while a run reads it: the records read
// before stay as they were read, and the first block the run must read from the changed file
// gives the changed-table result where the record is fetched (the search itself answers
// "found", so that the failure is not taken for a missing record), never a crash or a record
// of the new file.
TEST_F(TableReaderOnDisk, ARunReadingATableWrittenOverInPlace) {
  const std::vector<std::string>& seven = kSeven;
  for (const bool sameContent : {true, false}) {
    EngineRunScope run;
    TableHandle t;
    RecordHandle r;
    OpenAndReadFirstClass(t, r);

    WriteBytes("ATTEND.DB", sameContent ? bytes_ : BytesOf(ClassTable(900, "y")));
    EXPECT_EQ(StudentsOf(t, r, "C10000"), seven);  // kept from before
    for (const char* cls : {"C11500", "C10000"}) {
      ASSERT_EQ(EnginePutText(r, 1, cls), kEngineOk);
      ASSERT_EQ(EngineSearchKey(t, r, 1, 0), kEngineOk);
      // The failure stays with the open table, and its message names the file.
      EXPECT_EQ(EngineGetRecord(t, r), kEngineTableChangedWhileRead) << cls;
      EXPECT_EQ(EngineFailedTableFile(), "ATTEND.DB");
    }
    EXPECT_LE(EngineErrorText(kEngineTableChangedWhileRead).size(), 60u);
    EXPECT_EQ(EngineCloseTable(t), kEngineOk);
    // Another open in the same run takes the same state, and the same failure.
    OpenAttend(t, r);
    ASSERT_EQ(EnginePutText(r, 1, "C11500"), kEngineOk);
    ASSERT_EQ(EngineSearchKey(t, r, 1, 0), kEngineOk);
    EXPECT_EQ(EngineGetRecord(t, r), kEngineTableChangedWhileRead);
    EXPECT_EQ(EngineCloseTable(t), kEngineOk);
  }
  // The next run reads the file as it is now.
  EngineRunScope next;
  TableHandle t;
  RecordHandle r;
  OpenAttend(t, r);
  EXPECT_EQ(StudentsOf(t, r, "C11700"), seven);
  EXPECT_EQ(EngineCloseTable(t), kEngineOk);
}

// The same with the checks left to the run (as a report's output asks before each write):
// the reads themselves ask nothing, and the run's check tells at once that blocks read since
// the last check may come from the file written over, names its file, and from then on every
// read of the table fails so; a table written over but not read since does not fail the
// check. Outside a run every read is checked, whatever the mode.
TEST_F(TableReaderOnDisk, ARunThatChecksItsTablesWhenAsked) {
  struct Mode {
    ~Mode() { EngineCheckRunTablesWhenAsked(false); }
  } restore;
  EngineCheckRunTablesWhenAsked(true);
  enum class Case { kReadAfter, kNotReadAfter, kOutsideARun };
  for (const Case c : {Case::kReadAfter, Case::kNotReadAfter, Case::kOutsideARun}) {
    SCOPED_TRACE(static_cast<int>(c));
    std::optional<EngineRunScope> run;
    if (c != Case::kOutsideARun) run.emplace();
    TableHandle t;
    RecordHandle r;
    OpenAndReadFirstClass(t, r);
    EXPECT_EQ(EngineCheckRunTables(), kEngineOk);
    WriteBytes("ATTEND.DB", BytesOf(ClassTable(900, "y")));
    if (c == Case::kNotReadAfter) {
      EXPECT_EQ(StudentsOf(t, r, "C10000"), kSeven);  // kept from before: nothing read
      EXPECT_EQ(EngineCheckRunTables(), kEngineOk);
    } else {
      // Far from what was read: blocks of the new file, in a run not checked as they are read.
      ASSERT_EQ(EnginePutText(r, 1, "C11500"), kEngineOk);
      ASSERT_EQ(EngineSearchKey(t, r, 1, 0), kEngineOk);
      if (c == Case::kReadAfter) {
        EngineGetRecord(t, r);
        EXPECT_EQ(EngineCheckRunTables(), kEngineTableChangedWhileRead);
        EXPECT_EQ(EngineFailedTableFile(), "ATTEND.DB");
        ASSERT_EQ(EnginePutText(r, 1, "C10000"), kEngineOk);
        ASSERT_EQ(EngineSearchKey(t, r, 1, 0), kEngineOk);
      }
      EXPECT_EQ(EngineGetRecord(t, r), kEngineTableChangedWhileRead);
    }
    EXPECT_EQ(EngineCloseTable(t), kEngineOk);
  }
}

// A writer that saves a table by writing over it in place (truncate, then write) while a
// reader opens and reads it again and again: the reader never sees a damaged table, and
// always one version or the other whole.
TEST_F(TableReaderOnDisk, ATableBeingWrittenOverIsReadAgainNotReportedDamaged) {
  for (const bool large : {false, true}) {
    const TableData a = large ? ClassTable(850) : ClassTable(20);
    const TableData b = large ? ClassTable(700, "y") : ClassTable(12, "y");
    const std::vector<std::uint8_t> versions[] = {BytesOf(a), BytesOf(b)};
    WriteBytes("ATTEND.DB", versions[0]);
    std::atomic<bool> stop{false};
    std::atomic<int> rewrites{0};
    std::thread writer([&] {
      for (int i = 0; !stop; ++i, ++rewrites) {
        const auto& v = versions[i % 2];
        std::ofstream out("ATTEND.DB", std::ios::binary | std::ios::trunc);
        if (!out) return;
        for (std::size_t done = 0; done < v.size();) {
          const std::size_t piece = std::min<std::size_t>(v.size() - done, v.size() / 3 + 1);
          if (!out.write(reinterpret_cast<const char*>(v.data() + done),
                         static_cast<std::streamsize>(piece))
                   .flush())
            break;
          done += piece;
          std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(8));
      }
    });
    // Reads until the writer has written the table over some dozens of times.
    for (int i = 0; rewrites < (large ? 20 : 60); ++i) {
      TableHandle t;
      const EngineResult opened = EngineOpenTable("Attend", t, 0, false);
      ASSERT_EQ(opened, kEngineOk) << EngineErrorText(opened) << " at open " << i;
      std::int32_t count = 0;
      ASSERT_EQ(EngineRecordCount(t, count), kEngineOk);
      EXPECT_TRUE(static_cast<std::size_t>(count) == a.RecordCount() ||
                  static_cast<std::size_t>(count) == b.RecordCount())
          << count;
      RecordHandle r;
      ASSERT_EQ(EngineOpenRecordBuffer(t, r), kEngineOk);
      ASSERT_EQ(EngineFirstRecord(t), kEngineOk);
      // Outside a run an open table of a large file reads its blocks as it goes, so the
      // writer may overtake it: then the result says so. A small one was read whole.
      const EngineResult got = EngineGetRecord(t, r);
      EXPECT_TRUE(got == kEngineOk || (large && got == kEngineTableChangedWhileRead))
          << EngineErrorText(got);
      ASSERT_EQ(EngineCloseTable(t), kEngineOk);
    }
    stop = true;
    writer.join();
  }
}

}  // namespace

// A keyed chain that turns out not to be in key order only when a pass reaches it: the reader
// reads the table whole and sorts it then. Every place given before still names its record,
// and a move goes on in key order, never back over records given, where that leaves none out;
// otherwise the pass ends as damaged.
TEST(TableReader, PlacesKeepTheirRecordsWhenTheTableTurnsOutOfKeyOrder) {
  const TableData t = ClassTable(850);
  const std::vector<std::uint8_t> inOrder = BytesOf(t);
  auto at = [](std::size_t n) { return 2048 + (n - 1) * kBlock; };
  // Chain the second half of the blocks first and the first half after it (keys fall where
  // the halves meet); and, with the chain as written, a record low in key order hidden in the
  // middle of a block near the end.
  std::vector<std::uint8_t> halves = inOrder;
  const std::size_t blocks = 595, half = 300;
  PutLe16(halves, 0x0E, half + 1);
  PutLe16(halves, at(blocks), 1);
  PutLe16(halves, at(1) + 2, blocks);
  PutLe16(halves, at(half), 0);
  PutLe16(halves, at(half + 1) + 2, 0);
  std::vector<std::uint8_t> hidden = inOrder;
  std::memcpy(hidden.data() + at(500) + 6 + 5 * t.recordSize, "C0", 2);

  for (const auto* file : {&halves, &hidden}) {
    TableData whole;
    ASSERT_EQ(ParseTableBytes(file->data(), file->size(), whole), kEngineOk);
    for (const bool probe : {true, false}) {
      SCOPED_TRACE(file == &halves ? "halves swapped" : "hidden record");
      SCOPED_TRACE(probe ? "probed" : "mapped");
      std::shared_ptr<TableReader> reader;
      ASSERT_EQ(TableReader::Open(MemorySource(*file), reader, 0, probe), kEngineOk);
      std::vector<RecordPlace> places;
      std::vector<std::vector<std::uint8_t>> seen;
      RecordPlace place;
      bool found = false;
      EngineResult r = reader->First(place, found);
      for (; found; r = reader->Next(place, found)) {
        ASSERT_EQ(r, kEngineOk);
        const std::uint8_t* rec = nullptr;
        std::shared_ptr<const void> keep;
        ASSERT_EQ(reader->Record(place, rec, keep), kEngineOk);
        // Strictly rising keys: nothing given twice, nothing given out of order.
        if (!seen.empty()) {
          ASSERT_LT(std::memcmp(seen.back().data(), rec, 21), 0) << seen.size();
        }
        places.push_back(place);
        seen.emplace_back(rec, rec + t.recordSize);
        ASSERT_LE(seen.size(), whole.RecordCount());
      }
      // Every record, or the pass ends as damaged where going on would leave records out: the
      // halves are seen from the first block on, the hidden record only once records above it
      // have been given.
      if (file == &halves) {
        EXPECT_EQ(r, kEngineOk);
        EXPECT_EQ(seen.size(), whole.RecordCount());
      } else {
        EXPECT_EQ(r, kEngineKeysOutOfOrder);
      }
      for (std::size_t i = 0; i < places.size(); ++i) {
        const std::uint8_t* rec = nullptr;
        std::shared_ptr<const void> keep;
        ASSERT_EQ(reader->Record(places[i], rec, keep), kEngineOk);
        ASSERT_EQ(std::memcmp(rec, seen[i].data(), t.recordSize), 0) << i;
      }
    }
  }
}
