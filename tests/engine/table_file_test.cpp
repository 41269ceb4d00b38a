// The table file reader and writer on the real sample tables and on tables we write, and the
// value codecs.
#include "engine/table_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>

#include "engine/code_page.h"
#include "engine_test_support.h"

using namespace enginetest;

namespace {

// Tests the value codecs, the date arithmetic and the reader and writer of table files. The codec
// tests compare stored bytes directly, so that an encoder and a decoder sharing one mistake do not
// pass. The sample tests read existing tables and compare their layout and contents with known
// ones. The writer tests fill a TableData, write it to the test's directory, and then look at the
// raw bytes or read the file back and compare. Fields must be laid out before writing, since the
// writer refuses sizes and offsets that do not add up.
std::vector<std::uint8_t> Bytes(std::initializer_list<int> list) {
  std::vector<std::uint8_t> v;
  for (int b : list) v.push_back(static_cast<std::uint8_t>(b));
  return v;
}

TEST(TableValues, ShortAndLongStoredWithTheTopBitFlipped) {
  struct Case {
    std::int16_t value;
    std::vector<std::uint8_t> stored;
  };
  // Values are stored high byte first with the sign bit flipped: 40 is 0x0028 and becomes 0x8028,
  // -40 is 0xFFD8 and becomes 0x7FD8. Negative values then sort below positive ones as plain
  // bytes. The lowest value tried is -32767, because -32768 would become 0x0000, which means
  // blank.
  for (const Case& c : std::vector<Case>{{40, Bytes({0x80, 0x28})},
                                         {-40, Bytes({0x7F, 0xD8})},
                                         {0, Bytes({0x80, 0x00})},
                                         {32767, Bytes({0xFF, 0xFF})},
                                         {-32767, Bytes({0x00, 0x01})}}) {
    std::uint8_t b[2];
    EncodeShort(b, c.value);
    EXPECT_EQ(std::vector<std::uint8_t>(b, b + 2), c.stored) << c.value;
    // 99 is none of the expected values, so a decoder that returns true without writing its result
    // fails.
    std::int16_t back = 99;
    ASSERT_TRUE(DecodeShort(c.stored.data(), back));
    EXPECT_EQ(back, c.value);
  }
  std::int16_t s = 7;
  // All zero bytes mean blank for every width tested here. Decoding a blank returns false and
  // leaves the caller's variable as it was.
  const std::uint8_t blank[8] = {};
  EXPECT_FALSE(DecodeShort(blank, s));
  EXPECT_EQ(s, 7);  // left alone

  std::uint8_t l[4];
  // 719163 is 0x000AF93B, and flipping the top bit gives 0x800AF93B.
  EncodeLong(l, 719163);  // 1 January 1970 as a date
  EXPECT_EQ(std::vector<std::uint8_t>(l, l + 4), Bytes({0x80, 0x0A, 0xF9, 0x3B}));
  std::int32_t v = 0;
  ASSERT_TRUE(DecodeLong(l, v));
  EXPECT_EQ(v, 719163);
  EncodeLong(l, -2);
  ASSERT_TRUE(DecodeLong(l, v));
  EXPECT_EQ(v, -2);
  EXPECT_FALSE(DecodeLong(blank, v));
}

TEST(TableValues, DoublesRoundTripAndSortAsTheirBytes) {
  // The very large and very small magnitudes on both sides of zero make sure that exponent and
  // sign both take part in the byte order.
  const std::vector<double> ascending = {-1e300, -123.25, -1.5, -1e-300, 0.0,
                                         1e-300, 1.5,     2.0,  1e300};
  std::vector<std::vector<std::uint8_t>> encoded;
  for (double d : ascending) {
    std::uint8_t b[8];
    EncodeDouble(b, d);
    // Matters most for 0.0, whose usual bytes are all zero: stored like that it could not be told
    // from a blank.
    EXPECT_FALSE(IsBlankValue(b, 8)) << d;
    double back = 42;
    ASSERT_TRUE(DecodeDouble(b, back));
    EXPECT_EQ(back, d);
    encoded.emplace_back(b, b + 8);
  }
  // Comparing neighbours is enough, as the order carries over from pair to pair. This property
  // lets keys be compared with memcmp without decoding them.
  for (std::size_t i = 1; i < encoded.size(); ++i)
    EXPECT_LT(std::memcmp(encoded[i - 1].data(), encoded[i].data(), 8), 0) << ascending[i];
  double d = 5;
  const std::uint8_t blank[8] = {};
  EXPECT_FALSE(DecodeDouble(blank, d));
  EXPECT_EQ(d, 5);
}

TEST(TableValues, AlphaAndLogical) {
  std::uint8_t b[4];
  EncodeAlpha(b, 4, "ABCDEF");  // cut to the width, no NUL needed
  EXPECT_EQ(DecodeAlpha(b, 4), "ABCD");
  EncodeAlpha(b, 4, "A");
  EXPECT_EQ(std::vector<std::uint8_t>(b, b + 4), Bytes({'A', 0, 0, 0}));
  // The explicit length carries the NUL and the letters after it into the encoder; a plain literal
  // would already end at the NUL. The rest of the field is filled with zeros, so Y and Z leave no
  // trace.
  EncodeAlpha(b, 4, std::string_view("X\0YZ", 4));  // stops at the NUL
  EXPECT_EQ(std::vector<std::uint8_t>(b, b + 4), Bytes({'X', 0, 0, 0}));
  EncodeBlank(b, 4);
  EXPECT_TRUE(IsBlankValue(b, 4));
  EXPECT_EQ(DecodeAlpha(b, 4), "");

  bool v = true;
  // A logical takes one byte with three states: 0x80 for false, 0x81 for true and 0 for blank, so
  // false and blank stay apart.
  EncodeLogical(b, false);
  EXPECT_EQ(b[0], 0x80);
  ASSERT_TRUE(DecodeLogical(b, v));
  EXPECT_FALSE(v);
  EncodeLogical(b, true);
  EXPECT_EQ(b[0], 0x81);
  ASSERT_TRUE(DecodeLogical(b, v));
  EXPECT_TRUE(v);
  b[0] = 0;
  EXPECT_FALSE(DecodeLogical(b, v));
}

TEST(TableValues, DatesCountDaysFromTheFirstOfJanuaryOfYearOne) {
  struct Case {
    int y, m, d;
    std::int32_t days;
  };
  // Day 1 is the first day of year 1. That year has 365 days, so its last day is 365 and the next
  // year starts at 366.
  for (const Case& c : std::vector<Case>{{1, 1, 1, 1},
                                         {1, 1, 2, 2},
                                         {1, 12, 31, 365},
                                         {2, 1, 1, 366},
                                         {1970, 1, 1, 719163},
                                         {2000, 3, 1, 730180},
                                         {1991, 3, 5, 726896}}) {
    EXPECT_EQ(DateToDays(c.y, c.m, c.d), c.days) << c.y << "-" << c.m << "-" << c.d;
    int y, m, d;
    DaysToDate(c.days, y, m, d);
    // Packs the date into one number for a single comparison: 5 March 1991 becomes 19910305.
    EXPECT_EQ(y * 10000 + m * 100 + d, c.y * 10000 + c.m * 100 + c.d) << c.days;
  }
  // The round trip shows that the two functions undo each other up to about the year 2190. The
  // fixed dates above are still needed, since the same shift in both functions would cancel out
  // here. A step of 37 days lands on varying days of the month.
  for (std::int32_t days = 1; days < 800000; days += 37) {
    int y, m, d;
    DaysToDate(days, y, m, d);
    ASSERT_EQ(DateToDays(y, m, d), days);
  }
}

TEST(TableSamples, CountryHasItsEighteenRecordsInKeyOrder) {
  SR_REQUIRE_SAMPLE_TABLES("COUNTRY.DB");
  TableData t;
  ASSERT_EQ(ReadTableFile(SamplePath("COUNTRY.DB"), t), kEngineOk);
  EXPECT_EQ(t.versionByte, 9);
  EXPECT_EQ(t.codePage, 850);
  EXPECT_EQ(t.keyFieldCount, 1);
  // The two numbers take 8 bytes each, which leaves 72 for the three text fields.
  EXPECT_EQ(t.recordSize, 88);
  ASSERT_EQ(t.fields.size(), 5u);
  const char* names[] = {"Name", "Capital", "Continent", "Area", "Population"};
  const FieldType types[] = {FieldType::kAlpha, FieldType::kAlpha, FieldType::kAlpha,
                             FieldType::kNumber, FieldType::kNumber};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(t.fields[i].name, names[i]);
    EXPECT_EQ(t.fields[i].type, types[i]);
  }
  ASSERT_EQ(t.RecordCount(), 18u);
  const auto countries = AlphaColumn(t, 0);
  EXPECT_EQ(countries.front(), "Argentina");
  EXPECT_EQ(countries.back(), "Venezuela");
  // std::string compares its characters as unsigned bytes, which is the order the key has in the
  // file.
  EXPECT_TRUE(std::is_sorted(countries.begin(), countries.end()));
  EXPECT_EQ(AlphaColumn(t, 1)[0], "Buenos Aires");
  EXPECT_EQ(AlphaColumn(t, 2)[0], "South America");
  double area = 0;
  // A field's bytes lie at the record's start plus the offset from the field list, and the caller
  // picks the decoder that fits the type.
  ASSERT_TRUE(DecodeDouble(t.Record(0) + t.fields[3].offset, area));
  EXPECT_NEAR(area, 2777815, 1);
}

TEST(TableSamples, TypesHoldsOneFieldOfEveryType) {
  SR_REQUIRE_SAMPLE_TABLES("TYPES.DB");
  TableData t;
  ASSERT_EQ(ReadTableFile(SamplePath("TYPES.DB"), t), kEngineOk);
  EXPECT_EQ(t.versionByte, 12);
  EXPECT_EQ(t.codePage, 1252);
  EXPECT_EQ(t.keyFieldCount, 2);
  EXPECT_EQ(t.recordSize, 366);
  std::string letters;
  // One letter per field in file order, so a single comparison covers the number, the types and
  // the order of the fields.
  for (const FieldInfo& f : t.fields) letters += FieldTypeLetter(f.type);
  EXPECT_EQ(letters, "AN$SI#DT@ML+BY");
  EXPECT_EQ(t.fields[5].width, 17);  // BCD: size byte 6 digits, 17 bytes
  EXPECT_EQ(CodePageToUtf8(t.fields[2].name, t.codePage), "Währung");
  // AlphaColumn gives the bytes as stored and not UTF-8: in code page 1252 the letter ü is the
  // single byte 0xFC. The escape ends by itself at the n, which is no hex digit.
  EXPECT_EQ(AlphaColumn(t, 0),
            (std::vector<std::string>{"AAA Irgendein Text", "Erste Zeile", "F\xFCnfter Datensatz",
                                      "Null-Werte", "Zweite Zeile"}));
  const FieldInfo& s = t.fields[3];
  std::vector<std::string> shorts;
  for (std::size_t i = 0; i < t.RecordCount(); ++i) {
    std::int16_t v;
    // The value is used only when DecodeShort returns true, since a blank leaves v unset. The list
    // keeps a stored 0 apart from a blank.
    shorts.push_back(DecodeShort(t.Record(i) + s.offset, v) ? std::to_string(v) : "blank");
  }
  EXPECT_EQ(shorts, (std::vector<std::string>{"40", "blank", "blank", "0", "-40"}));
  std::int32_t date = 0;
  // A date is stored like a long, as the day count that DateToDays gives.
  ASSERT_TRUE(DecodeLong(t.Record(0) + t.fields[6].offset, date));
  EXPECT_EQ(date, DateToDays(1970, 1, 1));
}

TEST(TableSamples, EmptyHasFieldsAndNoRecords) {
  SR_REQUIRE_SAMPLE_TABLES("EMPTY.DB");
  TableData t;
  ASSERT_EQ(ReadTableFile(SamplePath("EMPTY.DB"), t), kEngineOk);
  EXPECT_EQ(t.keyFieldCount, 0);
  EXPECT_EQ(t.fields.size(), 7u);
  EXPECT_EQ(t.recordSize, 135);
  // A table without records is read successfully and still gives its full field list.
  EXPECT_EQ(t.RecordCount(), 0u);
  EXPECT_EQ(t.fields[1].name, "ScientificName");
}

class TableWriter : public EngineDirTest {};

TEST_F(TableWriter, WritesTheHeaderOtherReadersExpect) {
  // One unkeyed record of 2 + 2 = 4 bytes, small enough to spell out the whole block below.
  TableData t = MakeTable({{"PType", "S"}, {"PCode01", "A2"}}, 0, {{"3", "1B"}});
  ASSERT_EQ(WriteTableFile("PRINTER.DB", t), kEngineOk);
  const auto b = ReadBytes("PRINTER.DB");
  ASSERT_EQ(b.size(), 4096u);       // header and one block
  EXPECT_EQ(Le16(b, 0x00), 4u);     // record size
  EXPECT_EQ(Le16(b, 0x02), 2048u);  // header size
  EXPECT_EQ(b[0x04], 2);            // unkeyed
  EXPECT_EQ(b[0x05], 2);            // 2 KiB blocks
  EXPECT_EQ(Le16(b, 0x06), 1u);     // records
  EXPECT_EQ(Le16(b, 0x0E), 1u);     // first block
  EXPECT_EQ(Le16(b, 0x21), 2u);     // fields
  EXPECT_EQ(std::vector<std::uint8_t>(b.begin() + 0x25, b.begin() + 0x29),
            Bytes({0x00, 0xFF, 0x00, 0xFF}));
  EXPECT_EQ(b[0x29], 0);     // sort order code
  EXPECT_EQ(b[0x39], 9);     // version 4.x
  EXPECT_EQ(b[0x3E], 0x1F);  // marker
  EXPECT_EQ(b[0x3F], 0x0F);
  EXPECT_EQ(Le16(b, 0x58), 0x0109u);
  EXPECT_EQ(Le16(b, 0x5A), 0x0109u);
  EXPECT_EQ(Le16(b, 0x6A), 437u);
  EXPECT_EQ(std::vector<std::uint8_t>(b.begin() + 0x78, b.begin() + 0x7C),
            Bytes({0x03, 0x02, 0x01, 0x02}));
  // Pointers (4 + 4 per field), table name in 79 bytes, field names, field numbers, "ascii".
  const std::size_t nameAt = 0x7C + 4 + 8;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[nameAt])), "PRINTER.DB");
  // Walks the variable part of the header, where each name takes its length plus one NUL: 6 bytes
  // for "PType" and 8 for "PCode01". With two fields the table name starts at 136, the field names
  // at 215, the field numbers at 229 and "ascii" at 233.
  std::size_t pos = nameAt + 79;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[pos])), "PType");
  pos += 6;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[pos])), "PCode01");
  pos += 8;
  EXPECT_EQ(Le16(b, pos), 1u);
  EXPECT_EQ(Le16(b, pos + 2), 2u);
  pos += 4;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[pos])), "ascii");
  // "ascii" and its NUL take 6 bytes, so the used part ends at 233 + 6 = 239, and the header must
  // state that number.
  EXPECT_EQ(Le16(b, 0x51), pos + 6);  // bytes of the header used
  // The block: no next, no previous, last record at offset 0, then the record.
  EXPECT_EQ(std::vector<std::uint8_t>(b.begin() + 2048, b.begin() + 2058),
            Bytes({0, 0, 0, 0, 0, 0, 0x80, 0x03, '1', 'B'}));
}

// Every type of the format, by the code its descriptor holds: its letter, a size byte it may
// have and the bytes it then takes, as the format has them; a table of one field of each
// is written and read back with the same descriptors.
TEST_F(TableWriter, EveryFieldTypeKeepsItsCodeLetterAndWidth) {
  struct Case {
    std::uint8_t code;
    char letter;
    // For most types the size byte is also the width in the record. The '#' type differs: a size
    // byte of 6 goes with 17 bytes.
    std::uint8_t sizeByte;
    std::uint16_t width;
  };
  const Case cases[] = {
      {0x01, 'A', 20, 20}, {0x02, 'D', 4, 4},   {0x03, 'S', 2, 2},   {0x04, 'I', 4, 4},
      {0x05, '$', 8, 8},   {0x06, 'N', 8, 8},   {0x09, 'L', 1, 1},   {0x0C, 'M', 11, 11},
      {0x0D, 'B', 10, 10}, {0x0E, 'F', 12, 12}, {0x0F, 'O', 10, 10}, {0x10, 'G', 10, 10},
      {0x14, 'T', 4, 4},   {0x15, '@', 8, 8},   {0x16, '+', 4, 4},   {0x17, '#', 6, 17},
      {0x18, 'Y', 3, 3},
  };
  TableData t;
  for (const Case& c : cases) {
    const std::optional<FieldType> type = FieldTypeFromCode(c.code);
    ASSERT_TRUE(type.has_value()) << int(c.code);
    EXPECT_EQ(FieldTypeLetter(*type), c.letter);
    // Both sides are optionals, so a letter that is not recognised gives an empty one and fails
    // the comparison.
    EXPECT_EQ(FieldTypeFromLetter(c.letter), type);
    EXPECT_TRUE(IsValidFieldSize(*type, c.sizeByte)) << c.letter;
    t.fields.push_back(MakeField(std::string(1, c.letter) + "field", *type, c.sizeByte));
    EXPECT_EQ(t.fields.back().width, c.width) << c.letter;
  }
  // Tries every value a byte can have, so the codes between the known ones, such as 0x07, must
  // give no type.
  for (int code = 0; code < 256; ++code) {
    const bool known = std::any_of(std::begin(cases), std::end(cases),
                                   [&](const Case& c) { return c.code == code; });
    EXPECT_EQ(FieldTypeFromCode(static_cast<std::uint8_t>(code)).has_value(), known) << code;
  }
  // Runs after the last field has been added, because the offsets and the record size depend on
  // all the widths.
  LayOutFields(t);
  ASSERT_EQ(WriteTableFile("TYPES.DB", t), kEngineOk);
  TableData back;
  ASSERT_EQ(ReadTableFile("TYPES.DB", back), kEngineOk);
  ASSERT_EQ(back.fields.size(), std::size(cases));
  // The fields must come back in the order they were written, since they are compared with the
  // cases by index.
  for (std::size_t i = 0; i < back.fields.size(); ++i) {
    EXPECT_EQ(FieldTypeCode(back.fields[i].type), cases[i].code);
    EXPECT_EQ(back.fields[i].sizeByte, cases[i].sizeByte);
    EXPECT_EQ(back.fields[i].width, cases[i].width);
  }
}

TEST_F(TableWriter, WhatItWritesReadsBackInKeyOrder) {
  // Keyed on two fields, rows given out of order, enough of them for several blocks.
  std::vector<std::vector<std::string>> rows;
  for (int i = 0; i < 500; ++i) {
    // 7919 shares no factor with 500, so c takes each value from 0 to 499 once, in scattered
    // order: 0, 419, 338 and so on.
    const int c = (i * 7919) % 500;
    // The first key field repeats, as there are only 23 classes, but the second is different in
    // every row, so no two records have the same key.
    rows.push_back({"C" + std::to_string(c % 23), "S" + std::to_string(1000 + c), std::to_string(c),
                    std::to_string(c * 0.5), c % 2 ? "true" : "false", std::to_string(700000 + c)});
  }
  TableData t = MakeTable(
      {{"Class", "A12"}, {"Student", "A9"}, {"N", "S"}, {"X", "N"}, {"L", "L"}, {"D", "D"}}, 2,
      rows);
  t.codePage = 1252;
  ASSERT_EQ(WriteTableFile("GRADES.DB", t), kEngineOk);
  TableData back;
  ASSERT_EQ(ReadTableFile("GRADES.DB", back), kEngineOk);
  EXPECT_EQ(back.codePage, 1252);
  EXPECT_EQ(back.keyFieldCount, 2);
  EXPECT_EQ(back.sortOrder, "ascii");
  ASSERT_EQ(back.RecordCount(), 500u);
  ASSERT_EQ(back.fields.size(), t.fields.size());
  for (std::size_t i = 0; i < t.fields.size(); ++i) {
    EXPECT_EQ(back.fields[i].name, t.fields[i].name);
    EXPECT_EQ(back.fields[i].type, t.fields[i].type);
    EXPECT_EQ(back.fields[i].offset, t.fields[i].offset);
  }
  // The rows were handed over unsorted and the file must hold them in key order, so the table in
  // memory is sorted before the bytes are compared.
  SortRecordsByKey(t);
  EXPECT_EQ(back.records, t.records);
  // The key fields stand at the start of the record, so one memcmp over 12 + 9 = 21 bytes compares
  // both at once. It must be strictly below zero, which also rules out equal keys.
  const std::size_t keyBytes = KeyPrefixBytes(back, 2);
  for (std::size_t i = 1; i < back.RecordCount(); ++i)
    ASSERT_LT(std::memcmp(back.Record(i - 1), back.Record(i), keyBytes), 0) << i;
  const auto b = ReadBytes("GRADES.DB");
  EXPECT_GT(Le16(b, 0x0C), 1u);  // several blocks
}

TEST_F(TableWriter, KeepsTheVersionCodePageAndLayoutOfTablesItRewrites) {
  SR_REQUIRE_SAMPLE_TABLES("COUNTRY.DB", "TYPES.DB", "EMPTY.DB");
  for (const char* sample : {"COUNTRY.DB", "TYPES.DB", "EMPTY.DB"}) {
    TableData t;
    ASSERT_EQ(ReadTableFile(SamplePath(sample), t), kEngineOk);
    // The name is relative, so the copy goes to the test's directory and the sample itself is not
    // touched.
    ASSERT_EQ(WriteTableFile(sample, t), kEngineOk) << sample;
    TableData back;
    ASSERT_EQ(ReadTableFile(sample, back), kEngineOk) << sample;
    EXPECT_EQ(back.versionByte, t.versionByte) << sample;
    EXPECT_EQ(back.codePage, t.codePage) << sample;
    EXPECT_EQ(back.keyFieldCount, t.keyFieldCount) << sample;
    EXPECT_EQ(back.autoIncrement, t.autoIncrement) << sample;
    ASSERT_EQ(back.fields.size(), t.fields.size()) << sample;
    for (std::size_t i = 0; i < t.fields.size(); ++i) {
      EXPECT_EQ(back.fields[i].name, t.fields[i].name);
      EXPECT_EQ(back.fields[i].sizeByte, t.fields[i].sizeByte);
    }
    // Compared as raw bytes, so blanks and values of types that no decoder here reads must survive
    // as well.
    EXPECT_EQ(back.records, t.records) << sample;
  }
}

TEST_F(TableWriter, OldFormatsAndLargeRecords) {
  struct Case {
    int version;
    std::string wide;  // type of the second field
  };
  for (const Case& c :
       std::vector<Case>{{3, "A20"}, {4, "A20"}, {10, "A20"}, {12, "A20"}, {9, "A255"}}) {
    std::vector<FieldSpec> specs = {{"Id", "A10"}};
    // With A255 a record takes 10 + 12 * 255 = 3070 bytes, more than a block of 2048 can hold, so
    // the writer must choose larger blocks. With A20 it is 250 bytes.
    for (int i = 0; i < 12; ++i) specs.push_back({"F" + std::to_string(i), c.wide});
    std::vector<std::vector<std::string>> rows;
    for (int r = 0; r < 40; ++r) {
      std::vector<std::string> row = {"R" + std::to_string(100 + r)};
      // The texts run from 0 to 50 characters, so they cover the empty value and, with A20, values
      // longer than the field.
      for (int i = 0; i < 12; ++i) row.push_back(std::string(static_cast<std::size_t>(r + i), 'x'));
      rows.push_back(row);
    }
    TableData t = MakeTable(specs, 1, rows);
    t.versionByte = c.version;
    // Each case writes over the file of the one before, which WriteTableFile allows and
    // CreateTableFile refuses.
    ASSERT_EQ(WriteTableFile("OLD.DB", t), kEngineOk) << c.version;
    TableData back;
    ASSERT_EQ(ReadTableFile("OLD.DB", back), kEngineOk) << c.version;
    EXPECT_EQ(back.versionByte, c.version);
    EXPECT_EQ(back.codePage, 437);
    EXPECT_EQ(back.fields.back().name, "F11");
    EXPECT_EQ(back.records, t.records) << c.version;
  }
}

TEST_F(TableWriter, RefusesWhatCannotBeWritten) {
  // A is 4 bytes and B is 2, so the record size is 6 and B's offset is 4. The cases below set 7
  // and 5, and one extra byte makes 7 bytes of records, which is not a whole number of them.
  TableData good = MakeTable({{"A", "A4"}, {"B", "S"}}, 1, {{"x", "1"}});
  struct Case {
    const char* what;
    // A plain function pointer is enough because these functions capture nothing; each one gets
    // its own copy of the good table.
    void (*spoil)(TableData&);
    EngineResult expected;
  };
  const Case cases[] = {
      {"no fields", [](TableData& t) { t.fields.clear(); }, kEngineBadFieldCount},
      {"more keys than fields", [](TableData& t) { t.keyFieldCount = 3; }, kEngineBadFieldCount},
      {"record size", [](TableData& t) { t.recordSize = 7; }, kEngineFieldSizesMismatch},
      {"offset", [](TableData& t) { t.fields[1].offset = 5; }, kEngineFieldSizesMismatch},
      {"short of size 3", [](TableData& t) { t.fields[1].sizeByte = 3; }, kEngineBadFieldSize},
      {"unknown type", [](TableData& t) { t.fields[1].type = static_cast<FieldType>(0x07); },
       kEngineUnknownFieldType},
      {"version", [](TableData& t) { t.versionByte = 2; }, kEngineBadVersion},
      {"NUL in a name", [](TableData& t) { t.fields[0].name = std::string("a\0b", 3); },
       kEngineBadFieldName},
      {"part of a record", [](TableData& t) { t.records.push_back(0); }, kEngineBadArgument},
  };
  for (const Case& c : cases) {
    TableData t = good;
    c.spoil(t);
    EXPECT_EQ(WriteTableFile("BAD.DB", t), c.expected) << c.what;
    // The refusal must come before the file is created, so a bad table leaves nothing behind under
    // its name.
    EXPECT_FALSE(std::filesystem::exists("BAD.DB")) << c.what;
  }
  ASSERT_EQ(CreateTableFile("GOOD.DB", good), kEngineOk);
  const auto before = ReadBytes("GOOD.DB");
  TableData other = MakeTable({{"A", "A4"}}, 0, {});
  // The other table is valid by itself, so the only reason to refuse it is the name already taken.
  // The bytes compared next show that the existing file was not opened for writing and cut short.
  EXPECT_EQ(CreateTableFile("GOOD.DB", other), kEngineTableExists);
  EXPECT_EQ(ReadBytes("GOOD.DB"), before);
  EXPECT_EQ(FilesIn("."), std::vector<std::string>{"GOOD.DB"});  // no temporary file left
}

}  // namespace
