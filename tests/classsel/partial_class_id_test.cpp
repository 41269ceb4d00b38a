// Preparing the typed search text and comparing class IDs with it.
#include "classsel/partial_class_id.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/program_code_page.h"

namespace {

TEST(ClassSelPartialId, NormalizeTrimsAndUpperCases) {
  struct Case {
    std::string typed, expected;
  };
  const std::vector<Case> cases = {
      {"cs1", "CS1"},
      {"  cs1  ", "CS1"},
      {"\t\x01 cS 1\x1f ", "CS 1"},  // codes up to 32 go at both ends, not inside
      {"   ", ""},
      {"", ""},
      {"\x81\x82\x84\x86\x87\x91\x94\xa4", "\x9a\x90\x8e\x8f\x80\x92\x99\xa5"},
      {"\xe1\x9a\x7f\xff", "\xe1\x9a\x7f\xff"},  // no capital in the code page, or no letter
      {"Math-7b_{z}", "MATH-7B_{Z}"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NormalizePartialClassId(c.typed).str(), c.expected) << "typed: " << c.typed;
}

TEST(ClassSelPartialId, MatchComparesTheBeginningUpperCased) {
  struct Case {
    std::string classId, normalized;
    bool matches;
  };
  const std::vector<Case> cases = {
      {"CS101", "CS1", true},
      {"cs102", "CS1", true},
      {"CS1", "CS1", true},
      {"CS", "CS1", false},  // shorter than the search text
      {"C S101", "CS1", false},
      {" CS101", "CS1", false},  // the ID is compared as stored, not trimmed
      {"CS201", "CS1", false},
      {"anything", "", true},
      {"", "", true},
      {"\x81"
       "ber",
       "\x9a"
       "B",
       true},
      {"\x9a"
       "ber",
       "\x9a"
       "B",
       true},
      {"uber",
       "\x9a"
       "B",
       false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ClassIdMatches(c.classId, c.normalized), c.matches)
        << c.classId << " against " << c.normalized;
}

// In a school in code page 866 the search upper-cases Cyrillic: "физ" finds "ФИЗ-1" and the
// ID's own small letters compare upper-cased too; 437's letters are not 866's.
TEST(ClassSelPartialId, UpperCasesByTheSchoolsCodePage) {
  EngineSetProgramCodePage(866);
  const std::string fiz = "\xE4\xA8\xA7";                         // физ
  EXPECT_EQ(NormalizePartialClassId(fiz).str(), "\x94\x88\x87");  // ФИЗ
  EXPECT_TRUE(ClassIdMatches("\x94\x88\x87-1", NormalizePartialClassId(fiz).str()));
  EXPECT_TRUE(ClassIdMatches("\xE4\xA8\xA7-2", NormalizePartialClassId("\x94\x88").str()));
  EXPECT_FALSE(ClassIdMatches("\x95\x88\x8C-1", NormalizePartialClassId(fiz).str()));  // ХИМ
  // In 866 0x81 is the capital Б (its small б is 0xA1), not 437's ü.
  EXPECT_EQ(NormalizePartialClassId("\xA1\x81").str(), "\x81\x81");
  EngineSetProgramCodePage(437);
  EXPECT_EQ(NormalizePartialClassId("\x81").str(), "\x9A");  // ü Ü again
}

}  // namespace
