// The engine operations as the programs use them: reading in key order, key searches, field
// access, the Printer table, names, handles and results.
#include <gtest/gtest.h>

#include <set>

#include "engine/engine.h"
#include "engine/table_file.h"
#include "engine_test_support.h"

using namespace enginetest;

namespace {

// Runs the engine's calls against small tables in the current directory and checks both what they
// return and, in several tests, the file left on disk. The usual path is to write a table file,
// call Open, move the table's cursor, copy the current record into the buffer with
// EngineGetRecord, read that buffer with Text, and finish with Close. The cursor belongs to the
// table handle and the field values to the record buffer, so moving the cursor changes nothing
// that Text returns until EngineGetRecord runs again. Tests that need further tables or buffers
// keep those handles in locals, leaving table_ and record_ for the main table.
class EngineOps : public EngineDirTest {
 protected:
  // Opens a table and a record buffer, failing the test when either fails.
  void Open(const char* name) {
    ASSERT_EQ(EngineOpenTable(name, table_, 0, false), kEngineOk) << name;
    ASSERT_EQ(EngineOpenRecordBuffer(table_, record_), kEngineOk);
  }
  // The buffer goes first because closing a table also closes its buffers. In the other order
  // EngineCloseRecordBuffer would be given a handle that is no longer valid and return
  // kEngineBadRecordHandle.
  void Close() {
    EXPECT_EQ(EngineCloseRecordBuffer(record_), kEngineOk);
    EXPECT_EQ(EngineCloseTable(table_), kEngineOk);
  }
  // Reads the buffer, not the table, so it returns whatever the last get, put or clear left there.
  // It returns a value, and ASSERT_EQ compiles only in functions returning void, hence EXPECT_EQ
  // here.
  std::string Text(std::int16_t field) {
    LongText t;
    EXPECT_EQ(EngineGetText(record_, field, t), kEngineOk) << field;
    return t.str();
  }
  // Field `field` of every record, in the order the engine gives them.
  std::vector<std::string> Column(std::int16_t field) {
    std::vector<std::string> out;
    // Starts again at the first record wherever the cursor was, and stops at the first result
    // other than kEngineOk, so an empty table gives an empty list. Afterwards the cursor is on the
    // last record and record_ holds that record, so a test that needs its earlier position or
    // buffer must set them again.
    for (EngineResult r = EngineFirstRecord(table_); r == kEngineOk; r = EngineNextRecord(table_)) {
      EXPECT_EQ(EngineGetRecord(table_, record_), kEngineOk);
      out.push_back(Text(field));
    }
    return out;
  }

  // Zero is a handle the engine refuses, so a call made before Open gets a bad-handle result
  // instead of reaching some other table.
  TableHandle table_ = 0;
  RecordHandle record_ = 0;
};

TEST_F(EngineOps, ReadsCountryInKeyOrder) {
  WriteTableBytes("COUNTRY.DB", CountryTable());
  Open("Country");
  std::int32_t count = 0;
  ASSERT_EQ(EngineRecordCount(table_, count), kEngineOk);
  EXPECT_EQ(count, 18);
  EXPECT_EQ(EngineGetRecord(table_, record_), kEngineNoCurrentRecord);  // before the first
  ASSERT_EQ(EngineFirstRecord(table_), kEngineOk);
  ASSERT_EQ(EngineGetRecord(table_, record_), kEngineOk);
  EXPECT_EQ(Text(1), "Argentina");
  EXPECT_EQ(Text(2), "Buenos Aires");
  EXPECT_EQ(Text(3), "South America");
  // Column moves the cursor to the last record, which is what the end-of-table check further down
  // starts from.
  const auto names = Column(1);
  ASSERT_EQ(names.size(), 18u);
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  // At the end the cursor stays on the last record.
  EXPECT_NE(EngineNextRecord(table_), kEngineOk);
  // The failed move must leave a current record behind. A cursor that had stepped past the end
  // would give kEngineNoCurrentRecord here, as it did before the first record.
  ASSERT_EQ(EngineGetRecord(table_, record_), kEngineOk);
  EXPECT_EQ(Text(1), "Venezuela");
  Close();
}

TEST_F(EngineOps, ReadsTypesShortsAndTranslatesTextsToCodePage437) {
  WriteTableBytes("TYPES.DB", TypesTable());
  Open("TYPES");
  std::vector<int> shorts;
  for (EngineResult r = EngineFirstRecord(table_); r == kEngineOk; r = EngineNextRecord(table_)) {
    ASSERT_EQ(EngineGetRecord(table_, record_), kEngineOk);
    // 99 occurs in none of the records, so a blank field that returned kEngineOk without storing
    // anything would show up as 99 in the list instead of 0.
    std::int16_t v = 99;
    ASSERT_EQ(EngineGetShort(record_, 4, v), kEngineOk);
    shorts.push_back(v);
  }
  EXPECT_EQ(shorts, (std::vector<int>{40, 0, 0, 0, -40}));  // blanks read as 0
  // One first and two nexts put the cursor on the third record, whose text has a character outside
  // ASCII.
  ASSERT_EQ(EngineFirstRecord(table_), kEngineOk);
  ASSERT_EQ(EngineNextRecord(table_), kEngineOk);
  ASSERT_EQ(EngineNextRecord(table_), kEngineOk);
  ASSERT_EQ(EngineGetRecord(table_, record_), kEngineOk);
  // The hex escape ends at the n because n is not a hex digit. A letter from a to f in that place
  // would be taken into the escape and change the character.
  EXPECT_EQ(Text(1), "F\x81nfter Datensatz");  // the 1252 "ü" is 0x81 in code page 437
  Close();
}

TEST_F(EngineOps, ARecordBufferHoldsACopy) {
  WriteTableBytes("COUNTRY.DB", CountryTable());
  Open("Country");
  ASSERT_EQ(EngineFirstRecord(table_), kEngineOk);
  ASSERT_EQ(EngineGetRecord(table_, record_), kEngineOk);
  // The put changes only the buffer. Nothing reaches the table until a call such as
  // EngineAppendRecord is given the buffer.
  ASSERT_EQ(EnginePutText(record_, 2, "Rosario"), kEngineOk);
  EXPECT_EQ(Text(1), "Argentina");
  EXPECT_EQ(Text(2), "Rosario");
  ASSERT_EQ(EngineGetRecord(table_, record_), kEngineOk);  // the table's record is untouched
  EXPECT_EQ(Text(2), "Buenos Aires");
  // Clearing blanks the buffer but does not move the cursor, so the get that follows brings back
  // Argentina without another EngineFirstRecord.
  ASSERT_EQ(EngineClearRecordBuffer(record_), kEngineOk);
  EXPECT_EQ(Text(1), "");
  ASSERT_EQ(EngineGetRecord(table_, record_), kEngineOk);
  EXPECT_EQ(Text(1), "Argentina");
  Close();
}

TEST_F(EngineOps, EmptyTableHasNoRecords) {
  WriteTableBytes("EMPTY.DB", EmptyTable());
  Open("Empty");
  // Starts at -1 so that the 0 checked below has to come from the engine.
  std::int32_t count = -1;
  ASSERT_EQ(EngineRecordCount(table_, count), kEngineOk);
  EXPECT_EQ(count, 0);
  EXPECT_NE(EngineFirstRecord(table_), kEngineOk);
  EXPECT_NE(EngineNextRecord(table_), kEngineOk);
  EXPECT_EQ(EngineGetRecord(table_, record_), kEngineNoCurrentRecord);
  EXPECT_EQ(Text(2), "");  // a clear buffer reads blank
  Close();
}

// Grades-like: class ID and student ID form the key; written out of order.
void WriteGrades() {
  // The 2 makes the first two fields the key. The rows are out of key order on purpose: BIO S003
  // comes before BIO S001 and ALG1 S002 before ALG1 S001, so a reader that followed the order
  // given here would fail the order and search tests.
  TableData t = MakeTable({{"Class", "A12"}, {"Student", "A9"}, {"Grade", "A3"}}, 2,
                          {{"BIO", "S003", "B"},
                           {"ALG1", "S002", "A"},
                           {"CHEM", "S001", "C"},
                           {"ALG1", "S001", "B+"},
                           {"BIO", "S001", "A-"},
                           {"ALG10", "S004", "D"},
                           {"alg1", "S009", "F"}});
  ASSERT_EQ(WriteTableFile("GRADES.DB", t), kEngineOk);
}

TEST_F(EngineOps, SearchKeyFindsTheFirstRecordInKeyOrder) {
  WriteGrades();
  Open("Grades");
  // Keys compare by character code, not alphabetically: upper case comes before lower case, so
  // alg1 follows CHEM, and a shorter text comes before a longer one that begins with it, so ALG1
  // precedes ALG10.
  EXPECT_EQ(Column(1),
            (std::vector<std::string>{"ALG1", "ALG1", "ALG10", "BIO", "BIO", "CHEM", "alg1"}));
  struct Case {
    const char* classId;
    const char* studentId;  // nullptr: search on the class alone
    const char* found;      // grade of the record found, nullptr: not found
  };
  // A search needs the whole field to match, in the same letter case. AL and ALG are only
  // beginnings of stored classes, and Bio differs from BIO in case, so none of them is found. ALG1
  // alone matches two records and must land on student S001 with B+, the first in key order,
  // although S002 was listed earlier. With two fields both must match: BIO S002 fails even though
  // BIO has S001 and S003.
  const Case cases[] = {
      {"ALG1", nullptr, "B+"},   {"BIO", nullptr, "A-"},    {"CHEM", nullptr, "C"},
      {"alg1", nullptr, "F"},    {"AL", nullptr, nullptr},  {"ALG", nullptr, nullptr},
      {"Bio", nullptr, nullptr}, {"ZZZ", nullptr, nullptr}, {"", nullptr, nullptr},
      {"BIO", "S003", "B"},      {"BIO", "S001", "A-"},     {"ALG1", "S002", "A"},
      {"BIO", "S002", nullptr},  {"ALG1", "S00", nullptr},  {"CHEM", "S0011", nullptr},
  };
  for (const Case& c : cases) {
    // The previous case may have left a whole record in the buffer. Clearing it makes the search
    // key consist of this case's values alone.
    ASSERT_EQ(EngineClearRecordBuffer(record_), kEngineOk);
    ASSERT_EQ(EnginePutText(record_, 1, c.classId), kEngineOk);
    std::int16_t n = 1;
    if (c.studentId) {
      ASSERT_EQ(EnginePutText(record_, 2, c.studentId), kEngineOk);
      n = 2;
    }
    // The key values are taken from the buffer, and n says how many leading key fields take part.
    // On success only the cursor moves, so the found record must still be fetched before its grade
    // can be read.
    const EngineResult r = EngineSearchKey(table_, record_, n, 0);
    if (c.found == nullptr) {
      EXPECT_EQ(r, kEngineRecordNotFound) << c.classId << " " << (c.studentId ? c.studentId : "");
      continue;
    }
    ASSERT_EQ(r, kEngineOk) << c.classId;
    ASSERT_EQ(EngineGetRecord(table_, record_), kEngineOk);
    EXPECT_EQ(Text(3), c.found) << c.classId;
    EXPECT_EQ(Text(1), c.classId);
  }
  Close();
}

TEST_F(EngineOps, RecordsOfOneClassAndAFailedSearchKeepsTheCursor) {
  WriteGrades();
  Open("Grades");
  ASSERT_EQ(EnginePutText(record_, 1, "ALG1"), kEngineOk);
  ASSERT_EQ(EngineSearchKey(table_, record_, 1, 0), kEngineOk);
  std::vector<std::string> students;
  // Reads one class as a group: the search puts the cursor on its first record and the loop goes
  // on until the class changes or the table ends. Both exits are needed, since the last group has
  // no different class after it. For ALG1 it collects S001 and S002, then fetches ALG10 and stops.
  for (;;) {
    ASSERT_EQ(EngineGetRecord(table_, record_), kEngineOk);
    if (Text(1) != "ALG1") break;
    students.push_back(Text(2));
    if (EngineNextRecord(table_) != kEngineOk) break;
  }
  EXPECT_EQ(students, (std::vector<std::string>{"S001", "S002"}));
  // The cursor is on ALG10 now; a search that fails leaves it there.
  ASSERT_EQ(EnginePutText(record_, 1, "NONE"), kEngineOk);
  EXPECT_EQ(EngineSearchKey(table_, record_, 1, 0), kEngineRecordNotFound);
  // This get overwrites the NONE that was put into the buffer, so the class read next comes from
  // the record under the cursor and not from the failed search key.
  ASSERT_EQ(EngineGetRecord(table_, record_), kEngineOk);
  EXPECT_EQ(Text(1), "ALG10");
  // The last class's group ends at the end of the table.
  ASSERT_EQ(EnginePutText(record_, 1, "alg1"), kEngineOk);
  ASSERT_EQ(EngineSearchKey(table_, record_, 1, 0), kEngineOk);
  EXPECT_NE(EngineNextRecord(table_), kEngineOk);
  Close();
}

TEST_F(EngineOps, SearchKeyRefusesWhatItCannotDo) {
  WriteGrades();
  WriteTableBytes("EMPTY.DB", EmptyTable());
  Open("Grades");
  // The key of Grades has two fields, so only counts of 1 and 2 are accepted. 3 is refused
  // although the table does have a third field, because Grade is not part of the key.
  EXPECT_EQ(EngineSearchKey(table_, record_, 0, 0), kEngineBadKeyFieldCount);
  EXPECT_EQ(EngineSearchKey(table_, record_, 3, 0), kEngineBadKeyFieldCount);
  EXPECT_EQ(EngineSearchKey(table_, record_, -1, 0), kEngineBadKeyFieldCount);
  EXPECT_EQ(EngineSearchKey(table_, record_, 1, 1), kEngineBadSearchMode);
  TableHandle unkeyed;
  RecordHandle unkeyedRecord;
  ASSERT_EQ(EngineOpenTable("Empty", unkeyed, 0, false), kEngineOk);
  ASSERT_EQ(EngineOpenRecordBuffer(unkeyed, unkeyedRecord), kEngineOk);
  // A table without a key has no valid count, so even 1 is refused.
  EXPECT_EQ(EngineSearchKey(unkeyed, unkeyedRecord, 1, 0), kEngineBadKeyFieldCount);
  // A buffer belongs to the table it was opened on. Using it with another open table is refused
  // for searching and for fetching, even though both handles are valid.
  EXPECT_EQ(EngineSearchKey(table_, unkeyedRecord, 1, 0), kEngineBufferOfOtherTable);
  EXPECT_EQ(EngineGetRecord(table_, unkeyedRecord), kEngineBufferOfOtherTable);
  // The buffer is not closed separately here, because closing its table closes it too.
  EXPECT_EQ(EngineCloseTable(unkeyed), kEngineOk);
  Close();
}

TEST_F(EngineOps, FieldsOfTheWrongTypeOrOutOfRange) {
  WriteTableBytes("TYPES.DB", TypesTable());
  Open("Types");
  ASSERT_EQ(EngineFirstRecord(table_), kEngineOk);
  ASSERT_EQ(EngineGetRecord(table_, record_), kEngineOk);
  LongText text("kept");  // a text that cannot be read leaves it as it was
  std::int16_t v;
  // Every field of TYPES.DB but the alpha (1) and the short (4).
  for (std::int16_t f = 1; f <= 14; ++f) {
    if (f != 1) {
      EXPECT_EQ(EngineGetText(record_, f, text), kEngineWrongFieldType) << f;
      EXPECT_EQ(EnginePutText(record_, f, "x"), kEngineWrongFieldType) << f;
    }
    if (f != 4) {
      EXPECT_EQ(EngineGetShort(record_, f, v), kEngineWrongFieldType) << f;
      EXPECT_EQ(EnginePutShort(record_, f, 1), kEngineWrongFieldType) << f;
    }
  }
  // Fields count from 1 and TYPES.DB has 14, so 0 and 15 are the nearest numbers outside the range
  // on either side. The range result is expected from the text and the short calls alike, whatever
  // type they ask for.
  for (std::int16_t f : {0, -1, 15, 300}) {
    EXPECT_EQ(EngineGetText(record_, f, text), kEngineFieldOutOfRange) << f;
    EXPECT_EQ(EnginePutText(record_, f, "x"), kEngineFieldOutOfRange) << f;
    EXPECT_EQ(EngineGetShort(record_, f, v), kEngineFieldOutOfRange) << f;
    EXPECT_EQ(EnginePutShort(record_, f, 1), kEngineFieldOutOfRange) << f;
  }
  EXPECT_EQ(text, "kept");
  Close();
}

TEST_F(EngineOps, PutTextCutsToTheFieldAndTranslatesToTheTablesCodePage) {
  WriteTableBytes("TYPES.DB", TypesTable());  // code page 1252, field 1 is A30
  Open("Types");
  // The 42 characters are cut to the field's 30 and the call still returns kEngineOk, so a caller
  // who must know about the loss has to compare lengths itself.
  ASSERT_EQ(EnginePutText(record_, 1, std::string(40, 'x') + "yz"), kEngineOk);
  EXPECT_EQ(Text(1), std::string(30, 'x'));
  ASSERT_EQ(EnginePutText(record_, 1, "F\x81nfter Datensatz"), kEngineOk);
  ASSERT_EQ(EngineSearchKey(table_, record_, 1, 0), kEngineOk);  // found: stored as 1252 0xFC
  ASSERT_EQ(EngineGetRecord(table_, record_), kEngineOk);
  EXPECT_EQ(Text(1), "F\x81nfter Datensatz");
  // A character that the table's code page lacks becomes a question mark, one for one, and again
  // the result is kEngineOk. The original character cannot be read back from the buffer.
  ASSERT_EQ(EnginePutText(record_, 1, "\xC4\xC4"), kEngineOk);  // box drawing: not in 1252
  EXPECT_EQ(Text(1), "??");
  Close();
}

// A text reads back as long as it was put, in a field of every width from 1 to 40 (the widths
// words, half words, the word that ends the field and the byte loop each take, in the length
// and in the copy), and cut to the room the
// caller gives.
TEST_F(EngineOps, TextsReadBackWholeInFieldsOfEveryWidth) {
  constexpr int kWidest = 40;
  std::vector<std::string> names, types;
  for (int w = 1; w <= kWidest; ++w) {
    // Field number w gets width w, so in the loops below the same variable serves as the field
    // number and as the longest text that fits.
    names.push_back("F" + std::to_string(w));
    types.push_back("A" + std::to_string(w));
  }
  // The views point into the strings, so they are made only after both vectors have stopped
  // growing. A later push_back could move the strings and leave the views dangling.
  std::vector<std::string_view> nameViews(names.begin(), names.end());
  std::vector<std::string_view> typeViews(types.begin(), types.end());
  ASSERT_EQ(EngineCreateTable("Widths", kWidest, nameViews.data(), typeViews.data()), kEngineOk);
  Open("Widths");
  for (std::int16_t w = 1; w <= kWidest; ++w) {
    for (std::size_t length = 0; length <= static_cast<std::size_t>(w); ++length) {
      // The letter changes with the length, so bytes left over from the previous, shorter put
      // would differ from the expected text. Length 3 gives ddd and length 4 gives eeee.
      const std::string text(length, static_cast<char>('a' + length % 26));
      ASSERT_EQ(EnginePutText(record_, w, text), kEngineOk);
      EXPECT_EQ(Text(w), text) << "width " << w << ", length " << length;
      char out[kWidest];
      std::size_t n = 99;
      for (std::size_t room = 0; room <= static_cast<std::size_t>(w); ++room) {
        // No text contains #, so a byte written beyond the returned length shows. With width 5,
        // text ddd and room 2, the buffer must hold dd followed by 38 # signs; with room 5 it must
        // hold ddd followed by 37.
        std::fill(std::begin(out), std::end(out), '#');
        ASSERT_EQ(EngineGetTextInto(record_, w, out, room, n), kEngineOk);
        EXPECT_EQ(std::string(out, n), text.substr(0, room)) << w << " " << length << " " << room;
        // Nothing written past the text.
        EXPECT_EQ(std::string(out + n, out + kWidest), std::string(kWidest - n, '#'));
      }
    }
  }
  Close();
}

TEST_F(EngineOps, ShortValuesRoundTripButTheBlanksBytesAreRefused) {
  const std::string_view names[] = {"N"};
  const std::string_view types[] = {"S"};
  ASSERT_EQ(EngineCreateTable("Shorts", 1, names, types), kEngineOk);
  Open("Shorts");
  for (std::int16_t value : {0, 1, -1, 32767, -32767}) {
    ASSERT_EQ(EnginePutShort(record_, 1, value), kEngineOk);
    // 12 is not among the values put, so a get that stored nothing would fail the comparison.
    std::int16_t back = 12;
    ASSERT_EQ(EngineGetShort(record_, 1, back), kEngineOk);
    EXPECT_EQ(back, value);
  }
  // The lowest 16-bit value is the one short that cannot be stored, since its bytes stand for a
  // blank. The put must report that, or the value would later read back as 0.
  EXPECT_EQ(EnginePutShort(record_, 1, -32768), kEngineValueOutOfRange);
  Close();
}

// The Printer table as the printer dialog keeps it.
void SavePrinterSettings(std::int16_t type, std::int16_t port, std::int16_t sendCodes,
                         const std::vector<std::string>& codes) {
  bool exists = false;
  ASSERT_EQ(EngineTableExists("Printer", exists), kEngineOk);
  if (!exists) {
    // Owns the names while the table is being created, because the engine is given only views of
    // them. The names built below run from PCode01 to PCode10, with a zero before the single
    // digits.
    std::vector<std::string> nameStore = {"PType", "PPort", "PCodes"};
    for (int i = 1; i <= 10; ++i)
      nameStore.push_back(i < 10 ? "PCode0" + std::to_string(i) : "PCode10");
    std::vector<std::string_view> names(nameStore.begin(), nameStore.end());
    std::vector<std::string_view> types = {"S", "S", "S"};
    // Fills the list from 3 types up to 13, which adds the ten two-character code fields after the
    // three shorts.
    types.resize(13, "A2");
    ASSERT_EQ(EngineCreateTable("Printer", 13, names.data(), types.data()), kEngineOk);
  }
  // Emptying before every append is what keeps the table at one record. Without it a second save
  // would add a record, since an unkeyed table has no key that could clash.
  ASSERT_EQ(EngineEmptyTable("Printer"), kEngineOk);
  TableHandle table;
  RecordHandle record;
  ASSERT_EQ(EngineOpenTable("Printer", table, 0, false), kEngineOk);
  ASSERT_EQ(EngineOpenRecordBuffer(table, record), kEngineOk);
  ASSERT_EQ(EnginePutShort(record, 1, type), kEngineOk);
  ASSERT_EQ(EnginePutShort(record, 2, port), kEngineOk);
  ASSERT_EQ(EnginePutShort(record, 3, sendCodes), kEngineOk);
  // Code i goes to field 4 + i, so codes[0] lands in field 4 and codes[9] in field 13. The caller
  // must pass at least ten codes, as the vector is indexed without a check.
  for (std::int16_t i = 0; i < 10; ++i)
    ASSERT_EQ(EnginePutText(record, static_cast<std::int16_t>(4 + i), codes[i]), kEngineOk);
  ASSERT_EQ(EngineAppendRecord(table, record), kEngineOk);
  ASSERT_EQ(EngineCloseRecordBuffer(record), kEngineOk);
  ASSERT_EQ(EngineCloseTable(table), kEngineOk);
}

TEST_F(EngineOps, PrinterTableIsCreatedEmptiedAndHoldsOneRecord) {
  const std::vector<std::string> first = {"1B", "40", "", "", "", "", "", "", "", "0F"};
  const std::vector<std::string> second = {"", "", "", "", "", "", "", "", "", "12"};
  SavePrinterSettings(3, 2, 1, first);
  // The second save finds the table and takes the path without creation. Its codes are blank where
  // the first save had 1B and 40, so anything left of the first record would show in the checks
  // below.
  SavePrinterSettings(17, 3, 0, second);
  // One file with an upper-case name must remain, although the table was created as Printer. This
  // also catches a helper file left behind by creating, emptying or appending.
  EXPECT_EQ(FilesIn("."), std::vector<std::string>{"PRINTER.DB"});

  Open("printer");
  std::int32_t count = 0;
  ASSERT_EQ(EngineRecordCount(table_, count), kEngineOk);
  EXPECT_EQ(count, 1);
  ASSERT_EQ(EngineFirstRecord(table_), kEngineOk);
  ASSERT_EQ(EngineGetRecord(table_, record_), kEngineOk);
  std::int16_t v[3];
  for (std::int16_t f = 1; f <= 3; ++f) ASSERT_EQ(EngineGetShort(record_, f, v[f - 1]), kEngineOk);
  EXPECT_EQ(v[0], 17);
  EXPECT_EQ(v[1], 3);
  EXPECT_EQ(v[2], 0);
  for (std::int16_t i = 0; i < 10; ++i)
    EXPECT_EQ(Text(static_cast<std::int16_t>(4 + i)), second[i]);
  Close();

  // The file itself: 13 fields S, S, S, A2 x 10 by these names, unkeyed, format 4.x, 437.
  TableData t;
  // Reads the file directly instead of through a table handle, after Close, so it checks what was
  // really stored. The fields vector counts from 0, so fields[3] is the engine's field 4.
  ASSERT_EQ(ReadTableFile("PRINTER.DB", t), kEngineOk);
  EXPECT_EQ(t.keyFieldCount, 0);
  EXPECT_EQ(t.versionByte, 9);
  EXPECT_EQ(t.codePage, 437);
  ASSERT_EQ(t.fields.size(), 13u);
  EXPECT_EQ(t.fields[0].name, "PType");
  EXPECT_EQ(t.fields[2].name, "PCodes");
  EXPECT_EQ(t.fields[3].name, "PCode01");
  EXPECT_EQ(t.fields[12].name, "PCode10");
  for (std::size_t i = 0; i < 13; ++i) {
    EXPECT_EQ(t.fields[i].type, i < 3 ? FieldType::kShort : FieldType::kAlpha) << i;
    EXPECT_EQ(t.fields[i].width, 2) << i;
  }
}

TEST_F(EngineOps, CreateRefusesAnExistingTableAndBadFields) {
  const std::string_view names[] = {"A", "B"};
  const std::string_view types[] = {"S", "A2"};
  WriteTableBytes("printer.db", CountryTable());
  const auto before = ReadBytes("printer.db");
  // The existing file has a lower-case name, yet it must block the creation, because table names
  // are matched without regard to case. The byte comparison that follows shows that the refusal
  // left the file alone.
  EXPECT_EQ(EngineCreateTable("Printer", 2, names, types), kEngineTableExists);
  EXPECT_EQ(ReadBytes("printer.db"), before);

  struct Case {
    std::vector<std::string_view> names, types;
    EngineResult expected;
  };
  const std::string tooLong(26, 'n');
  // An alpha code needs a width from 1 to 255 and nothing after it, so A, A0, A256 and A2x fail,
  // while S must stand alone. Names must not be empty, must differ by more than letter case, and
  // may not reach 26 characters.
  const Case cases[] = {
      {{"A"}, {"X"}, kEngineBadFieldTypeCode},       {{"A"}, {"A0"}, kEngineBadFieldTypeCode},
      {{"A"}, {"A256"}, kEngineBadFieldTypeCode},    {{"A"}, {"A"}, kEngineBadFieldTypeCode},
      {{"A"}, {"A2x"}, kEngineBadFieldTypeCode},     {{"A"}, {""}, kEngineBadFieldTypeCode},
      {{"A"}, {"SS"}, kEngineBadFieldTypeCode},      {{""}, {"S"}, kEngineBadFieldName},
      {{"A", "a"}, {"S", "S"}, kEngineBadFieldName}, {{tooLong}, {"S"}, kEngineBadFieldName},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EngineCreateTable("New", static_cast<std::int16_t>(c.names.size()), c.names.data(),
                                c.types.data()),
              c.expected);
  }
  EXPECT_EQ(EngineCreateTable("New", 0, names, types), kEngineBadFieldCount);
  // The arrays hold two entries, so the count has to be refused before the engine reads that far
  // into them.
  EXPECT_EQ(EngineCreateTable("New", 256, names, types), kEngineBadFieldCount);
  // Starts as true so that the engine has to clear it. None of the refused creations may leave a
  // table called New.
  bool exists = true;
  ASSERT_EQ(EngineTableExists("New", exists), kEngineOk);
  EXPECT_FALSE(exists);

  // Every type code the engine creates, in either case.
  const std::string_view allNames[] = {"s", "a", "n", "d", "l", "i", "m", "t", "ts", "ai"};
  const std::string_view allTypes[] = {"S", "a255", "N", "d", "L", "I", "$", "T", "@", "+"};
  ASSERT_EQ(EngineCreateTable("All", 10, allNames, allTypes), kEngineOk);
  TableData t;
  ASSERT_EQ(ReadTableFile("ALL.DB", t), kEngineOk);
  std::string letters;
  // The letters come out in upper case whichever case the type was given in, so a255 and d appear
  // as A and D.
  for (const FieldInfo& f : t.fields) letters += FieldTypeLetter(f.type);
  EXPECT_EQ(letters, "SANDLI$T@+");
  EXPECT_EQ(t.fields[1].width, 255);
}

TEST_F(EngineOps, AppendInsertsKeyedRecordsInKeyOrderAndRefusesDuplicateKeys) {
  WriteGrades();
  Open("Grades");
  ASSERT_EQ(EnginePutText(record_, 1, "BIO"), kEngineOk);
  ASSERT_EQ(EnginePutText(record_, 2, "S002"), kEngineOk);
  ASSERT_EQ(EnginePutText(record_, 3, "B-"), kEngineOk);
  ASSERT_EQ(EngineAppendRecord(table_, record_), kEngineOk);
  // Taken after the first append, so the comparison covers the refused one alone: a duplicate key
  // must not alter a single byte of the file.
  const auto before = ReadBytes("GRADES.DB");
  EXPECT_EQ(EngineAppendRecord(table_, record_), kEngineKeyViolation);
  EXPECT_EQ(ReadBytes("GRADES.DB"), before);
  EXPECT_EQ(Column(2), (std::vector<std::string>{"S001", "S002", "S004", "S001", "S002", "S003",
                                                 "S001", "S009"}));
  Close();
  TableData t;
  ASSERT_EQ(ReadTableFile("GRADES.DB", t), kEngineOk);
  // This helper counts columns and rows from 0: column 2 is Grade, and row 4 is the new record
  // between BIO S001 in row 3 and BIO S003 in row 5.
  EXPECT_EQ(AlphaColumn(t, 2)[4], "B-");
}

TEST_F(EngineOps, FindsTablesByNameInAnyLetterCase) {
  WriteTableBytes("country.db", CountryTable());
  WriteTableBytes("Mixed.Db", EmptyTable());
  struct Case {
    const char* name;
    bool exists;
  };
  for (const Case& c : {Case{"Country", true}, Case{"COUNTRY", true}, Case{"country", true},
                        Case{"mixed", true}, Case{"MIXED", true}, Case{"Countr", false},
                        Case{"Country.db", false}, Case{"Class", false}}) {
    // Starts with the opposite of the expected answer, so a call that returned kEngineOk without
    // setting it would fail.
    bool exists = !c.exists;
    ASSERT_EQ(EngineTableExists(c.name, exists), kEngineOk) << c.name;
    EXPECT_EQ(exists, c.exists) << c.name;
    TableHandle h;
    const EngineResult r = EngineOpenTable(c.name, h, 0, false);
    EXPECT_EQ(r, c.exists ? kEngineOk : kEngineTableNotFound) << c.name;
    if (r == kEngineOk) {
      EXPECT_EQ(EngineCloseTable(h), kEngineOk);
    }
  }
  // With two spellings present the upper-case one wins (the name found first is remembered,
  // so start afresh).
  WriteTableBytes("COUNTRY.DB", EmptyTable());
  ASSERT_EQ(EngineStart("", 1, "QJUser"), kEngineOk);
  ASSERT_EQ(EngineOpenTable("Country", table_, 0, false), kEngineOk);
  // The record count tells the two files apart: COUNTRY.DB was written empty, while country.db has
  // 18 records.
  std::int32_t count = -1;
  ASSERT_EQ(EngineRecordCount(table_, count), kEngineOk);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(EngineCloseTable(table_), kEngineOk);
  // A directory is not a table.
  std::filesystem::create_directory("CLASS.DB");
  bool exists = true;
  ASSERT_EQ(EngineTableExists("Class", exists), kEngineOk);
  EXPECT_FALSE(exists);
}

TEST_F(EngineOps, NamesThatCouldLeaveTheDirectoryAreInvalid) {
  WriteTableBytes("COUNTRY.DB", CountryTable());
  std::filesystem::create_directory("sub");
  WriteTableBytes("sub/COUNTRY.DB", CountryTable());
  const std::string_view names[] = {"x"};
  const std::string_view types[] = {"S"};
  // The name with a zero byte is given its length, 8, because a view made from the bare literal
  // would end at COUN. Both kinds of slash are refused, and sub/COUNTRY names a file that does
  // exist, so its refusal comes from the form of the name.
  for (std::string_view bad : {std::string_view(""), std::string_view("."), std::string_view(".."),
                               std::string_view("sub/COUNTRY"), std::string_view("..\\COUNTRY"),
                               std::string_view("/tmp/COUNTRY"), std::string_view("COUN\0TRY", 8),
                               std::string_view("../COUNTRY")}) {
    // Set to true because the call must store false even when it returns an error.
    bool exists = true;
    TableHandle h;
    EXPECT_EQ(EngineTableExists(bad, exists), kEngineInvalidFileName) << bad;
    EXPECT_FALSE(exists);
    EXPECT_EQ(EngineOpenTable(bad, h, 0, false), kEngineInvalidFileName) << bad;
    EXPECT_EQ(EngineCreateTable(bad, 1, names, types), kEngineInvalidFileName) << bad;
    EXPECT_EQ(EngineEmptyTable(bad), kEngineInvalidFileName) << bad;
  }
  const std::string longName(kEngineMaxTableNameLength + 1, 'A');
  TableHandle h;
  EXPECT_EQ(EngineOpenTable(longName, h, 0, false), kEngineInvalidFileName);
  EXPECT_EQ(EngineErrorText(kEngineInvalidFileName), "Invalid file name");
  EXPECT_EQ(EngineOpenTable("Country", h, 1, false), kEngineNoSuchIndex);
  // A well-formed name without a file gives kEngineTableNotFound, which keeps it distinct from a
  // name that is refused for its form.
  EXPECT_EQ(EngineEmptyTable("Nothing"), kEngineTableNotFound);
}

TEST_F(EngineOps, HandlesAreCheckedAndLimited) {
  WriteTableBytes("COUNTRY.DB", CountryTable());
  LongText text;
  std::int32_t count;
  // 0 lies below the valid handles and 17 is one more than the sixteen tables that can be open.
  // The list of record handles below uses 33 in the same way, one past thirty-two.
  for (TableHandle bad : {0, 17, 999}) {
    EXPECT_EQ(EngineCloseTable(bad), kEngineBadTableHandle);
    EXPECT_EQ(EngineFirstRecord(bad), kEngineBadTableHandle);
    EXPECT_EQ(EngineNextRecord(bad), kEngineBadTableHandle);
    EXPECT_EQ(EngineRecordCount(bad, count), kEngineBadTableHandle);
    RecordHandle r;
    EXPECT_EQ(EngineOpenRecordBuffer(bad, r), kEngineBadTableHandle);
  }
  for (RecordHandle bad : {0, 33, 999}) {
    EXPECT_EQ(EngineCloseRecordBuffer(bad), kEngineBadRecordHandle);
    EXPECT_EQ(EngineClearRecordBuffer(bad), kEngineBadRecordHandle);
    EXPECT_EQ(EngineGetText(bad, 1, text), kEngineBadRecordHandle);
  }
  // Sixteen tables at once, thirty-two buffers.
  std::vector<TableHandle> tables(kEngineMaxOpenTables);
  // One table may be opened many times, and each opening gets a handle of its own.
  for (TableHandle& t : tables) ASSERT_EQ(EngineOpenTable("Country", t, 0, false), kEngineOk);
  EXPECT_EQ(std::set<TableHandle>(tables.begin(), tables.end()).size(), tables.size());
  TableHandle extra;
  EXPECT_EQ(EngineOpenTable("Country", extra, 0, false), kEngineTooManyTables);
  std::vector<RecordHandle> records(kEngineMaxRecordBuffers);
  // Deals the buffers out in turn, so with sixteen tables each gets two: records[0] and
  // records[16] both belong to tables[0]. That is why both handles must fail once tables[0] is
  // closed, while records[1] still works.
  for (std::size_t i = 0; i < records.size(); ++i)
    ASSERT_EQ(EngineOpenRecordBuffer(tables[i % tables.size()], records[i]), kEngineOk);
  RecordHandle extraRecord;
  EXPECT_EQ(EngineOpenRecordBuffer(tables[0], extraRecord), kEngineTooManyRecordBuffers);
  // Closing a table closes its buffers; its handle is no longer valid.
  ASSERT_EQ(EngineCloseTable(tables[0]), kEngineOk);
  EXPECT_EQ(EngineGetText(records[0], 1, text), kEngineBadRecordHandle);
  EXPECT_EQ(EngineCloseRecordBuffer(records[16]), kEngineBadRecordHandle);
  EXPECT_EQ(EngineFirstRecord(tables[0]), kEngineBadTableHandle);
  ASSERT_EQ(EngineGetText(records[1], 1, text), kEngineOk);
  // Start closes everything.
  ASSERT_EQ(EngineStart("", 1, "QJUser"), kEngineOk);
  EXPECT_EQ(EngineFirstRecord(tables[1]), kEngineBadTableHandle);
  EXPECT_EQ(EngineGetText(records[1], 1, text), kEngineBadRecordHandle);
}

TEST_F(EngineOps, ALookupRunsWhileAnotherTableIsOpen) {
  WriteGrades();
  WriteTableBytes("COUNTRY.DB", CountryTable());
  Open("Grades");
  std::vector<std::string> seen;
  for (EngineResult r = EngineFirstRecord(table_); r == kEngineOk; r = EngineNextRecord(table_)) {
    ASSERT_EQ(EngineGetRecord(table_, record_), kEngineOk);
    // The lookup table is opened and closed again for each grade record, with a cursor and buffer
    // of its own. The outer loop depends on none of this moving the cursor of table_.
    TableHandle lookup;
    RecordHandle lookupRecord;
    ASSERT_EQ(EngineOpenTable("Country", lookup, 0, false), kEngineOk);
    ASSERT_EQ(EngineOpenRecordBuffer(lookup, lookupRecord), kEngineOk);
    ASSERT_EQ(EnginePutText(lookupRecord, 1, "Peru"), kEngineOk);
    // The same buffer carries the key into the search and then receives the whole record, so the
    // capital can be read only after the get.
    ASSERT_EQ(EngineSearchKey(lookup, lookupRecord, 1, 0), kEngineOk);
    ASSERT_EQ(EngineGetRecord(lookup, lookupRecord), kEngineOk);
    LongText capital;
    ASSERT_EQ(EngineGetText(lookupRecord, 2, capital), kEngineOk);
    EXPECT_EQ(capital, "Lima");
    ASSERT_EQ(EngineCloseRecordBuffer(lookupRecord), kEngineOk);
    ASSERT_EQ(EngineCloseTable(lookup), kEngineOk);
    // Read after the lookup has been closed, to show that record_ still holds the grade record
    // fetched at the top of the loop.
    seen.push_back(Text(1) + "/" + Text(2));
  }
  EXPECT_EQ(seen.size(), 7u);
  EXPECT_EQ(seen.front(), "ALG1/S001");
  EXPECT_EQ(seen.back(), "alg1/S009");
  Close();
}

TEST_F(EngineOps, EveryResultHasAShortMessage) {
  std::set<std::string> messages;
  for (EngineResult r = 0; r < 400; ++r) {
    const std::string m = EngineErrorText(r);
    EXPECT_FALSE(m.empty()) << r;
    EXPECT_LE(m.size(), 60u) << r;
    messages.insert(m);
  }
  EXPECT_EQ(messages.size(), 400u);  // no two results share a message
  // For numbers this far up the message carries the number itself, so the caller can still tell
  // which result it was.
  EXPECT_EQ(EngineErrorText(9999), "Engine error 9999");
  EXPECT_EQ(EngineErrorText(65535), "Engine error 65535");
}

}  // namespace
