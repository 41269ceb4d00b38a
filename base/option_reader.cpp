/*
 * Sorts command-line words into options, plain words and usage problems by a table of rules. A
 * call of Next starts at the cursor next_, splits a long option at its first "=", looks the name
 * up with Find, then settles value and repetition before it returns one item. SplitOptions drives
 * that loop to the end or to the first problem and files options under their long names, which Has
 * then searches.
 */
#include "base/option_reader.h"

#include <algorithm>

// Both spans are views: the words and rules must outlive the reader, and the rules also the items,
// which point into them.
OptionReader::OptionReader(std::span<const std::string> words, std::span<const OptionRule> rules,
                           UnknownOptions unknown)
    : words_(words), rules_(rules), unknown_(unknown) {}

const OptionRule* OptionReader::Find(std::string_view name, bool& shortForm) const {
  for (const OptionRule& rule : rules_) {
    if (name == rule.name) {
      shortForm = false;
      return &rule;
    }
    if (!rule.shortName.empty() && name == rule.shortName) {
      shortForm = true;
      return &rule;
    }
  }
  return nullptr;
}

// Call only while AtEnd() is false: the first word is taken without a bounds check.
OptionItem OptionReader::Next() {
  OptionItem item;
  item.index = next_;
  item.word = words_[next_++];
  const std::string& word = item.word;
  const bool longForm = word.size() > 2 && word.compare(0, 2, "--") == 0;
  // Only the first "=" splits, so "--folder=a=b" gives the value "a=b"; "-C=a" is not split, does
  // not match "-C" and stays a word.
  const std::size_t equals = longForm ? word.find('=') : std::string::npos;
  item.name = word.substr(0, equals);
  bool shortForm = false;
  const OptionRule* rule = Find(item.name, shortForm);
  if (rule == nullptr || (!longForm && !shortForm)) {
    if (longForm && unknown_ == UnknownOptions::kAreProblems) {
      item.kind = OptionItem::Kind::kProblem;
      item.problem = OptionItem::Problem::kUnknown;
      item.message = "unknown option " + item.name;
    } else {
      item.value = word;
    }
    return item;
  }
  item.rule = rule;
  const auto problem = [&item](OptionItem::Problem p, std::string message) {
    item.kind = OptionItem::Kind::kProblem;
    item.problem = p;
    item.message = std::move(message);
    return item;
  };
  if (rule->takesValue) {
    bool missing = false;
    if (equals != std::string::npos) {
      item.joined = true;
      item.value = word.substr(equals + 1);
    } else if (next_ < words_.size()) {
      item.value = words_[next_++];
    } else {
      missing = true;
    }
    if (missing || (rule->emptyIsMissing && item.value.empty()))
      return problem(
          OptionItem::Problem::kMissingValue,
          item.name + " " + std::string(rule->missing.empty() ? "needs a value" : rule->missing));
  } else if (equals != std::string::npos) {
    return problem(OptionItem::Problem::kUnwantedValue, item.name + " takes no value");
  }
  if (rule->once) {
    // Rules are compared by address, so "-C a --folder b" counts as twice. The value is taken by
    // then, so reading on resumes after "b".
    if (std::find(seen_.begin(), seen_.end(), rule) != seen_.end())
      return problem(OptionItem::Problem::kGivenTwice,
                     std::string(rule->name) + " is given more than once");
    seen_.push_back(rule);
  }
  item.kind = OptionItem::Kind::kOption;
  return item;
}

bool SplitWords::Has(std::string_view name) const {
  return std::any_of(options.begin(), options.end(),
                     [name](const auto& option) { return option.first == name; });
}

bool SplitOptions(std::span<const std::string> words, std::span<const OptionRule> rules,
                  SplitWords& split, std::string& error) {
  OptionReader reader(words, rules);
  while (!reader.AtEnd()) {
    OptionItem item = reader.Next();
    switch (item.kind) {
      case OptionItem::Kind::kWord:
        split.words.push_back(std::move(item.value));
        break;
      case OptionItem::Kind::kOption:
        split.options.emplace_back(std::string(item.rule->name), std::move(item.value));
        break;
      case OptionItem::Kind::kProblem:
        // What was gathered before the problem stays in split.
        error = std::move(item.message);
        return false;
    }
  }
  return true;
}
