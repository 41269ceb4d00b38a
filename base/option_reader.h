// The one reader of command-line options for every program of the suite: long options given
// as "--name VALUE" or "--name=VALUE", flags, a short form that takes the next word ("-C DIR"),
// options that may be given once only, and the other words left in their order. The reader
// only sorts the words; what a value means, and how a problem is worded beyond the default
// lines, is the program's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One option a program takes.
struct OptionRule {
  std::string_view name;            // "--code-page"
  bool takesValue = false;          // the next word, or the text after "="
  std::string_view shortName = {};  // "-C": the same option, its value the next word only
  bool once = false;                // a second one is "NAME is given more than once"
  std::string_view missing = {};    // after the name as typed when the value lacks;
                                    // empty for "needs a value"
  bool emptyIsMissing = false;      // an empty value counts as none ("--folder=")
};

// What the reader found at a word.
struct OptionItem {
  enum class Kind : std::uint8_t {
    kWord,     // not an option: a word shorter than 3 or not beginning with "--" (and no
               // short name), or any word when unknown options are words
    kOption,   // an option of the rules, with its value
    kProblem,  // a usage error; message says it
  };
  enum class Problem : std::uint8_t {
    kNone,
    kUnknown,        // "unknown option NAME"
    kMissingValue,   // "NAME needs a value", or NAME and the option's own words for it
    kUnwantedValue,  // "NAME takes no value": a flag given as "--flag=..."
    kGivenTwice,     // "NAME is given more than once", NAME the option's long name
  };
  Kind kind = Kind::kWord;
  Problem problem = Problem::kNone;
  const OptionRule* rule = nullptr;  // kOption; and kProblem but for kUnknown
  std::size_t index = 0;             // the place of the item's first word among the words
  std::string word;                  // that word, whole, as given
  std::string name;                  // the option's name as typed ("-C", "--folder"), no "="
  bool joined = false;               // the value came after "="
  std::string value;                 // kOption: the value ("" for a flag); kWord: the word
  std::string message;               // kProblem: the default line

  // The option as typed before its value, for messages that quote it: "-C ", "--folder " or
  // "--folder=".
  std::string TypedBeforeValue() const { return name + (joined ? "=" : " "); }
};

enum class UnknownOptions : std::uint8_t {
  kAreProblems,  // an option word that no rule names is a kUnknown problem
  kAreWords,     // it is a kWord, left for a later reading
};

// Reads words one item at a time, in order. A valued option takes the next word whatever it
// is ("--class --to" gives --class the value "--to").
class OptionReader {
 public:
  OptionReader(std::span<const std::string> words, std::span<const OptionRule> rules,
               UnknownOptions unknown = UnknownOptions::kAreProblems);

  bool AtEnd() const { return next_ >= words_.size(); }
  // The item at the next word; after a problem the reading may go on or stop, as the caller
  // decides.
  OptionItem Next();

 private:
  const OptionRule* Find(std::string_view name, bool& shortForm) const;

  std::span<const std::string> words_;
  std::span<const OptionRule> rules_;
  UnknownOptions unknown_;
  std::size_t next_ = 0;
  std::vector<const OptionRule*> seen_;  // the once-only options met so far
};

// The options of a command in the order given, by their long names, and its other
// words; false with the first problem's default line in error.
struct SplitWords {
  std::vector<std::string> words;
  std::vector<std::pair<std::string, std::string>> options;  // name, value ("" for a flag)

  bool Has(std::string_view name) const;
};
bool SplitOptions(std::span<const std::string> words, std::span<const OptionRule> rules,
                  SplitWords& split, std::string& error);

// The school's folder as every program takes it: -C DIR, --folder DIR or --folder=DIR, once,
// never empty.
inline constexpr OptionRule kFolderOption{"--folder", true, "-C", true, "needs a folder", true};
