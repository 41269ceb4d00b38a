// The commands of school_tables, each over the tables of one folder. They fail with a
// one-line message and, when they fail, leave every table as it was.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// How the commands take a table's texts (field names, text and memo values).
struct TableTextOptions {
  // The code page of the texts whatever the table's header says; 0 for the header's (import:
  // 437). Must be one EffectiveCodePage keeps.
  std::uint16_t codePage = 0;
};

struct ImportOutcome {
  std::string path;              // the table's file
  std::size_t records = 0;       // records written
  std::size_t replaced = 0;      // characters that became '?' for want of one in the code page
  std::uint16_t codePage = 437;  // the code page of the table's texts
};

// The values an export could not carry: one line for each field that lost any, naming the
// field, how many values were left empty and why (the first reason met).
struct ExportOutcome {
  std::vector<std::string> incomplete;
};

// Makes the table `table` in dir from CSV text (UTF-8; the first row names the fields).
// A school table (School, Student, ... in any letter case) gets the school's layout for it,
// the CSV's columns matched to its fields by their names in any order and letter case (a
// field without a column is left blank; an unknown name, a name given twice or a missing key
// field is refused); any other table gets text fields as wide as their longest value. Refuses to
// replace an existing table unless replace is set. csvName names the file in messages.
bool ImportTable(const std::string& dir, std::string_view table, std::string_view csvText,
                 std::string_view csvName, bool replace, ImportOutcome& outcome, std::string& error,
                 const TableTextOptions& options = {});

// Writes the table as CSV (UTF-8, the first row the field names) into csv, every field type:
// BCD as its decimal value, memos and formatted memos as text read from the table's memo
// file (NAME.MB), binary, OLE, graphic (the picture without its header) and bytes fields in
// base64. A value it cannot read is left empty and counted in outcome; the CSV is still
// made. False (nothing in csv) only when the table itself cannot be read.
bool ExportTable(const std::string& dir, std::string_view table, std::string& csv,
                 ExportOutcome& outcome, std::string& error, const TableTextOptions& options = {});

// A description of the table: format, code page, records, key fields and fields.
bool DescribeTable(const std::string& dir, std::string_view table, std::string& text,
                   std::string& error, const TableTextOptions& options = {});
