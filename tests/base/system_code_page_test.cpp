// The system's decoding of a single-byte code page, on each system.
#include "base/system_code_page.h"

#include <gtest/gtest.h>

namespace {

TEST(SystemCodePage, DecodesSingleByteCodePages) {
  struct Case {
    std::uint16_t codePage;
    unsigned char byte;
    char32_t unicode;
  };
  const Case cases[] = {
      {1252, 0x80, U'\u20AC'},  // €
      {1252, 0xFC, U'\u00FC'},  // ü
      {1252, 0xA0, U'\u00A0'},  // no-break space
      {437, 0x80, U'\u00C7'},   // Ç
      {437, 0xB0, U'\u2591'},   // light shade
      {437, 0xC9, U'\u2554'},   // ╔
      {437, 0xCD, U'\u2550'},   // ═
      {437, 0xE1, U'\u00DF'},   // ß
      {437, 0xE3, U'\u03C0'},   // π
      {437, 0xFF, U'\u00A0'},   // no-break space
      {866, 0x80, U'\u0410'},   // А
      {866, 0xEF, U'\u044F'},   // я
      {1251, 0xC0, U'\u0410'},  // А
      {1250, 0xB9, U'\u0105'},  // ą
  };
  for (const Case& c : cases) {
    char32_t unicode[256] = {};
    ASSERT_TRUE(SystemCodePage(c.codePage, unicode)) << c.codePage;
    EXPECT_EQ(unicode[c.byte], c.unicode) << c.codePage << " byte " << +c.byte;
    for (int b = 0x20; b < 0x7F; ++b)
      EXPECT_EQ(unicode[b], static_cast<char32_t>(b)) << c.codePage << " byte " << b;
  }
}

TEST(SystemCodePage, RefusesMultiByteAndUnknownCodePages) {
  // Shift JIS, UTF-8, and numbers that name no code page.
  for (const std::uint16_t codePage : {932, 936, 65001, 0, 12345}) {
    char32_t unicode[256] = {};
    EXPECT_FALSE(SystemCodePage(codePage, unicode)) << codePage;
  }
}

// The five unassigned bytes of 1252 are undefined on both systems (Windows itself gives them as
// the C1 control characters of the same number).
TEST(SystemCodePage, UndefinedBytesAreTheReplacementCharacter) {
  char32_t unicode[256] = {};
  ASSERT_TRUE(SystemCodePage(1252, unicode));
  for (const unsigned char b : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
    EXPECT_EQ(unicode[b], U'\uFFFD') << +b;
}

}  // namespace
