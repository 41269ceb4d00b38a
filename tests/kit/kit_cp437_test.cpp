/*
 * Checks the mapping between code page 437 and Unicode, for single codes and for UTF-8 strings
 * both ways, including input that has no match.
 */
#include <gtest/gtest.h>

#include "kit/cp437.h"

TEST(KitCp437, GlyphsOfTheCharactersTheScreensUse) {
  const struct {
    std::uint8_t code;
    char32_t glyph;
  } cases[] = {
      {0xC9, U'╔'}, {0x10, U'►'}, {0x11, U'◄'}, {0xB0, U'░'}, {0x81, U'ü'},
      {0x00, U' '}, {0x20, U' '}, {0xD5, U'╒'}, {0xD1, U'╤'}, {0xCD, U'═'},
      {0xB3, U'│'}, {0xFE, U'■'}, {0x1E, U'▲'}, {0x1F, U'▼'}, {0x18, U'↑'},
      {0x1B, U'←'}, {0x7F, U'⌂'}, {0xE1, U'ß'}, {'A', U'A'},
  };
  for (const auto& c : cases) EXPECT_EQ(Cp437ToUnicode(c.code), c.glyph) << int(c.code);
}

TEST(KitCp437, EveryCodeHasItsOwnGlyphAndComesBack) {
  std::string all;
  // Code 0 is left out: it shows as a blank like 0x20 and could not come back as itself.
  for (int i = 1; i < 256; ++i) all.push_back(static_cast<char>(i));
  EXPECT_EQ(Utf8ToCp437(Cp437ToUtf8(all)), all);
  EXPECT_EQ(Cp437ToUtf8("\xD5\xCD\xB8"), "╒═╕");
  // The literal is split because a hex escape would take the following e as another digit.
  EXPECT_EQ(Utf8ToCp437("Grüße ►x◄"),
            "Gr\x81\xE1"
            "e \x10x\x11");
  EXPECT_EQ(Utf8ToCp437("\xE2\x82"), "?");  // cut short
  EXPECT_EQ(Utf8ToCp437("a\x80"
                        "b"),
            "a?b");                  // stray continuation byte
  EXPECT_EQ(Utf8ToCp437("€"), "?");  // no glyph in code page 437
}
