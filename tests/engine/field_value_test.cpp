// A field's value as the engine reads it for the ways out of the tables: one kind per field
// type, texts in UTF-8 from the table's code page, memo fields from the memo file found for
// the table only when one is read.
#include "engine/field_value.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/code_page.h"
#include "engine/memo_file.h"
#include "engine/table_file.h"

namespace {

TEST(FieldValue, EachTypeReadsAsItsKind) {
  using Kind = FieldValue::Kind;
  TableData t;
  t.fields = {MakeField("Name", FieldType::kAlpha, 6),  MakeField("N", FieldType::kShort, 2),
              MakeField("Blank", FieldType::kShort, 2), MakeField("Yes", FieldType::kLogical, 1),
              MakeField("Day", FieldType::kDate, 4),    MakeField("X", FieldType::kNumber, 8),
              MakeField("Note", FieldType::kMemo, 15)};
  LayOutFields(t);
  std::vector<std::uint8_t> record(t.recordSize, 0);
  EncodeAlpha(record.data() + t.fields[0].offset, 6, "Gr\x81n");  // 0x81 is u-umlaut in 437
  EncodeShort(record.data() + t.fields[1].offset, -7);
  EncodeLogical(record.data() + t.fields[3].offset, true);
  EncodeLong(record.data() + t.fields[4].offset, 719163);  // 1970-01-01
  EncodeDouble(record.data() + t.fields[5].offset, 2.5);
  int finds = 0;
  MemoSource memos("T.DB", [&finds](const std::string&) {
    ++finds;
    return std::string();  // no memo file
  });
  struct Case {
    std::size_t field;
    Kind kind;
    std::int64_t integer;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {0, Kind::kText, 0, "Gr\xC3\xBCn"}, {1, Kind::kInteger, -7, ""},
      {2, Kind::kBlank, 0, ""},           {3, Kind::kLogical, 1, ""},
      {4, Kind::kText, 0, "1970-01-01"},  {5, Kind::kReal, 0, ""},
      {6, Kind::kBlank, 0, ""},  // a blank memo needs no memo file
  };
  const CodePageMaps& cp437 = MapsForCodePage(437);
  for (const Case& c : cases) {
    SCOPED_TRACE(t.fields[c.field].name);
    FieldValue value;
    std::string why;
    ASSERT_TRUE(ReadFieldValue(t.fields[c.field], record.data(), cp437, memos, value, why)) << why;
    EXPECT_EQ(value.kind, c.kind);
    if (c.kind == Kind::kInteger || c.kind == Kind::kLogical) {
      EXPECT_EQ(value.integer, c.integer);
    }
    if (c.kind == Kind::kReal) {
      EXPECT_EQ(value.real, 2.5);
    }
    EXPECT_EQ(value.bytes, c.bytes);
  }
  EXPECT_EQ(finds, 0);

  // A memo that holds something is looked for once, and its absence named each time.
  std::uint8_t* note = record.data() + t.fields[6].offset;
  note[15 - kBlobReferenceBytes + 4] = 3;  // a length of 3 bytes
  for (int i = 0; i < 2; ++i) {
    FieldValue value;
    std::string why;
    EXPECT_FALSE(ReadFieldValue(t.fields[6], record.data(), cp437, memos, value, why));
    EXPECT_EQ(why, "the memo file T.MB is missing");
  }
  EXPECT_EQ(finds, 1);
}

}  // namespace
