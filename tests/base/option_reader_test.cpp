// The option reader: every form an option takes, the words left in order, and each usage
// problem with its default line.
#include "base/option_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr OptionRule kRules[] = {
    kFolderOption,
    {"--code-page", true},
    {"--report", true, {}, true, "needs a report name"},
    {"--replace"},
    {"--utf-8", false, {}, true},
};

// Each item as one short line: "word X", "option NAME=VALUE (as typed)", "problem MESSAGE".
std::vector<std::string> Read(const std::vector<std::string>& words,
                              UnknownOptions unknown = UnknownOptions::kAreProblems) {
  OptionReader reader(words, kRules, unknown);
  std::vector<std::string> items;
  while (!reader.AtEnd()) {
    const OptionItem item = reader.Next();
    switch (item.kind) {
      case OptionItem::Kind::kWord:
        items.push_back("word " + item.value + " @" + std::to_string(item.index));
        break;
      case OptionItem::Kind::kOption:
        items.push_back("option " + std::string(item.rule->name) + "=" + item.value + " (" +
                        item.TypedBeforeValue() + ")");
        break;
      case OptionItem::Kind::kProblem:
        items.push_back("problem " + item.message);
        break;
    }
  }
  return items;
}

TEST(OptionReader, EveryFormOfAnOption) {
  const struct {
    std::vector<std::string> words;
    std::vector<std::string> items;
  } cases[] = {
      {{"--code-page", "866", "Class"}, {"option --code-page=866 (--code-page )", "word Class @2"}},
      {{"--code-page=866"}, {"option --code-page=866 (--code-page=)"}},
      {{"--code-page="}, {"option --code-page= (--code-page=)"}},
      // A value is the next word whatever it looks like.
      {{"--report", "--replace"}, {"option --report=--replace (--report )"}},
      {{"--report", "-C", "x"}, {"option --report=-C (--report )", "word x @2"}},
      {{"-C", "school", "info"}, {"option --folder=school (-C )", "word info @2"}},
      {{"info", "--folder", "a b"}, {"word info @0", "option --folder=a b (--folder )"}},
      {{"--folder=x"}, {"option --folder=x (--folder=)"}},
      // Short forms take the next word only; one dash, "--" and "-" are words.
      {{"-C=x", "-", "--", "-x"}, {"word -C=x @0", "word - @1", "word -- @2", "word -x @3"}},
      {{"--replace", "--replace"},
       {"option --replace= (--replace )", "option --replace= (--replace )"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Read(c.words), c.items) << c.words[0];
}

TEST(OptionReader, ProblemsWithTheirLines) {
  const struct {
    std::vector<std::string> words;
    std::string problem;  // the first problem met
  } cases[] = {
      {{"--colour", "red"}, "unknown option --colour"},
      {{"--colour=red"}, "unknown option --colour"},
      {{"--code-page"}, "--code-page needs a value"},
      {{"--report"}, "--report needs a report name"},
      {{"--replace=yes"}, "--replace takes no value"},
      {{"-C"}, "-C needs a folder"},
      {{"--folder"}, "--folder needs a folder"},
      {{"--folder="}, "--folder needs a folder"},
      {{"-C", ""}, "-C needs a folder"},
      // Once-only options by either name; an empty folder is missing before it is a second.
      {{"-C", ".", "--folder=."}, "--folder is given more than once"},
      {{"-C", ".", "-C", ""}, "-C needs a folder"},
      {{"--report", "a", "--report=b"}, "--report is given more than once"},
      {{"--utf-8", "--utf-8"}, "--utf-8 is given more than once"},
      {{"--utf-8=1", "--utf-8"}, "--utf-8 takes no value"},
  };
  for (const auto& c : cases) {
    std::string first;
    for (const std::string& item : Read(c.words))
      if (first.empty() && item.rfind("problem ", 0) == 0) first = item.substr(8);
    EXPECT_EQ(first, c.problem) << c.words[0];
  }
}

// Unknown options left as words for a later reading, the folder taken wherever it stands.
TEST(OptionReader, UnknownOptionsAsWords) {
  EXPECT_EQ(Read({"export", "--colour", "-C", "d", "--x=1"}, UnknownOptions::kAreWords),
            (std::vector<std::string>{"word export @0", "word --colour @1",
                                      "option --folder=d (-C )", "word --x=1 @4"}));
}

TEST(OptionReader, SplitOptionsKeepsTheOrderAndStopsAtTheFirstProblem) {
  SplitWords split;
  std::string error;
  const std::vector<std::string> words{"a", "--code-page=1", "b", "--replace", "--code-page", "2"};
  ASSERT_TRUE(SplitOptions(words, kRules, split, error)) << error;
  EXPECT_EQ(split.words, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(split.options, (std::vector<std::pair<std::string, std::string>>{
                               {"--code-page", "1"}, {"--replace", ""}, {"--code-page", "2"}}));
  EXPECT_TRUE(split.Has("--replace"));
  EXPECT_FALSE(split.Has("--utf-8"));

  SplitWords failed;
  EXPECT_FALSE(
      SplitOptions(std::vector<std::string>{"--bad", "--code-page"}, kRules, failed, error));
  EXPECT_EQ(error, "unknown option --bad");
}

}  // namespace
