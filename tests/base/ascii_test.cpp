#include "base/ascii.h"

#include <gtest/gtest.h>

#include <string>

TEST(BaseAscii, OnlyTheLettersAToZChangeCase) {
  const std::pair<unsigned char, unsigned char> cases[] = {
      {'a', 'A'},   {'m', 'M'},   {'z', 'Z'},   {'A', 'A'},
      {'Z', 'Z'},   {'`', '`'},  // the codes just outside a-z, and their upper-case neighbours
      {'{', '{'},   {'@', '@'},   {'[', '['},   {'0', '0'},
      {' ', ' '},   {0x81, 0x81},  // an accented letter of the code page stays as it is
      {0xE1, 0xE1}, {0xFF, 0xFF}, {0x00, 0x00},
  };
  for (const auto& [in, out] : cases) {
    EXPECT_EQ(UpperAscii(in), out) << int(in);
    EXPECT_EQ(UpperAscii(static_cast<char>(in)), static_cast<char>(out)) << int(in);
  }
  static_assert(UpperAscii('q') == 'Q');
  EXPECT_EQ(UpperAsciiCopy("Student.db \x81x"), "STUDENT.DB \x81X");
  EXPECT_EQ(UpperAsciiCopy(std::string("a\0b", 3)), std::string("A\0B", 3));
}

TEST(BaseAscii, CaseBlindComparisonFoldsLettersOnly) {
  struct Case {
    std::string a, b;
    bool equal;
  } cases[] = {
      {"", "", true},
      {"student.db", "STUDENT.DB", true},
      {"StUdEnT", "sTuDeNt", true},
      {"STUDENT", "STUDENTS", false},
      {"@", "`", false},  // these differ only in the bit that separates a from A
      {"[", "{", false},
      {"\x81", "\x9A", false},  // ü and Ü of the code page are different names
      {"Class", "Clast", false},
      {std::string("a\0", 2), std::string("A\0", 2), true},
      {std::string("a\0", 2), "A", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EqualIgnoringAsciiCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
    EXPECT_EQ(EqualIgnoringAsciiCase(c.b, c.a), c.equal) << c.b << " / " << c.a;
  }
}
