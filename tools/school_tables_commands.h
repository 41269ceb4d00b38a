// The commands of school_tables, each over the tables of one folder. They fail with a
// one-line message and, when they fail, leave every table as it was.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/csv.h"

// How the commands take a table's texts (field names, text and memo values).
struct TableTextOptions {
  // The code page of the texts whatever the table's header says (--code-page); 0 for none.
  // Must be one EffectiveCodePage keeps.
  std::uint16_t codePage = 0;
  // The school's code page as SCHOOL_CODE_PAGE names it; 0 when it is not set. A table whose
  // header declares 437 (or none) is taken to be in it, as the report programs take it, and a
  // new table is made in it.
  std::uint16_t schoolCodePage = 0;
};

enum class ImportMode {
  kNew,      // the table must not exist yet
  kReplace,  // the table becomes the CSV's records
  kUpdate,   // the CSV's records replace those of the same key and are added; the rest stay
};

struct ImportOptions {
  ImportMode mode = ImportMode::kNew;
  // The character between fields; 0 for a comma, with a file of one column whose first row
  // holds semicolons or tabs refused as one meant to be read with another separator.
  char separator = 0;
  TableTextOptions text;
};

struct ImportOutcome {
  std::string path;              // the table's file
  std::size_t records = 0;       // records the table holds now
  std::size_t replaced = 0;      // kUpdate: records replaced by a row of the same key
  std::size_t added = 0;         // kUpdate: rows of a key the table did not hold
  std::size_t kept = 0;          // kUpdate: records no row named, left as they were
  std::size_t blankRows = 0;     // rows whose fields are all blank, passed over
  std::uint16_t codePage = 437;  // the code page of the table's texts
};

// The values an export could not carry: one line for each field that lost any, naming the
// field, how many values were left empty and why (the first reason met).
struct ExportOutcome {
  std::vector<std::string> incomplete;
};

// Makes or changes the table `table` (a name, or its file name NAME.DB) in dir from CSV text
// (UTF-8; the first row names the fields), read from input a buffer at a time.
//
// The table's layout: with kUpdate, that of the table there; else, for a school table
// (School, Student, ... in any letter case), the school's layout for it; for any other table,
// text fields as wide as their longest value, unkeyed. The CSV's columns are matched to the
// fields of a given layout by their names in any order and letter case (a field without a
// column is left blank, or as it was in a record kUpdate replaces); an unknown name, a name
// given twice or a missing key field is refused.
//
// The texts are written in the code page of the table there (TextCodePageFor), or the
// school's (SchoolCodePageIn) for a new table; options.text.codePage overrides both. A value
// with a character that code page lacks is refused, and so is every other fault of a row
// (naming the line and the field): a wrong number of fields, a control character, a value
// too long for its field, a key whose fields are all blank in a row that holds other values,
// a key given twice, more rows than the table can hold (checked as the rows come). A row of
// as many fields as the first, each empty or blanks (what a spreadsheet leaves below its
// data), is passed over and counted in outcome.blankRows. Nothing is written unless every row is
// taken; the table is written beside its place and moved there when whole. csvName names
// the file in messages.
bool ImportTable(const std::string& dir, std::string_view table, const CsvInput& input,
                 std::string_view csvName, const ImportOptions& options, ImportOutcome& outcome,
                 std::string& error);
// The same from CSV text held in memory.
bool ImportTable(const std::string& dir, std::string_view table, std::string_view csvText,
                 std::string_view csvName, const ImportOptions& options, ImportOutcome& outcome,
                 std::string& error);

// Where the export's CSV goes: takes the next bytes; false when they cannot be written (errno
// telling why), which ends the export.
using CsvSink = std::function<bool(std::string_view bytes)>;

// Writes the table as CSV (UTF-8, the first row the field names) to sink, record by record in
// key order, every field type: BCD as its decimal value, memos and formatted memos as text
// read from the table's memo file (NAME.MB), binary, OLE, graphic (the picture without its
// header) and bytes fields in base64. A value it cannot read is left empty and counted in
// outcome. False, with the reason, when the table cannot be read (the part before a damaged
// block may have gone to the sink) or the sink fails.
bool ExportTable(const std::string& dir, std::string_view table, const CsvSink& sink,
                 ExportOutcome& outcome, std::string& error, const TableTextOptions& options = {});
// The same into csv (nothing in csv when it fails).
bool ExportTable(const std::string& dir, std::string_view table, std::string& csv,
                 ExportOutcome& outcome, std::string& error, const TableTextOptions& options = {});

// A description of the table: format, code page, records, key fields and fields.
bool DescribeTable(const std::string& dir, std::string_view table, std::string& text,
                   std::string& error, const TableTextOptions& options = {});

// school_tables attendance-picture, over the words after the command. The picture is drawn
// from the attendance reports' own run over the Attend table, so the command is made with them
// (attreports/attendance_picture_command.h says what it does and gives) and the program is
// linked with it where it is put together (the top CMakeLists.txt): here it is only named.
int AttendancePictureCommand(const std::vector<std::string>& words, std::FILE* out, std::FILE* err);
