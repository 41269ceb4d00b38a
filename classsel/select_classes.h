// Choosing one or more classes by class ID: no dialog for a single class, a pick list of all
// classes for up to 50, and a search by the beginning of the ID first when there are more.
#pragma once

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "base/text.h"

inline constexpr std::size_t kMaxSelectedClasses = 50;

struct SelectedClassesData {
  std::vector<ClassIdText> classIds;  // at most 50, as stored in the Class table, in list order
};

// Clears r first. True when the caller goes on with r's classes (r may still hold none when
// the user confirmed without marking any); false when there is nothing to report.
bool SelectClasses(SelectedClassesData& r);

// How a report over selected classes gets its classes, once it knows it has something to
// report: asked of the user (SelectClasses), or given beforehand.
class ClassChoice {
 public:
  static ClassChoice AskUser() { return ClassChoice(std::nullopt); }
  static ClassChoice Given(SelectedClassesData classes) { return ClassChoice(std::move(classes)); }

  // Fills r as SelectClasses does; true when the report goes on with r's classes.
  bool Choose(SelectedClassesData& r) const;

 private:
  explicit ClassChoice(std::optional<SelectedClassesData> given) : given_(std::move(given)) {}
  std::optional<SelectedClassesData> given_;
};
