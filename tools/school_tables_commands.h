// The commands of school_tables, each over the tables of one folder. They fail with a
// one-line message and, when they fail, leave every table as it was.
#pragma once

#include <string>
#include <string_view>

struct ImportOutcome {
  std::string path;          // the table's file
  std::size_t records = 0;   // records written
  std::size_t replaced = 0;  // characters that became '?' for want of one in code page 437
};

// Makes the table `table` in dir from CSV text (UTF-8; the first row names the fields).
// A school table (School, Student, ... in any letter case) gets the school's layout for it;
// any other table gets text fields as wide as their longest value. Refuses to replace an
// existing table unless replace is set. csvName names the file in messages.
bool ImportTable(const std::string& dir, std::string_view table, std::string_view csvText,
                 std::string_view csvName, bool replace, ImportOutcome& outcome,
                 std::string& error);

// Writes the table as CSV (UTF-8, the first row the field names) into csv.
bool ExportTable(const std::string& dir, std::string_view table, std::string& csv,
                 std::string& error);

// A description of the table: format, code page, records, key fields and fields.
bool DescribeTable(const std::string& dir, std::string_view table, std::string& text,
                   std::string& error);
