// The program code page: texts of tables in any code page come out in it and go back in the
// table's own; the header override; the code pages' case tables; the code pages the programs
// run in.
#include "engine/program_code_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/code_page.h"
#include "engine/engine.h"
#include "engine/table_file.h"
#include "engine_test_support.h"

using namespace enginetest;

namespace {

class ProgramCodePage : public EngineDirTest {
 protected:
  void TearDown() override {
    EngineSetProgramCodePage(437);
    EngineStop();
    EngineDirTest::TearDown();
  }
  // A one-field table declaring codePage whose one record holds text (bytes as stored).
  static void WriteTextTable(const std::string& file, std::uint16_t codePage,
                             const std::string& text) {
    TableData t;
    t.codePage = codePage;
    t.fields.push_back(MakeField("Name", FieldType::kAlpha, 20));
    LayOutFields(t);
    t.records.assign(t.recordSize, 0);
    EncodeAlpha(t.records.data(), 20, text);
    ASSERT_EQ(WriteTableFile(file, t), kEngineOk);
  }
  static std::string ReadText(const char* table) {
    TableHandle h = 0;
    RecordHandle r = 0;
    LongText value;
    EXPECT_EQ(EngineOpenTable(table, h, 0, false), kEngineOk);
    EXPECT_EQ(EngineOpenRecordBuffer(h, r), kEngineOk);
    EXPECT_EQ(EngineFirstRecord(h), kEngineOk);
    EXPECT_EQ(EngineGetRecord(h, r), kEngineOk);
    EXPECT_EQ(EngineGetText(r, 1, value), kEngineOk);
    EngineCloseRecordBuffer(r);
    EngineCloseTable(h);
    return value.str();
  }
};

TEST_F(ProgramCodePage, TextsComeOutInItFromEveryTablesCodePage) {
  WriteTextTable("C866.DB", 866, "\x94\x88\x87-1");  // ФИЗ-1
  WriteTextTable("C1251.DB", 1251, "\xD4\xC8\xC7");  // ФИЗ
  WriteTextTable("C437.DB", 437, "\xC9\x81\x94");  // ╔ ü ö, or the same bytes in 866: ╔ Б Ф
  WriteTextTable("NONE.DB", 0, "\x94");
  struct Case {
    std::uint16_t program;
    bool headers437;
    const char* table;
    std::string expected;
  };
  const Case cases[] = {
      {866, false, "C866", "\x94\x88\x87-1"},
      {866, false, "C1251", "\x94\x88\x87"},
      {866, false, "C437", "\xC9??"},       // ü and ö are not in 866
      {866, true, "C437", "\xC9\x81\x94"},  // the header is taken to be wrong: bytes as they are
      {866, true, "NONE", "\x94"},
      {866, true, "C1251", "\x94\x88\x87"},  // a header naming another code page is believed
      {437, false, "C866",
       "???"
       "-1"},
      {437, false, "C437", "\xC9\x81\x94"},
      {999, false, "C437", "\xC9\x81\x94"},  // not a code page the programs run in: 437
  };
  for (const Case& c : cases) {
    EngineSetProgramCodePage(c.program, c.headers437);
    EXPECT_EQ(ReadText(c.table), c.expected) << c.program << " " << c.table;
  }
  EngineSetProgramCodePage(999);
  EXPECT_EQ(EngineProgramCodePage(), 437);
}

TEST_F(ProgramCodePage, TextsGoBackInTheTablesCodePageAndNewTablesDeclareIt) {
  EngineSetProgramCodePage(866);
  WriteTextTable("C1251.DB", 1251, "x");
  TableHandle h = 0;
  RecordHandle r = 0;
  ASSERT_EQ(EngineOpenTable("C1251", h, 0, false), kEngineOk);
  ASSERT_EQ(EngineOpenRecordBuffer(h, r), kEngineOk);
  ASSERT_EQ(EnginePutText(r, 1, "\x94\x88\x87\xF0"), kEngineOk);  // ФИЗЁ in 866
  ASSERT_EQ(EngineAppendRecord(h, r), kEngineOk);
  EngineCloseRecordBuffer(r);
  EngineCloseTable(h);
  TableData t;
  ASSERT_EQ(ReadTableFile("C1251.DB", t), kEngineOk);
  ASSERT_EQ(t.RecordCount(), 2u);
  std::vector<std::string> stored;
  for (std::size_t i = 0; i < 2; ++i) stored.emplace_back(DecodeAlpha(t.Record(i), 20));
  EXPECT_NE(std::find(stored.begin(), stored.end(), "\xD4\xC8\xC7\xA8"), stored.end());

  const std::string_view names[] = {"Code"};
  const std::string_view types[] = {"A2"};
  ASSERT_EQ(EngineCreateTable("Printer", 1, names, types), kEngineOk);
  std::uint16_t declared = 0;
  ASSERT_EQ(EngineTableCodePage("Printer", declared), kEngineOk);
  EXPECT_EQ(declared, 866);
  EXPECT_EQ(EngineTableCodePage("Missing", declared), kEngineTableNotFound);
}

TEST(CodePageCase, EachCodePageUpperCasesItsOwnLetters) {
  // Code page 437: beyond ASCII exactly ü é ä å ç æ ö ñ; its Greek symbols keep their case.
  std::vector<std::pair<int, int>> changed;
  const unsigned char* upper437 = UpperCaseTable(437);
  for (int b = 0x80; b < 256; ++b)
    if (upper437[b] != b) changed.emplace_back(b, upper437[b]);
  EXPECT_EQ(changed, (std::vector<std::pair<int, int>>{{0x81, 0x9A},
                                                       {0x82, 0x90},
                                                       {0x84, 0x8E},
                                                       {0x86, 0x8F},
                                                       {0x87, 0x80},
                                                       {0x91, 0x92},
                                                       {0x94, 0x99},
                                                       {0xA4, 0xA5}}));
  struct Case {
    std::uint16_t codePage;
    unsigned char small, capital;
  };
  const Case cases[] = {
      {866, 0xA0, 0x80},                     // а А
      {866, 0xAF, 0x8F},                     // п П
      {866, 0xE0, 0x90},                     // р Р
      {866, 0xEF, 0x9F},                     // я Я
      {866, 0xF1, 0xF0},                     // ё Ё
      {866, 0xB3, 0xB3},                     // │ is no letter
      {852, 0x88, 0x9D},                     // ł Ł
      {852, 0xA5, 0xA4},                     // ą Ą
      {852, 0xA7, 0xA6},                     // ž Ž
      {850, 0x9B, 0x9D},                     // ø Ø
      {850, 0xC6, 0xC7},                     // ã Ã
      {850, 0xE4, 0xE5},                     // õ Õ
      {850, 'q', 'Q'},   {437, 0xE5, 0xE5},  // σ stays: a mathematical symbol here
  };
  for (const Case& c : cases)
    EXPECT_EQ(UpperCaseTable(c.codePage)[c.small], c.capital) << c.codePage << " " << +c.small;
}

TEST(SchoolCodePagesList, EachKeepsASCIIAndTheReportsDrawingBytes) {
  ASSERT_FALSE(SchoolCodePages().empty());
  for (const std::uint16_t cp : SchoolCodePages()) {
    EXPECT_EQ(EffectiveCodePage(cp), cp) << cp;  // iconv has it, single-byte
    const CodePageMaps& m = MapsForCodePage(cp);
    for (int b = 0x20; b < 0x7F; ++b) EXPECT_EQ(m.unicode[b], static_cast<char32_t>(b)) << cp;
    EXPECT_EQ(m.unicode[0xCD], U'\u2550') << cp;  // the double line under each section
    EXPECT_TRUE(IsSchoolCodePage(cp));
  }
  for (const std::uint16_t cp : {0, 1, 864, 1251, 1252, 65001}) EXPECT_FALSE(IsSchoolCodePage(cp));
}

}  // namespace
