/*
 * Turns the constant table descriptions into what running code needs: field names written out, an
 * entry looked up by name, and the name and type lists from which the engine creates a table.
 */
#include "engine/school_schema.h"

#include <cstdio>

#include "base/ascii.h"

std::string SchemaRepeat::NameAt(int k) const {
  assert(k >= 1 && k <= count && "a field of the run");
  // snprintf cuts a name longer than 31 characters rather than overrun the buffer.
  char name[32];
  std::snprintf(name, sizeof name, pattern, k);
  return name;
}

namespace schema {

std::vector<NamedSchemaField> AllFieldsOf(const SchemaTable& table) {
  std::vector<NamedSchemaField> fields;
  fields.reserve(static_cast<std::size_t>(FieldCountOf(table)));
  for (const SchemaField& f : table.fields) fields.push_back({f, std::string(f.name)});
  for (int k = 1; k <= table.repeat.count; ++k)
    fields.push_back({table.repeat.At(k), table.repeat.NameAt(k)});
  return fields;
}

// The result points into kTables, so it stays valid for the whole run.
const SchemaTable* FindTable(std::string_view name) {
  for (const SchemaTable& table : kTables)
    if (EqualIgnoringAsciiCase(table.name, name)) return &table;
  return nullptr;
}

EngineResult CreateTable(const SchemaTable& table) {
  if (table.keyFields != 0) return kEngineBadArgument;
  const std::vector<NamedSchemaField> fields = AllFieldsOf(table);
  std::vector<std::string> types;
  std::vector<std::string_view> names, typeViews;
  types.reserve(fields.size());
  for (const NamedSchemaField& f : fields) {
    std::string type(1, FieldTypeLetter(f.field.type));
    // Only text carries its width: a 30-character field gives its type letter followed by 30.
    if (f.field.type == FieldType::kAlpha) type += std::to_string(f.field.width);
    types.push_back(std::move(type));
  }
  // The views are taken once types is complete, and fields and types both outlive the call that
  // reads them.
  for (std::size_t i = 0; i < fields.size(); ++i) {
    names.push_back(fields[i].name);
    typeViews.push_back(types[i]);
  }
  return EngineCreateTable(table.name, static_cast<std::int16_t>(fields.size()), names.data(),
                           typeViews.data());
}

}  // namespace schema
