// Choosing one or more classes by class ID: no dialog for a single class, a pick list of all
// classes for up to 50, and a search by the beginning of the ID first when there are more.
#pragma once

#include <cstdint>

#include "base/text.h"

inline constexpr int kMaxSelectedClasses = 50;

struct SelectedClassesData {
  std::int16_t count = 0;                      // 0 to 50
  Text<12> classIds[kMaxSelectedClasses + 1];  // entries 1..count, as stored in the Class table
};

// The record the reports over selected classes walk.
extern SelectedClassesData SelectedClasses;

// Clears r first. True when the caller goes on with r's classes (r may still hold 0 when the
// user confirmed without marking any); false when there is nothing to report.
bool SelectClasses(SelectedClassesData& r);
