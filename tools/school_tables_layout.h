// The layouts of the school's tables (engine/school_schema.h) with every field named: field
// names, types and widths, and how many leading fields form the primary key. The demo
// school and the import of a school table use them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/field_type.h"
#include "engine/school_schema.h"

struct SchoolField {
  std::string name;
  FieldType type;  // kAlpha text of `size` characters, kShort short number
  int size;        // characters of a text field; 2 for a short number
};

struct SchoolTableLayout {
  std::string name;  // as the programs open it: "Student", "AttCodes", ...
  std::vector<SchoolField> fields;
  int keyFields;  // 0 for an unkeyed table
};

// One for each table of schema::kTables, in its order.
const std::vector<SchoolTableLayout>& SchoolTableLayouts();

// The layout of the school table of that name, compared without regard to case, or null.
const SchoolTableLayout* FindSchoolTableLayout(std::string_view name);

// The number of attendance entries in an Attend record (fields 3 onwards).
inline constexpr int kAttendanceEntries = schema::Attend::kEntries.count;
