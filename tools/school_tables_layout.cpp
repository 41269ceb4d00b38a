/*
 * Turns the schema's tables into layouts that name each field, with repeated fields written out
 * one by one. The list is built on the first request and kept until the program ends, so pointers
 * from the lookup stay valid.
 */
#include "tools/school_tables_layout.h"

#include <cstdio>

#include "base/ascii.h"
#include "engine/school_schema.h"

namespace {

SchoolField FieldOf(const SchemaField& f, std::string name) {
  return {std::move(name), f.type, f.width};
}

std::vector<SchoolTableLayout> MakeLayouts() {
  std::vector<SchoolTableLayout> layouts;
  for (const SchemaTable& table : schema::kTables) {
    SchoolTableLayout layout{std::string(table.name), {}, table.keyFields};
    for (const SchemaField& f : table.fields)
      layout.fields.push_back(FieldOf(f, std::string(f.name)));
    // The pattern is filled with k counted from 1 and the fields go after the plain ones: a count
    // of 3 adds three, a count of 0 none.
    for (int k = 1; k <= table.repeat.count; ++k) {
      char name[32];
      std::snprintf(name, sizeof name, table.repeat.pattern, k);
      layout.fields.push_back(FieldOf(table.repeat.At(k), name));
    }
    layouts.push_back(std::move(layout));
  }
  return layouts;
}

}  // namespace

const std::vector<SchoolTableLayout>& SchoolTableLayouts() {
  static const std::vector<SchoolTableLayout> layouts = MakeLayouts();
  return layouts;
}

const SchoolTableLayout* FindSchoolTableLayout(std::string_view name) {
  for (const auto& layout : SchoolTableLayouts())
    if (EqualIgnoringAsciiCase(layout.name, name)) return &layout;
  return nullptr;
}
