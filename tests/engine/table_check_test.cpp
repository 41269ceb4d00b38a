// The full check of a table's files: every problem named with its place, the readers' own
// results for what the readers find, and nothing on a sound table.
#include "engine/table_check.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/memo_file.h"
#include "engine_test_support.h"

using namespace enginetest;

namespace {

// Damages sound tables built in memory and compares what the full check reports, line by line and
// in order. ThreeBlocks and MemoTable build files of known layout, a case's function spoils a few
// bytes, and Check and Lines turn the result into text. A second test spoils bytes in bulk and
// holds the check against the two readers; the last one runs it on sample tables. The offsets in
// the cases rest on a 2048-byte header followed by 2048-byte blocks, so a change to these sizes or
// to the rows moves them all.
constexpr std::size_t kBlock = 2048;
constexpr std::size_t kHeader = 2048;

// Blocks are numbered from 1, as in the links: block 2 starts at 2048 + 1 * 2048 = 4096. A number
// of 0 would wrap round to offset 0, the file's header.
std::size_t BlockAt(std::size_t n) {
  return kHeader + (n - 1) * kBlock;
}

// Keyed on one field of 200 bytes: 25 records, 10 to a block, chained 1, 2, 3.
std::vector<std::uint8_t> ThreeBlocks() {
  // A record takes 200 + 2 = 202 bytes and a block has 2048 - 6 = 2042 for records, which gives
  // 10, 10 and 5. The keys K100 to K124 have equal length, so their byte order is their number
  // order.
  std::vector<std::vector<std::string>> rows;
  for (int i = 0; i < 25; ++i) rows.push_back({"K" + std::to_string(100 + i), std::to_string(i)});
  return BytesOf(MakeTable({{"Key", "A200"}, {"N", "S"}}, 1, rows));
}

std::vector<std::string> Lines(const TableCheck& check) {
  std::vector<std::string> lines;
  for (const TableProblem& p : check.problems) lines.push_back(p.place + ": " + p.what);
  return lines;
}

// The default memo argument is for tables without a memo field, which refer to no memo file.
TableCheck Check(const std::vector<std::uint8_t>& bytes, const MemoFileBytes& memo = {}) {
  return CheckTableStructure(bytes.data(), bytes.size(), memo);
}

using TextLines = std::vector<std::string>;

TEST(TableCheck, NamesEachProblemWithItsPlace) {
  const std::size_t kRecord = 202;
  struct Case {
    const char* what;
    // Changes the bytes in place. In a block's header the next link is at +0, the previous link at
    // +2 and the offset of its last record at +4, all little-endian, with the records from +6.
    std::function<void(std::vector<std::uint8_t>&)> damage;
    TextLines lines;
  };
  // An offset of 2020 for the last record would end at 2222, past the 2042 available, so that
  // block's 10 records are not counted and 15 remain. The repeated key copies record 10, index 9
  // of block 1, over record 11. The key out of order turns record 16's "K115" into "K015", below
  // record 15's "K114".
  const Case cases[] = {
      {"sound", [](auto&) {}, {}},
      {"a previous link out of step",
       [](auto& b) { PutLe16(b, BlockAt(2) + 2, 3); },
       {"block 2: its previous link names block 3, but block 1 comes before it in the chain"}},
      {"the first block with a previous link",
       [](auto& b) { PutLe16(b, BlockAt(1) + 2, 3); },
       {"block 1: its previous link names block 3, but it comes first in the chain"}},
      {"a loop",
       [](auto& b) { PutLe16(b, BlockAt(3), 1); },
       {"block 3: Damaged table: data blocks chained in a loop (next link 1)"}},
      {"a next link past the file",
       [](auto& b) { PutLe16(b, BlockAt(1), 200); },
       {"block 1: Damaged table: data block past the end of the file (next link 200)"}},
      {"a first block past the file",
       [](auto& b) { PutLe16(b, 0x0E, 9); },
       {"header: Damaged table: data block past the end of the file (first block 9)"}},
      {"a block with records past its end, the chain going on",
       [](auto& b) { PutLe16(b, BlockAt(2) + 4, 2020); },
       {"block 2: Damaged table: data block holds too many records",
        "header: Damaged table: record count does not match blocks (it counts 25, the blocks "
        "hold 15)"}},
      {"a record fewer in a block, its previous link wrong too",
       [&](auto& b) {
         // Moves the last record's offset from 4 * 202 = 808 to 606, so block 3 counts 4 records
         // and the table 24. The wrong link on the next line shows that one problem does not hide
         // another.
         PutLe16(b, BlockAt(3) + 4, Le16(b, BlockAt(3) + 4) - kRecord);
         PutLe16(b, BlockAt(3) + 2, 1);
       },
       {"block 3: its previous link names block 1, but block 2 comes before it in the chain",
        "header: Damaged table: record count does not match blocks (it counts 25, the blocks "
        "hold 24)"}},
      {"blocks in use",
       [](auto& b) { PutLe16(b, 0x0A, 4); },
       {"header: it counts 4 blocks in use, the chain holds 3"}},
      {"the last block",
       [](auto& b) { PutLe16(b, 0x10, 2); },
       {"header: it names block 2 as the last, the chain ends at block 3"}},
      {"blocks in the file",
       [](auto& b) { PutLe16(b, 0x0C, 5); },
       {"header: it says the file holds 5 blocks, the file holds 3"}},
      {"a key repeated across blocks",
       [](auto& b) { std::memcpy(&b[BlockAt(2) + 6], &b[BlockAt(1) + 6 + 9 * 202], 200); },
       {"record 11 (block 2): Damaged table: two records have the same key (as record 10)"}},
      {"a key out of order",
       [](auto& b) { b[BlockAt(2) + 6 + 5 * 202 + 1] = '0'; },
       {"record 16 (block 2): Damaged table: records out of key order (its key is below "
        "record 15's)"}},
      {"a header cut short",
       [](auto& b) { b.resize(1000); },
       {"header: Damaged table: file shorter than its header"}},
  };
  for (const Case& c : cases) {
    // A fresh copy for every case, so the damage does not add up.
    auto bytes = ThreeBlocks();
    c.damage(bytes);
    const TableCheck check = Check(bytes);
    EXPECT_EQ(Lines(check), c.lines) << c.what;
    // Sound() must be true exactly when no problem is listed.
    EXPECT_EQ(check.Sound(), c.lines.empty()) << c.what;
  }
  const TableCheck sound = Check(ThreeBlocks());
  EXPECT_EQ(sound.records, 25u);
  EXPECT_EQ(sound.blocks, 3u);
}

// One place for each check: whatever a reader refuses, the check names with the reader's own
// message, and a table the check finds sound every reader reads. Over spoiled bytes of the
// header and of every block header, and every length the file could be cut to.
TEST(TableCheck, FindsWhatTheReadersFind) {
  for (const auto& file : {ThreeBlocks(), BytesOf(ClassTable(30))}) {
    std::vector<std::vector<std::uint8_t>> variants;
    // Five new values for each of the first 0x300 bytes: the extremes, 1, the lowest bit flipped
    // and one more. The cast wraps 0xFF + 1 to 0.
    for (std::size_t pos = 0; pos < 0x300; ++pos)
      for (int spoil : {0x00, 0xFF, 0x01, file[pos] ^ 0x01, file[pos] + 1}) {
        variants.push_back(file);
        variants.back()[pos] = static_cast<std::uint8_t>(spoil);
      }
    // Only the six header bytes of each block are spoiled here, one at a time. The values 1 and 2
    // matter because they are also block numbers, so they can bend a link back into the chain.
    for (std::size_t b = kHeader; b + 6 <= file.size(); b += kBlock)
      for (std::size_t i = 0; i < 6; ++i)
        for (int spoil : {0x00, 0xFF, 0x01, 0x02, file[b + i] ^ 0x01}) {
          variants.push_back(file);
          variants.back()[b + i] = static_cast<std::uint8_t>(spoil);
        }
    // Cuts the file to 0, 97, 194 bytes and so on, the empty file included.
    for (std::size_t n = 0; n < file.size(); n += 97)
      variants.emplace_back(file.begin(), file.begin() + static_cast<long>(n));
    for (const auto& bytes : variants) {
      TableData parsed, byBlocks;
      const EngineResult r = ParseTableBytes(bytes.data(), bytes.size(), parsed);
      // The reader that goes block by block must return the very same result as the one that
      // parses the whole file, for bad input as well as good.
      ASSERT_EQ(ReadByBlocks(bytes, byBlocks), r);
      const TableCheck check = Check(bytes);
      if (check.Sound()) {
        ASSERT_EQ(r, kEngineOk);
        ASSERT_EQ(check.records, parsed.RecordCount());
        continue;
      }
      // The check may be stricter than the readers but not laxer: a sound verdict needs a
      // successful parse with the same record count, while a successful parse allows problems.
      if (r == kEngineOk) continue;  // what the readers let pass (a previous link, ...)
      bool named = false;
      // rfind from position 0 tests for a prefix. The check may add detail after the reader's
      // message, such as "(next link 1)".
      for (const TableProblem& p : check.problems)
        named = named || p.what.rfind(EngineErrorText(r), 0) == 0;
      ASSERT_TRUE(named) << EngineErrorText(r);
    }
  }
}

// A table of one key field and a memo field, and its memo file: the header block, a block of
// small values at 4096 (entries 0 and 1), one value of 6000 bytes in the two blocks at 8192.
struct MemoTable {
  std::vector<std::uint8_t> table;
  // Four blocks from the start: header, small values, and two for the long value. The zero fill
  // stands for every byte not set below.
  std::vector<std::uint8_t> memo = std::vector<std::uint8_t>(4 * kMemoBlockSize, 0);

  // references: (pointer, length) of each record's memo.
  explicit MemoTable(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& references) {
    // A block starts with its kind and then the number of blocks it takes. The header is kind 0
    // and takes one.
    memo[1] = 1;
    std::uint8_t* shared = memo.data() + 4096;
    shared[0] = 3, shared[1] = 1;
    for (int i = 0; i < 2; ++i) {
      // An entry gives its value's place in units of 16 bytes and its length: 100 * 16 = 1600 for
      // "one.." and 110 * 16 = 1760 for "two..", both counted from the start of the block.
      std::uint8_t* entry = shared + 12 + 5 * i;
      entry[0] = static_cast<std::uint8_t>(100 + 10 * i), entry[1] = 1, entry[4] = 5;
      std::memcpy(shared + 16 * entry[0], i ? "two.." : "one..", 5);
    }
    std::uint8_t* own = memo.data() + 8192;
    // Kind 2 holds a single value. Its 6000 bytes do not fit in one block of 4096, so it takes
    // two; the length is stored from byte 3.
    own[0] = 2, own[1] = 2;
    PutLe32(memo, 8192 + 3, 6000);
    TableData t;
    t.fields = {MakeField("Key", FieldType::kAlpha, 4), MakeField("Notes", FieldType::kMemo, 14)};
    t.keyFieldCount = 1;
    // Sets the record size, so it must run before the records are allocated from it.
    LayOutFields(t);
    t.records.assign(references.size() * t.recordSize, 0);
    for (std::size_t i = 0; i < references.size(); ++i) {
      std::uint8_t* rec = t.Record(i);
      EncodeAlpha(rec, 4, "K" + std::to_string(i));
      // A memo field of 14 bytes is 4 leading bytes and this 10-byte reference, hence the offset
      // of 4 for the key plus 4. The low byte of the pointer picks the entry in a block of small
      // values, or is 0xFF for a value with its own block.
      std::vector<std::uint8_t> ref(10, 0);
      PutLe32(ref, 0, references[i].first);
      PutLe32(ref, 4, references[i].second);
      std::memcpy(rec + 4 + 4, ref.data(), ref.size());
    }
    table = BytesOf(t);
  }
  // Points into this object, so the MemoTable must stay alive while the result is used.
  MemoFileBytes Memo() const { return MemoFileBytes{&memo, "T.MB"}; }
};

TEST(TableCheck, MemoReferencesAndTheMemoFilesBlocks) {
  // Entry 0, no memo at all, entry 1, and the long value: four records of which three refer to the
  // memo file.
  const std::vector<std::pair<std::uint32_t, std::uint32_t>> sound = {
      {4096 + 0, 5}, {0, 0}, {4096 + 1, 5}, {8192 + 0xFF, 6000}};
  struct Case {
    const char* what;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> references;
    std::function<void(std::vector<std::uint8_t>&)> damage;  // of the memo file
    TextLines lines;
  };
  // Cases without references have a table with no records, so their problems come only from
  // walking the memo file itself. There 8184 bytes are too many for two blocks, although less than
  // 8192, because the block's header takes some of the room.
  const Case cases[] = {
      {"sound", sound, [](auto&) {}, {}},
      {"a value past the end",
       {{0x10000 + 0xFF, 5}},
       [](auto&) {},
       {"record 1 (block 1), field \"Notes\": the memo file has no block at 65536"}},
      {"a length the block does not hold",
       {{8192 + 0xFF, 5999}},
       [](auto&) {},
       {"record 1 (block 1), field \"Notes\": the memo file's block at 8192 holds 6000 bytes, "
        "where the record says 5999"}},
      {"a block inside a value of two blocks",
       {{12288 + 0xFF, 100}},
       [](auto& m) {
         // 12288 is the second block of the value at 8192. Kind and length are made to agree with
         // the reference, so only knowing where each block starts can tell that this one is not
         // real.
         m[12288] = 2;  // the value's own bytes look like a block of its own
         PutLe32(m, 12288 + 3, 100);
       },
       {"record 1 (block 1), field \"Notes\": the memo file's block at 12288 lies inside "
        "another block"}},
      {"a block of unknown kind",
       sound,
       [](auto& m) { m[4096] = 7; },
       {"record 1 (block 1), field \"Notes\": the memo file's block at 4096 holds no small "
        "values",
        "record 3 (block 1), field \"Notes\": the memo file's block at 4096 holds no small "
        "values",
        "T.MB block at 4096: a block of unknown kind 7"}},
      {"a block of unknown kind: where the next one starts is not known",
       {},
       [](auto& m) { m[8192] = 9; },
       {"T.MB block at 8192: a block of unknown kind 9"}},
      {"a block of no blocks",
       {},
       [](auto& m) { m[4097] = 0; },
       {"T.MB block at 4096: says it takes no blocks"}},
      {"a value longer than its blocks",
       {},
       [](auto& m) { PutLe32(m, 8192 + 3, 8184); },
       {"T.MB block at 8192: holds a value of 8184 bytes in 2 blocks"}},
      {"blocks past the end",
       {},
       [](auto& m) { m[8193] = 3; },
       {"T.MB block at 8192: its 3 blocks run past the end of the file"}},
      {"cut inside a block",
       {},
       [](auto& m) { m.resize(m.size() + 10); },
       {"T.MB: ends 10 bytes into a block"}},
      {"not a memo file",
       {},
       [](auto& m) { m[0] = 2; },
       {"T.MB block at 0: not the header of a memo file"}},
  };
  for (const Case& c : cases) {
    MemoTable t(c.references);
    c.damage(t.memo);
    EXPECT_EQ(Lines(Check(t.table, t.Memo())), c.lines) << c.what;
  }
  // Without the memo file: one problem for all that refer to it; none when nothing does.
  const MemoTable t(sound);
  // A null pointer means that the memo file is missing. The empty reference of record 2 is not
  // among the 3 values counted.
  EXPECT_EQ(Lines(Check(t.table, MemoFileBytes{nullptr, "T.MB"})),
            TextLines{"T.MB: missing, and 3 values refer to it (the first: record 1 (block 1), "
                      "field \"Notes\")"});
  EXPECT_TRUE(Check(MemoTable({{0, 0}}).table, MemoFileBytes{nullptr, "T.MB"}).Sound());
}

TEST(TableCheck, SampleTablesWrittenByOtherSoftware) {
  SR_REQUIRE_SAMPLE_TABLES("MUSHROOMS.DB", "MUSHROOMS.MB", "COUNTRY.DB", "EMPTY.DB", "TYPES.DB");
  const std::string memoPath = SamplePath("MUSHROOMS.MB");
  const auto mb = ReadBytes(memoPath);
  const TableCheck mushrooms = Check(ReadBytes(SamplePath("MUSHROOMS.DB")), {&mb, "MUSHROOMS.MB"});
  EXPECT_EQ(Lines(mushrooms), TextLines{});
  EXPECT_EQ(mushrooms.records, 5u);
  for (const char* name : {"COUNTRY.DB", "EMPTY.DB"})
    EXPECT_EQ(Lines(Check(ReadBytes(SamplePath(name)))), TextLines{}) << name;
  // This sample is checked as if its memo file were missing, so its single reference must be
  // reported, in the singular form of the message.
  EXPECT_EQ(Lines(Check(ReadBytes(SamplePath("TYPES.DB")), {nullptr, "TYPES.MB"})),
            TextLines{"TYPES.MB: missing, and 1 value refers to it (the first: record 3 (block 1), "
                      "field \"Memo\")"});
}

}  // namespace
