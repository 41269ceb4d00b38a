// Preparing the typed search text and comparing class IDs with it.
#include "classsel/partial_class_id.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

}  // namespace
