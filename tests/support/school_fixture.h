// Small schools for tests: the tables the programs read, written into the current directory
// with the project's own table writer from rows of readable texts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// One row of a table: the values of fields 1, 2, ... as texts (code page 437 bytes). An empty
// text is a blank value; missing trailing values are blank. Short-number fields take decimal
// texts ("-3").
using FixtureRow = std::vector<std::string>;
using FixtureRows = std::vector<FixtureRow>;

// A field of a table built by hand: its name and type code ("S" short number, "A9" text of 9).
struct FixtureField {
  std::string name;
  std::string type;
};

// Writes one of the school's tables, "School", "Teacher", "Student", "Class", "Grades",
// "Attend", "LGrades" or "AttCodes", as NAME.DB in the current directory with the school's
// layout of that table (fields, widths, key), the rows stored in key order whatever their
// order here. Throws std::invalid_argument for an unknown table or a row that does not fit,
// std::runtime_error when the writer fails.
void WriteSchoolTable(std::string_view table, const FixtureRows& rows);

// Writes a table of any layout as fileName (".DB" added) in the current directory; the first
// keyFields fields form the key (0: unkeyed, rows kept in their order).
void WriteFixtureTable(std::string_view fileName, const std::vector<FixtureField>& fields,
                       int keyFields, const FixtureRows& rows);

// The school's layout of a table ("Teacher", ...): its fields and key field count. Throws
// std::invalid_argument for a name that is not one of the school's tables.
const std::vector<FixtureField>& SchoolTableFields(std::string_view table);
int SchoolTableKeyFields(std::string_view table);
