#include "tools/school_tables_layout.h"

#include "engine/school_schema.h"

namespace {

std::vector<SchoolTableLayout> MakeLayouts() {
  std::vector<SchoolTableLayout> layouts;
  for (const SchemaTable& table : schema::kTables) {
    SchoolTableLayout layout{std::string(table.name), {}, table.keyFields};
    for (schema::NamedSchemaField& f : schema::AllFieldsOf(table))
      layout.fields.push_back({std::move(f.name), f.field.type, f.field.width});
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
  const SchemaTable* table = schema::FindTable(name);
  return table ? &SchoolTableLayouts()[static_cast<std::size_t>(table - schema::kTables)] : nullptr;
}
