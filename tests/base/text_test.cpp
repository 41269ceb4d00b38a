#include "base/text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(BaseText, StoringALongerValueCutsItToTheCapacity) {
  Text<9> id("1234567890ABC");
  EXPECT_EQ(id.size(), 9u);
  EXPECT_EQ(id.view(), "123456789");
  // All 9 positions are taken, so Append drops the new characters and the text stays as it was.
  id.Append("more");
  EXPECT_EQ(id.view(), "123456789");
  Text<3> code(Text<30>("ABCDEF"));
  EXPECT_EQ(code.view(), "ABC");
}

TEST(BaseText, LayoutIsALengthByteAndTheCharacterPositions) {
  static_assert(sizeof(Text<30>) == 31);
  static_assert(sizeof(Text<12>) == 13);
  static_assert(sizeof(Text<9>) == 10);
  Text<12> t("CS101");
  // Viewed as raw bytes, the object starts with its length, 5, and the first character follows at
  // offset 1.
  const auto* bytes = reinterpret_cast<const unsigned char*>(&t);
  EXPECT_EQ(bytes[0], 5);
  EXPECT_EQ(bytes[1], 'C');
}

TEST(BaseText, ComparisonIsByUnsignedCodesShorterFirstNoCaseFolding) {
  struct Case {
    std::string a, b;
    int expected;
  };
  const Case cases[] = {
      {"", "", 0},
      {"", "A", -1},
      {"Smith", "Smithson", -1},
      {"Zed", "abe", -1},  // upper case sorts before lower case
      {"abc", "ABC", 1},
      {"\x81", "z", 1},  // code 0x81 is above every ASCII letter
      {"Baker", "Baker", 0},
      {std::string("a\0b", 3), "a", 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CompareText(c.a, c.b), c.expected) << c.a << " vs " << c.b;
    // Swapped arguments must give exactly the negated result, so -1 becomes 1 and 0 stays 0.
    EXPECT_EQ(CompareText(c.b, c.a), -c.expected) << c.b << " vs " << c.a;
  }
  EXPECT_TRUE(Text<30>("Zed") < Text<30>("abe"));
  EXPECT_TRUE(Text<30>("abc") == "abc");
}

TEST(BaseText, PaddingFillsWithBlanksButNeverCuts) {
  EXPECT_EQ(PadRight("ab", 5), "ab   ");
  EXPECT_EQ(PadRight("abcdef", 3), "abcdef");
  EXPECT_EQ(PadRight("", 2), "  ");
}

// A text set in place takes what the fill wrote, cut to the capacity, and stays as it was when
// the fill says it wrote nothing.
TEST(BaseText, AssignWithTakesWhatTheFillWroteOrNothing) {
  Text<5> t("old");
  EXPECT_TRUE(t.AssignWith([](char* data, std::size_t capacity, std::size_t& n) {
    EXPECT_EQ(capacity, 5u);
    std::memcpy(data, "new", 3);
    n = 3;
    return true;
  }));
  EXPECT_EQ(t.view(), "new");
  EXPECT_FALSE(t.AssignWith([](char*, std::size_t, std::size_t& n) {
    n = 2;
    return false;
  }));
  EXPECT_EQ(t.view(), "new");
}
