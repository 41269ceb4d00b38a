#include "base/option_reader.h"

#include <algorithm>

OptionReader::OptionReader(std::span<const std::string> words, std::span<const OptionSpec> specs,
                           UnknownOptions unknown)
    : words_(words), specs_(specs), unknown_(unknown) {}

const OptionSpec* OptionReader::Find(std::string_view name, bool& shortForm) const {
  for (const OptionSpec& spec : specs_) {
    if (name == spec.name) {
      shortForm = false;
      return &spec;
    }
    if (!spec.shortName.empty() && name == spec.shortName) {
      shortForm = true;
      return &spec;
    }
  }
  return nullptr;
}

OptionItem OptionReader::Next() {
  OptionItem item;
  item.index = next_;
  item.word = words_[next_++];
  const std::string& word = item.word;
  const bool longForm = word.size() > 2 && word.compare(0, 2, "--") == 0;
  const std::size_t equals = longForm ? word.find('=') : std::string::npos;
  item.name = word.substr(0, equals);
  bool shortForm = false;
  const OptionSpec* spec = Find(item.name, shortForm);
  if (spec == nullptr || (!longForm && !shortForm)) {
    if (longForm && unknown_ == UnknownOptions::kAreProblems) {
      item.kind = OptionItem::Kind::kProblem;
      item.problem = OptionItem::Problem::kUnknown;
      item.message = "unknown option " + item.name;
    } else {
      item.value = word;
    }
    return item;
  }
  item.spec = spec;
  const auto problem = [&item](OptionItem::Problem p, std::string message) {
    item.kind = OptionItem::Kind::kProblem;
    item.problem = p;
    item.message = std::move(message);
    return item;
  };
  if (spec->takesValue) {
    bool missing = false;
    if (equals != std::string::npos) {
      item.joined = true;
      item.value = word.substr(equals + 1);
    } else if (next_ < words_.size()) {
      item.value = words_[next_++];
    } else {
      missing = true;
    }
    if (missing || (spec->emptyIsMissing && item.value.empty()))
      return problem(
          OptionItem::Problem::kMissingValue,
          item.name + " " + std::string(spec->missing.empty() ? "needs a value" : spec->missing));
  } else if (equals != std::string::npos) {
    return problem(OptionItem::Problem::kUnwantedValue, item.name + " takes no value");
  }
  if (spec->once) {
    if (std::find(seen_.begin(), seen_.end(), spec) != seen_.end())
      return problem(OptionItem::Problem::kGivenTwice,
                     std::string(spec->name) + " is given more than once");
    seen_.push_back(spec);
  }
  item.kind = OptionItem::Kind::kOption;
  return item;
}

bool SplitWords::Has(std::string_view name) const {
  return std::any_of(options.begin(), options.end(),
                     [name](const auto& option) { return option.first == name; });
}

bool SplitOptions(std::span<const std::string> words, std::span<const OptionSpec> specs,
                  SplitWords& split, std::string& error) {
  OptionReader reader(words, specs);
  while (!reader.AtEnd()) {
    OptionItem item = reader.Next();
    switch (item.kind) {
      case OptionItem::Kind::kWord:
        split.words.push_back(std::move(item.value));
        break;
      case OptionItem::Kind::kOption:
        split.options.emplace_back(std::string(item.spec->name), std::move(item.value));
        break;
      case OptionItem::Kind::kProblem:
        error = std::move(item.message);
        return false;
    }
  }
  return true;
}
