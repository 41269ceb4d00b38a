// The classes of a run without the screen: the union of exact IDs and beginnings of IDs, in
// Class table order, and each cause for which a selection cannot be made.
#include "classsel/given_classes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/statistics.h"
#include "core/message_sink.h"
#include "core/start_up.h"
#include "engine/table_source.h"
#include "tests/support/school_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using Ids = std::vector<std::string>;

void WriteClasses(const Ids& ids) {
  FixtureRows rows;
  for (const std::string& id : ids) rows.push_back({id, "Subject of " + id});
  WriteSchoolTable("Class", rows);
}

struct Selection {
  std::optional<std::string> problem;
  Ids ids;
};

Selection Select(const Ids& classIds, const Ids& prefixes) {
  SelectedClassesData r;
  r.classIds.assign(3, "OLD");
  Selection s;
  s.problem = SelectGivenClasses(classIds, prefixes, r);
  for (const ClassIdText& id : r.classIds) s.ids.push_back(id.str());
  return s;
}

class GivenClasses : public ::testing::Test {
 protected:
  void SetUp() override { StartEngine(); }
  void TearDown() override { ShutDown(); }
  ScopedTempDir dir_;
};

TEST_F(GivenClasses, TheUnionComesOnceEachInTableOrder) {
  WriteClasses({"ART-01", "ALG1-01", "alg2-01", "BIO-01", "CHEM-01"});
  struct Case {
    Ids classIds, prefixes, want;
  };
  const Case cases[] = {
      {{"CHEM-01", "ART-01"}, {}, {"ART-01", "CHEM-01"}},
      // The search's rule: blanks trimmed, upper-cased on both sides.
      // Table order is the key's byte order: lower case after upper case.
      {{}, {" al "}, {"ALG1-01", "alg2-01"}},
      {{"ART-01"}, {"A", "ar"}, {"ALG1-01", "ART-01", "alg2-01"}},
      {{"BIO-01", "BIO-01"}, {"b"}, {"BIO-01"}},
      // An empty beginning matches every class.
      {{}, {""}, {"ALG1-01", "ART-01", "BIO-01", "CHEM-01", "alg2-01"}},
  };
  for (const Case& c : cases) {
    const Selection s = Select(c.classIds, c.prefixes);
    EXPECT_FALSE(s.problem) << *s.problem;
    EXPECT_EQ(s.ids, c.want);
  }
}

TEST_F(GivenClasses, EachCauseIsNamed) {
  WriteClasses({"ALG1-01", "alg2-01", "ART-01"});
  struct Case {
    Ids classIds, prefixes;
    std::string problem;
  };
  const Case cases[] = {
      // An ID is exact, case included.
      {{"ALG2-01"}, {}, "no class has the ID \"ALG2-01\""},
      {{"ART-01", "ART-1"}, {"al"}, "no class has the ID \"ART-1\""},
      {{}, {"al", " bio"}, "no class ID begins with \"BIO\""},
      {{}, {"ALG1-01X"}, "no class ID begins with \"ALG1-01X\""},
  };
  for (const Case& c : cases) {
    const Selection s = Select(c.classIds, c.prefixes);
    ASSERT_TRUE(s.problem);
    EXPECT_EQ(*s.problem, c.problem);
  }
}

TEST_F(GivenClasses, FiftyClassesAreTheMost) {
  Ids ids;
  for (int i = 10; i < 61; ++i) ids.push_back("C" + std::to_string(i));
  WriteClasses(ids);
  Selection s = Select({}, {"C"});
  ASSERT_TRUE(s.problem);
  EXPECT_EQ(*s.problem, "51 classes selected; a report takes at most 50");
  EXPECT_TRUE(s.ids.empty());

  s = Select({"C60"}, {"C1", "C2", "C3", "C4", "C5"});
  ASSERT_TRUE(s.problem);
  EXPECT_EQ(*s.problem, "51 classes selected; a report takes at most 50");

  s = Select({"C59", "C10"}, {"C1", "C2", "C3", "C4", "C5"});
  EXPECT_FALSE(s.problem);
  ASSERT_EQ(s.ids.size(), 50u);
  EXPECT_EQ(s.ids.front(), "C10");
  EXPECT_EQ(s.ids.back(), "C59");
}

// Classes given by their IDs alone are found by key searches: in a large Class table the
// selection reads a few of its blocks, not the whole table, and gives what the walk over every
// class gives.
TEST_F(GivenClasses, IdsAloneAreSearchedNotWalkedFor) {
  Ids ids;
  for (int i = 10000; i < 15000; ++i) ids.push_back("C" + std::to_string(i));
  WriteClasses(ids);
  const auto size = std::filesystem::file_size("CLASS.DB");
  const std::uint64_t before = TheStatistics().tableBytesRead;
  Selection s = Select({"C14999", "C10000", "C12345", "C10000"}, {});
  EXPECT_FALSE(s.problem);
  EXPECT_EQ(s.ids, (Ids{"C10000", "C12345", "C14999"}));
  EXPECT_LT(TheStatistics().tableBytesRead - before, size / 10);
  s = Select({"C12345", "C12346X"}, {});
  ASSERT_TRUE(s.problem);
  EXPECT_EQ(*s.problem, "no class has the ID \"C12346X\"");
  // With a beginning too, every class is looked at, as before.
  s = Select({"C14999"}, {"C1000"});
  EXPECT_FALSE(s.problem);
  EXPECT_EQ(s.ids, (Ids{"C10000", "C10001", "C10002", "C10003", "C10004", "C10005", "C10006",
                        "C10007", "C10008", "C10009", "C14999"}));
}

TEST_F(GivenClasses, AMissingClassTableCannotRun) {
  EXPECT_EXIT(
      {
        UseStandardErrorMessages();
        Select({"ART-01"}, {});
      },
      ::testing::ExitedWithCode(1), "classsel_tests: CLASS\\.DB: Table not found\n$");
}

}  // namespace
