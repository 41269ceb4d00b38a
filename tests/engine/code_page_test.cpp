// Translation of texts between a table's code page, code page 437 and UTF-8.
#include "engine/code_page.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "base/system_code_page.h"
#include "engine/code_page_tables.h"
#include "engine/program_code_page.h"

namespace {

// The program's own tables are those of the school code pages, and each says of every byte
// what the system's iconv says, which the code pages outside them still go through.
TEST(CodePages, BuiltInTablesAreTheSchoolCodePagesAsIconvDecodesThem) {
#if defined(_WIN32)
  GTEST_SKIP() << "the tables are checked against iconv; Windows's own decoding differs (Wine "
                  "has no code page 858)";
#endif
  const auto schoolPages = SchoolCodePages();
  const auto builtIn = BuiltInCodePages();
  ASSERT_EQ(builtIn.size(), schoolPages.size());
  for (std::size_t i = 0; i < builtIn.size(); ++i) {
    const BuiltInCodePage& page = builtIn[i];
    EXPECT_EQ(page.codePage, schoolPages[i]);
    char32_t system[256] = {};
    ASSERT_TRUE(SystemCodePage(page.codePage, system)) << page.codePage;
    for (int b = 0; b < 256; ++b)
      EXPECT_EQ(page.unicode[b], system[b]) << page.codePage << " byte " << b;
    EXPECT_TRUE(std::equal(std::begin(page.unicode), std::end(page.unicode),
                           MapsForCodePage(page.codePage).unicode))
        << page.codePage;
  }
}

TEST(CodePages, ToAndFromCodePage437) {
  struct Case {
    std::uint16_t codePage;
    std::string table;  // as stored in the table
    std::string cp437;  // as the programs get it
  };
  const Case cases[] = {
      {1252, "F\xFCnfter", "F\x81nfter"},      // ü
      {1252, "\xE9\xC4\xDF", "\x82\x8E\xE1"},  // é Ä ß
      {850, "\x81\x82\x9B", "\x81\x82?"},      // ü é; 850's ø is not in 437
      {1251, "\xCF\xF0\xE8", "???"},           // Cyrillic: no equivalent in 437
      {866, "\x80\xB0", "?\xB0"},              // А (none), the light shade (same)
      {852, "\xA5", "?"},                      // ą
      {437, "\xC4\xB3\x81", "\xC4\xB3\x81"},
      {0, "\xC4\xB3\x81", "\xC4\xB3\x81"},      // none declared: 437
      {12345, "\xC4\xB3\x81", "\xC4\xB3\x81"},  // unknown: 437
      {1252, "plain ASCII 123", "plain ASCII 123"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToCp437(c.table, c.codePage), c.cp437) << c.codePage << " " << c.table;
  }
  // Back from 437: what has an equivalent returns, the rest becomes '?'.
  EXPECT_EQ(FromCp437("F\x81nfter", 1252), "F\xFCnfter");
  EXPECT_EQ(FromCp437("\xC4\xDB", 1252), "??");  // box drawing, full block
  EXPECT_EQ(FromCp437("\x81", 850), "\x81");
  EXPECT_EQ(FromCp437("\xB0", 866), "\xB0");
  EXPECT_EQ(EffectiveCodePage(0), 437);
  EXPECT_EQ(EffectiveCodePage(12345), 437);
  EXPECT_EQ(EffectiveCodePage(932), 437);  // multi-byte: not a table code page here
  EXPECT_EQ(EffectiveCodePage(1251), 1251);
}

TEST(CodePages, EveryCharacterWith437EquivalentRoundTrips) {
  for (std::uint16_t cp : {850, 852, 866, 1250, 1251, 1252}) {
    const CodePageMaps& m = MapsForCodePage(cp);
    ASSERT_EQ(m.codePage, cp);
    for (int b = 0; b < 256; ++b) {
      const unsigned char to = m.toCp437[b];
      if (to == '?' && b != '?') continue;
      EXPECT_EQ(m.fromCp437[to], b) << cp << " byte " << b;
    }
    for (int b = 0; b < 128; ++b) EXPECT_EQ(m.toCp437[b], b) << cp;
  }
}

TEST(CodePages, Utf8BothWays) {
  EXPECT_EQ(CodePageToUtf8("F\xFCnfter Datensatz", 1252), "Fünfter Datensatz");
  EXPECT_EQ(CodePageToUtf8("\xCF\xF0\xE8\xE2\xE5\xF2", 1251), "Привет");
  EXPECT_EQ(CodePageToUtf8("\x8F\xE0\xA8", 866), "При");
  EXPECT_EQ(CodePageToUtf8("\xC9\xCD\xBB\x81", 437), "╔═╗ü");
  EXPECT_EQ(CodePageToUtf8("\x81", 1252), "\xEF\xBF\xBD");  // undefined in 1252: U+FFFD

  struct Case {
    std::string utf8;
    std::uint16_t codePage;
    std::string stored;
    std::size_t replaced;
  };
  const Case cases[] = {
      {"Привет", 1251, "\xCF\xF0\xE8\xE2\xE5\xF2", 0},
      {"Fünfter", 1252, "F\xFCnfter", 0},
      {"Fünfter", 437, "F\x81nfter", 0},
      {"Жé€", 437, "?\x82?", 2},
      {"a\xFF"
       "b",
       1252, "a?b", 1},                  // not UTF-8
      {"\xC0\x80", 1252, "??", 2},       // overlong NUL
      {"\xED\xA0\x80", 1252, "???", 3},  // a surrogate
      {"\xE2\x82", 1252, "??", 2},       // cut short
      {"😀", 1252, "?", 1},               // outside the code page
      {"", 1252, "", 0},
  };
  for (const Case& c : cases) {
    std::size_t replaced = 99;
    EXPECT_EQ(Utf8ToCodePage(c.utf8, c.codePage, &replaced), c.stored) << c.utf8;
    EXPECT_EQ(replaced, c.replaced) << c.utf8;
  }
  for (std::uint16_t cp : {437, 850, 1251, 1252}) {
    std::string all;
    for (int b = 32; b < 256; ++b)
      if (MapsForCodePage(cp).unicode[b] != 0xFFFD) all += static_cast<char>(b);
    EXPECT_EQ(Utf8ToCodePage(CodePageToUtf8(all, cp), cp), all) << cp;
  }
}

}  // namespace

TEST(EngineCodePage, WellFormedUtf8) {
  struct Case {
    std::string text;
    bool wellFormed;
  };
  const Case cases[] = {
      {"", true},
      {"ALG1-01", true},
      {"\xD1\x84\xD0\xB8\xD0\xB7", true},  // физ
      {"\xE2\x95\x90", true},              // U+2550
      {"\xF0\x9F\x98\x80", true},          // U+1F600
      {"\x80", false},                     // a continuation byte alone
      {"\xC1\xBF", false},                 // overlong
      {"\xE0\x80\xAF", false},             // overlong
      {"\xED\xA0\x80", false},             // a surrogate
      {"\xF4\x90\x80\x80", false},         // above U+10FFFF
      {"\xD1", false},                     // cut short
      {"\xE2\x95", false},                 // cut short
      {"\x84\xa8\xa7", false},             // физ in code page 866
  };
  for (const auto& c : cases) EXPECT_EQ(IsWellFormedUtf8(c.text), c.wellFormed) << c.text;
}

// What the import writes: every character in the code page, or a refusal at the first one
// that is not, the text before it kept.
TEST(EngineCodePage, Utf8IntoACodePageKeepsEveryCharacterOrStops) {
  struct Case {
    std::string utf8;
    std::uint16_t codePage;
    bool whole;
    std::string out;     // what is appended (up to the character at fault)
    std::size_t failed;  // the offset of that character in utf8
  };
  const Case cases[] = {
      {"", 437, true, "", 0},
      {"ALG1-01", 866, true, "ALG1-01", 0},
      {"Чернов, Алексей", 866, true, "\x97\xa5\xe0\xad\xae\xa2, \x80\xab\xa5\xaa\xe1\xa5\xa9", 0},
      {"Fünf", 437, true, "F\x81nf", 0},
      {"Fünf", 1252, true, "F\xfcnf", 0},
      {"ab Ж", 437, false, "ab ", 3},  // Cyrillic in a Latin code page
      {"Grüße €", 850, false,
       "Gr\x81\xe1"
       "e ",
       8},  // 850 has no euro sign (858 has)
      {"Grüße €", 858, true,
       "Gr\x81\xe1"
       "e \xd5",
       0},
      {"é\xe9x", 437, false, "\x82", 2},       // a byte of Latin-1, not UTF-8
      {"\xC0\x80", 437, false, "", 0},         // an overlong NUL
      {"x\xED\xA0\x80", 1252, false, "x", 1},  // a surrogate
      {"ok\xE2\x82", 1252, false, "ok", 2},    // cut short
      {"😀", 1252, false, "", 0},
      {"\u202Eevil", 866, false, "", 0},  // a direction mark is no letter of any DOS page
  };
  for (const Case& c : cases) {
    const Utf8Encoder encoder(c.codePage);
    EXPECT_EQ(encoder.CodePage(), c.codePage);
    std::string out = "";
    std::size_t failed = 99;
    EXPECT_EQ(encoder.Append(c.utf8, out, failed), c.whole) << c.utf8 << " in " << c.codePage;
    EXPECT_EQ(out, c.out) << c.utf8 << " in " << c.codePage;
    if (!c.whole) {
      EXPECT_EQ(failed, c.failed) << c.utf8 << " in " << c.codePage;
    }
  }
  // Every letter a code page has comes back as itself.
  for (std::uint16_t cp : {437, 850, 852, 866, 1251, 1252}) {
    std::string all;
    for (int b = 32; b < 256; ++b)
      if (MapsForCodePage(cp).unicode[b] != 0xFFFD && b != 127) all += static_cast<char>(b);
    std::string back;
    std::size_t failed = 0;
    EXPECT_TRUE(Utf8Encoder(cp).Append(CodePageToUtf8(all, cp), back, failed)) << cp;
    EXPECT_EQ(back, all) << cp;
  }
}
