#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/ascii.h"
#include "base/control_escape.h"
#include "engine/code_page.h"
#include "engine/table_file.h"
#include "tests/support/sample_shaped_tables.h"
#include "tests/support/sample_tables.h"
#include "tests/tools/tools_test_support.h"
#include "tools/csv.h"
#include "tools/demo_school.h"
#include "tools/school_tables_commands.h"
#include "tools/school_tables_files.h"

namespace {

const std::string kSamples = sampletables::Dir();

// The table as CSV; every value is expected to be carried unless `incomplete` is given to
// receive the export's complaints.
std::string Export(const std::string& dir, const std::string& table,
                   std::vector<std::string>* incomplete = nullptr,
                   const TableTextOptions& options = {}) {
  std::string csv, error;
  ExportOutcome outcome;
  EXPECT_TRUE(ExportTable(dir, table, csv, outcome, error, options)) << table << ": " << error;
  if (incomplete)
    *incomplete = outcome.incomplete;
  else
    EXPECT_TRUE(outcome.incomplete.empty()) << table << ": " << outcome.incomplete[0];
  return csv;
}

bool Import(const std::string& dir, const std::string& table, const std::string& csv, bool replace,
            std::string& error) {
  ImportOutcome outcome;
  ImportOptions options;
  options.mode = replace ? ImportMode::kReplace : ImportMode::kNew;
  return ImportTable(dir, table, std::string_view(csv), "in.csv", options, outcome, error);
}

TEST(ToolsExport, CountryTableAsCsv) {
  SR_REQUIRE_SAMPLE_TABLES("COUNTRY.DB");
  const std::string csv = Export(kSamples, "Country");
  const std::string head =
      "Name,Capital,Continent,Area,Population\r\n"
      "Argentina,Buenos Aires,South America,2777815,32300003\r\n"
      "Bolivia,La Paz,South America,1098575,7300000\r\n";
  EXPECT_EQ(csv.substr(0, head.size()), head);
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 19);  // names and 18 records
}

// Every type, blanks empty, the texts of code page 1252 in UTF-8. BCD from its nibbles: c6
// (positive, 6 places) 00..00 40 00 00 00 is 40; 46 ff..ff bf ff ff ff complemented is -40;
// 00..13 12 34 57 is 13.123457; a sign byte without the sign bit over zero digits is blank.
// The one memo value (40 bytes) lives in TYPES.MB, which the sample lacks: it is left
// empty and its field named.
TEST(ToolsExport, TypesTableAsCsv) {
  SR_REQUIRE_SAMPLE_TABLES("TYPES.DB");
  std::vector<std::string> incomplete;
  EXPECT_EQ(
      Export(kSamples, "types", &incomplete),
      "Alpha,Numerisch,W\u00e4hrung,Integer kurz,Integer lang,BCD,Datum,Zeit,Datum/Zeit,"
      "Memo,Logisch,Z\u00e4hler,Bin\u00e4r,Bytes\r\n"
      "AAA Irgendein Text,40,40,40,40,40,1970-01-01,00:00:00,1970-01-01 11:00:00,,,1,,\r\n"
      "Erste Zeile,23,,,,,,,,,false,3,,\r\n"
      "F\u00fcnfter Datensatz,1.34,13.002,,,13.123457,-0001-12-31,01:10:12,"
      "-0001-12-31 01:00:00,,,5,,\r\n"
      "Null-Werte,0,0,0,0,0,,,,,,4,,\r\n"
      "Zweite Zeile,-40,-40,-40,-40,-40,1999-09-09,11:11:11,2003-06-10 11:11:11,,true,2,,\r\n");
  ASSERT_EQ(incomplete.size(), 1u);
  EXPECT_EQ(incomplete[0], "field \"Memo\": 1 value left empty (record 3: the memo file " +
                               kSamples + "/TYPES.MB is missing)");
}

TEST(ToolsExport, EmptyTableGivesItsFieldNames) {
  TempFolder folder;
  ASSERT_EQ(WriteTableFile(folder / "EMPTY.DB", sampleshaped::EmptyTable()), kEngineOk);
  EXPECT_EQ(Export(folder.path(), "Empty"),
            "ID,ScientificName,CommonName,Order,Genus,Notes,Picture\r\n");
}

TEST(ToolsInfo, DescribesFormatCodePageKeysAndFields) {
  SR_REQUIRE_SAMPLE_TABLES("COUNTRY.DB", "TYPES.DB");
  std::string text, error;
  ASSERT_TRUE(DescribeTable(kSamples, "COUNTRY", text, error)) << error;
  EXPECT_EQ(text,
            "Table:      COUNTRY.DB\n"
            "Format:     4.x (version byte 9)\n"
            "Code page:  850\n"
            "Records:    18\n"
            "Key fields: 1 (Name)\n"
            "Fields:     5\n"
            "  No.  Type  Size  Name\n"
            "    1  A       24  Name\n"
            "    2  A       24  Capital\n"
            "    3  A       24  Continent\n"
            "    4  N        8  Area\n"
            "    5  N        8  Population\n");
  ASSERT_TRUE(DescribeTable(kSamples, "Types", text, error)) << error;
  EXPECT_NE(text.find("Format:     7 (version byte 12)\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Key fields: 2 (Alpha, Numerisch)\n"), std::string::npos) << text;
  EXPECT_NE(text.find("    6  #        6  BCD\n"), std::string::npos) << text;
  EXPECT_NE(text.find("    3  $        8  W\u00e4hrung\n"), std::string::npos) << text;
}

// A name that leaves the folder is refused even where it would reach a table.
TEST(ToolsExport, MissingTableAndBadNames) {
  TempFolder folder;
  const std::string tables = folder / "tables";
  std::filesystem::create_directory(tables);
  ASSERT_EQ(WriteTableFile(tables + "/COUNTRY.DB", sampleshaped::CountryTable()), kEngineOk);
  ASSERT_EQ(WriteTableFile(folder / "COUNTRY.DB", sampleshaped::CountryTable()), kEngineOk);
  std::string csv, error;
  ExportOutcome outcome;
  ASSERT_TRUE(ExportTable(tables, "Country", csv, outcome, error)) << error;
  for (const char* name : {"Nothing", "../tables/COUNTRY", "../COUNTRY", "", "a/b", ".."}) {
    EXPECT_FALSE(ExportTable(tables, name, csv, outcome, error)) << name;
    EXPECT_FALSE(error.empty());
  }
}

// A demo school out as CSV and in again gives the same table files, byte for byte.
TEST(ToolsImport, DemoSchoolRoundTrip) {
  TempFolder demo, copy;
  std::string error;
  DemoSchoolOptions options;
  options.students = 60;
  options.classes = 6;
  ASSERT_TRUE(WriteDemoSchool(demo.path(), options, false, error)) << error;
  for (const char* table :
       {"School", "Teacher", "Student", "Class", "Grades", "LGrades", "AttCodes", "Attend"}) {
    const std::string csv = Export(demo.path(), table);
    ASSERT_TRUE(Import(copy.path(), table, csv, false, error)) << table << ": " << error;
    const std::string upper = UpperAsciiCopy(table) + ".DB";
    EXPECT_EQ(ReadFile(copy / upper), ReadFile(demo / upper)) << table;
    EXPECT_EQ(Export(copy.path(), table), csv) << table;
  }
}

TEST(ToolsImport, OtherTablesGetTextFieldsAsWideAsTheirValues) {
  TempFolder folder;
  std::string error;
  const std::string csv =
      "Word,Note,Empty\r\n"
      "caf\u00e9,\"with, comma and \"\"quotes\"\"\",\r\n"
      "\u00c4rger,\"two lines\",\r\n"
      "\u00a3 uro,\u00df,\r\n";
  ImportOutcome outcome;
  ASSERT_TRUE(
      ImportTable(folder.path(), "Notes", std::string_view(csv), "in.csv", {}, outcome, error))
      << error;
  EXPECT_EQ(outcome.records, 3u);
  TableData t;
  ASSERT_EQ(ReadTableFile(folder / "NOTES.DB", t), kEngineOk);
  ASSERT_EQ(t.fields.size(), 3u);
  EXPECT_EQ(t.fields[0].sizeByte, 5);   // "\u00c4rger" and "\u00a3 uro"
  EXPECT_EQ(t.fields[1].sizeByte, 24);  // with, comma and "quotes"
  EXPECT_EQ(t.fields[2].sizeByte, 1);
  EXPECT_EQ(t.keyFieldCount, 0);
  EXPECT_EQ(t.codePage, 437);
  // Kept in file order (unkeyed); é, Ä, £ and ß are letters of code page 437.
  EXPECT_EQ(Export(folder.path(), "notes"),
            "Word,Note,Empty\r\n"
            "caf\u00e9,\"with, comma and \"\"quotes\"\"\",\r\n"
            "\u00c4rger,two lines,\r\n"
            "\u00a3 uro,\u00df,\r\n");
}

TEST(ToolsImport, SchoolTablesGetTheirLayoutInKeyOrder) {
  TempFolder folder;
  std::string error;
  ASSERT_TRUE(Import(folder.path(), "lgrades",
                     "Value,Grade,Description\n4,A,Excellent\n-1,I,Incomplete\n 0 ,F,Failing\n"
                     "-32767,X,Lowest\n",
                     false, error))
      << error;
  TableData t;
  ASSERT_EQ(ReadTableFile(folder / "LGRADES.DB", t), kEngineOk);
  EXPECT_EQ(t.keyFieldCount, 1);
  EXPECT_EQ(FieldTypeLetter(t.fields[0].type), 'S');
  EXPECT_EQ(t.fields[1].sizeByte, 3);
  EXPECT_EQ(t.fields[2].sizeByte, 30);
  // Key order on the stored bytes (the top bit flipped): -32767, -1, 0, 4.
  EXPECT_EQ(Export(folder.path(), "LGrades"),
            "Value,Grade,Description\r\n-32767,X,Lowest\r\n-1,I,Incomplete\r\n0,F,Failing\r\n"
            "4,A,Excellent\r\n");
}

// Each malformed file is refused with the line at fault, and no table is made.
TEST(ToolsImport, RefusesMalformedFilesNamingTheLine) {
  const std::string longId(10, '1');
  const std::string tooLong(256, 'x');
  struct Case {
    const char* table;
    std::string csv;
    int line;
    const char* words;  // part of the message
  } cases[] = {
      {"Notes", "a,b\n1,2\n3,\"open\n4,5\n", 3, "unterminated"},
      {"Notes", "a,b\n1,2\n3\n", 3, "1 field,"},
      {"Notes", "a,b\n1,2\n\n3,4\n", 3, "an empty row, where the first row names 2"},
      {"Notes", "a,b\n1,2\n\"x\ny\",2,3\n", 3, "3 fields,"},
      {"Notes", "a,b\n1,2\n\"x\"y,2\n", 3, "closing quote"},
      {"Notes", "a,,c\n1,2,3\n", 1, "no name"},
      {"Notes", "a,A\n1,2\n", 1, "name of field 1"},
      {"Notes", "a\n" + tooLong + "\n", 2, "255"},
      {"Student", "Student ID,Nmae\nS1,Ann\n", 1, "\"Nmae\" is no field of the Student table"},
      {"Student", "Name,student id,NAME\nAnn,S1,Ann\n", 1,
       "field 3 (\"NAME\") has the name of field 1"},
      {"Student", "Name,Address\nAnn,Here\n", 1, "no column for \"Student ID\", a key field"},
      {"Grades", "Student ID\nS1\n", 1, "no column for \"Class ID\""},
      {"Student", "Student ID,Name\n" + longId + ",Ann\n", 2, "more than the 9"},
      {"LGrades", "Value,Grade,Description\n1,A,x\n2x,B,y\n", 3, "not a whole number"},
      {"LGrades", "Value,Grade,Description\n40000,A,x\n", 2, "not a whole number"},
      {"LGrades", "Value,Grade,Description\n-32768,A,x\n", 2, "not a whole number"},
      {"LGrades", "Value,Grade,Description\n1,A,x\n2,B,y\n1,C,z\n", 4, "same key as line 2"},
      {"Grades", "Class ID,Student ID\nC1,S1\nC1,S2\n\"C1\",S1\n", 4, "same key as line 2"},
      {"AttCodes", "Code,Present,Description\nA,YY,Absent\n", 2, "more than the 1"},
      // Control characters in a value would split report lines or reach the printer.
      {"Notes", "a,b\n1,2\n3,\"two\r\nlines\"\n", 3,
       "field \"b\" holds a control character (code 13)"},
      {"Notes", "a,b\n1,\"x\ny\"\n", 2, "field \"b\" holds a control character (code 10)"},
      {"Notes", "a,b\n1,2\n3,4\nx\f,5\n", 4, "field \"a\" holds a control character (code 12)"},
      {"Student", "Student ID,Name\nS1,Ann\x1B[2J\n", 2, "(code 27)"},
      {"Notes", "a\ntab\there\n", 2, "(code 9)"},
      {"Notes", "a\nnul\x7F\n", 2, "(code 127)"},
      // What a spreadsheet sends: a row of values with its key left blank, another separator
      // (its names quoted or not), UTF-16.
      {"Student", "Student ID,Name\nS1,Ann\n,Bo\n", 3, "the key field \"Student ID\" is blank"},
      {"Attend", "Class ID,Student ID,Day 01\nC1,S1,P\n,,\n,,P\n", 4,
       "the key fields \"Class ID\", \"Student ID\" are all blank"},
      {"Student", "\"Student ID\";\"Name\"\n\"S1\";\"Ann\"\n", 1,
       "a quoted name is followed by \";\" where \",\" was due: the fields look separated by ;, "
       "which --separator ';' reads"},
      {"Notes", "\"Word\"\t\"Note\"\nx\ty\n", 1,
       "a quoted name is followed by a tab where \",\" was due: the fields look separated by "
       "tabs, which --separator tab reads"},
      {"Notes", "\"Word\"x,b\n", 1, "unexpected character after a closing quote"},
      {"LGrades", "Value,Grade,Description\n,X,No value\n", 2, "the key field \"Value\" is blank"},
      {"Student", "Student ID;Name;Address\nS1;Ann;Here\n", 1,
       "found one column, whose name holds semicolons (;): the fields look separated by ;, "
       "which --separator ';' reads"},
      {"Notes", "Word\tNote\tMore\nx\ty\tz\n", 1,
       "found one column, whose name holds tabs: the fields look separated by tabs, which "
       "--separator tab reads"},
      {"Notes", std::string("\xFF\xFEW\0o\0r\0d\0\n\0", 12), 1,
       "the file is in UTF-16; save it as CSV in UTF-8"},
      {"Notes", "a\n" + std::string(70000, 'x') + "\n", 2,
       "field \"a\": a value of more than 65536 bytes"},
      {"Notes", std::string(300, ',') + "\n", 1, "more than 255 fields"},
      {"Notes", "a\x1b[31m,b\n1,2\n", 1, "the name of field 1 holds a control character (code 27)"},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    std::string error;
    EXPECT_FALSE(Import(folder.path(), c.table, c.csv, false, error)) << c.csv;
    EXPECT_NE(error.find("in.csv, line " + std::to_string(c.line) + ":"), std::string::npos)
        << c.csv << " -> " << error;
    EXPECT_NE(error.find(c.words), std::string::npos) << c.csv << " -> " << error;
    EXPECT_EQ(ListFolder(folder.path()), "") << c.csv;
  }
}

// A key of blanks alone (spaces, tabs, the no-break and the other Unicode spaces) beside other
// values names no record, as an empty one names none (a row of blanks alone is a spreadsheet's
// leftover, passed over): it is refused at its line, whatever the code page holds of
// it, and no table is made. A key that holds blanks among other characters is a key.
TEST(ToolsImport, RefusesAKeyOfBlanksAlone) {
  const char* const blanks[] = {
      " ",      "   ",    "\t",           " \t ",   "\u00A0",          "\u00A0 \u00A0",
      "\u1680", "\u2000", "\u2005\u2006", "\u200A", "\u2028",          "\u2029",
      "\u202F", "\u205F", "\u3000",       "\uFEFF", " \u3000\u00A0\t",
  };
  for (const char* blank : blanks) {
    SCOPED_TRACE(EscapeControlBytes(blank));
    const std::string quoted = std::string("\"") + blank + "\"";
    const struct {
      const char* table;
      std::string csv;
      const char* error;
    } cases[] = {
        {"Student", "Student ID,Name\nS1,Ann\n" + quoted + ",Bob\n",
         "in.csv, line 3: the key field \"Student ID\" is blank"},
        {"Attend", "Class ID,Student ID,Day 01\nC1,S1,P\n" + quoted + "," + quoted + ",P\n",
         "in.csv, line 3: the key fields \"Class ID\", \"Student ID\" are all blank"},
        {"Attend", "Class ID,Student ID,Day 01\nC1,S1,P\n," + quoted + ",P\n",
         "in.csv, line 3: the key fields \"Class ID\", \"Student ID\" are all blank"},
        {"LGrades", "Value,Grade,Description\n" + quoted + ",X,None\n",
         "in.csv, line 2: the key field \"Value\" is blank"},
    };
    for (const auto& c : cases) {
      TempFolder folder;
      std::string error;
      EXPECT_FALSE(Import(folder.path(), c.table, c.csv, false, error)) << c.csv;
      EXPECT_EQ(error, c.error);
      EXPECT_EQ(ListFolder(folder.path()), "") << c.csv;
    }
  }
  for (const char* key : {"S 1", " S1", "S1\u00A0", "\u00A0S"}) {
    SCOPED_TRACE(key);
    TempFolder folder;
    std::string error;
    EXPECT_TRUE(Import(folder.path(), "Student",
                       std::string("Student ID,Name\n\"") + key + "\",Ann\n", false, error))
        << error;
  }
}

TEST(ToolsImport, ExistingTableChangesOnlyWithReplace) {
  TempFolder folder;
  std::string error;
  ASSERT_TRUE(
      Import(folder.path(), "AttCodes", "Code,Present,Description\nA,,Absent\n", false, error))
      << error;
  const std::string before = ReadFile(folder / "ATTCODES.DB");

  EXPECT_FALSE(
      Import(folder.path(), "attcodes", "Code,Present,Description\nP,Y,Present\n", false, error));
  EXPECT_NE(error.find("--replace"), std::string::npos) << error;
  EXPECT_FALSE(
      Import(folder.path(), "AttCodes", "Code,Present,Description\nP,YES,Present\n", true, error));
  EXPECT_FALSE(Import(folder.path(), "AttCodes", "", true, error));
  EXPECT_EQ(ReadFile(folder / "ATTCODES.DB"), before);
  EXPECT_EQ(ListFolder(folder.path()), "ATTCODES.DB ");

  ASSERT_TRUE(
      Import(folder.path(), "AttCodes", "code,present,description\nP,Y,Present\n", true, error))
      << error;
  EXPECT_EQ(Export(folder.path(), "AttCodes"), "Code,Present,Description\r\nP,Y,Present\r\n");
  EXPECT_EQ(ListFolder(folder.path()), "ATTCODES.DB ");
}

TEST(ToolsImport, ReplacesATableUnderItsOwnLetterCase) {
  TempFolder folder;
  std::string error;
  ASSERT_TRUE(Import(folder.path(), "Notes", "a\nold\n", false, error)) << error;
  RenameInOtherLetterCase(folder / "NOTES.DB", folder / "notes.db");
  ASSERT_TRUE(Import(folder.path(), "NOTES", "a\nnew\n", true, error)) << error;
  EXPECT_EQ(ListFolder(folder.path()), "notes.db ");
  EXPECT_EQ(Export(folder.path(), "Notes"), "a\r\nnew\r\n");
}

}  // namespace

namespace {

std::vector<unsigned char> FromBase64(const std::string& text) {
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::vector<unsigned char> bytes;
  unsigned bits = 0, count = 0;
  for (char c : text) {
    if (c == '=') break;
    bits = bits << 6 | static_cast<unsigned>(alphabet.find(c));
    count += 6;
    if (count >= 8) {
      count -= 8;
      bytes.push_back(static_cast<unsigned char>(bits >> count));
    }
  }
  return bytes;
}

std::uint32_t Le32(const std::vector<unsigned char>& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// MUSHROOMS keeps its notes in shared blocks of its memo file and its pictures in blocks of
// their own. Each record's leader holds the first ten characters of its note and its
// 4-byte length (208, 353, 244, 407, 328 bytes); each picture is a 24-bit BMP of about
// 320 x 240: 54 bytes of header and 230,400 of pixels.
TEST(ToolsExport, MemosAndPicturesFromTheMemoFile) {
  SR_REQUIRE_SAMPLE_TABLES("MUSHROOMS.DB", "MUSHROOMS.MB");
  std::vector<CsvRow> rows;
  CsvError csvError;
  ASSERT_TRUE(ParseCsv(Export(kSamples, "Mushrooms"), rows, csvError)) << csvError.message;
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[0].fields[5], "Notes");
  const struct {
    const char* leader;
    std::size_t length;
    const char* end;
  } notes[] = {
      {"Conocybe f", 208, "o known as Pholiotina filaris."},
      {"The death ", 353, "mushroom poisonings worldwide."},
      {"This gorge", 244, "ith this truly toxic mushroom."},
      {"Sometimes ", 407, " diarrhea and sometimes death."},
      {"A white-gi", 328, "consumption, leading to death."},
  };
  for (std::size_t r = 1; r < rows.size(); ++r) {
    const std::string& note = rows[r].fields[5];
    EXPECT_EQ(note.size(), notes[r - 1].length) << r;
    EXPECT_EQ(note.substr(0, 10), notes[r - 1].leader) << r;
    EXPECT_EQ(note.substr(note.size() - 30), notes[r - 1].end) << r;

    const std::vector<unsigned char> picture = FromBase64(rows[r].fields[6]);
    ASSERT_EQ(picture.size(), 230454u) << r;
    EXPECT_EQ(picture[0], 'B');
    EXPECT_EQ(picture[1], 'M');
    EXPECT_EQ(Le32(picture, 2), picture.size());                         // the BMP's own file size
    EXPECT_EQ(Le32(picture, 10), 54u);                                   // where its pixels start
    const std::uint32_t rowBytes = (Le32(picture, 18) * 3 + 3) / 4 * 4;  // rows padded to 4
    EXPECT_EQ(rowBytes * Le32(picture, 22), 230400u) << r;
  }
}

// A table's memo file is looked for in the table's own folder, the current one for a bare
// name: a table right under the root does not take the current folder's memo file.
TEST(ToolsExport, MemoFileIsFoundBesideItsTable) {
  TempFolder folder;
  ASSERT_TRUE(std::filesystem::create_directory(folder / "sub"));
  const std::string name = "ZQMEMOTEST";
  WriteFile(folder / (name + ".MB"), "here");
  WriteFile(folder / ("sub/" + name + ".mb"), "in sub");
  ASSERT_FALSE(std::filesystem::exists("/" + name + ".MB"));
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folder.path());
  const std::string bare = FindMemoFileFor(name + ".DB");
  const std::string inSub = FindMemoFileFor("sub/" + name + ".db");
  const std::string underRoot = FindMemoFileFor("/" + name + ".DB");
  std::filesystem::current_path(previous);
  EXPECT_EQ(bare, "./" + name + ".MB");
  EXPECT_EQ(inSub, "sub/" + name + ".mb");
  EXPECT_EQ(underRoot, "");
}

// A damaged memo file loses the values it cannot give, each field named once.
TEST(ToolsExport, DamagedMemoFileIsNamedPerField) {
  TempFolder folder;
  ASSERT_EQ(WriteTableFile(folder / "MUSHROOMS.DB", sampleshaped::MushroomsTable()), kEngineOk);
  const std::vector<std::uint8_t> whole = sampleshaped::MushroomsMemoFile();
  std::string memo(whole.begin(), whole.end());
  memo.resize(8192);  // the header and the block of notes: the pictures are gone
  WriteFile(folder / "MUSHROOMS.MB", memo);
  std::vector<std::string> incomplete;
  const std::string csv = Export(folder.path(), "Mushrooms", &incomplete);
  ASSERT_EQ(incomplete.size(), 1u);
  EXPECT_EQ(incomplete[0].substr(0, 58),
            "field \"Picture\": 5 values left empty (first at record 1: t");
  for (const sampleshaped::MushroomNote& m : sampleshaped::kMushrooms)
    EXPECT_NE(csv.find(m.note), std::string::npos) << m.note;

  memo[4096] = 2;  // the notes' block no longer says it is shared
  WriteFile(folder / "MUSHROOMS.MB", memo);
  Export(folder.path(), "Mushrooms", &incomplete);
  ASSERT_EQ(incomplete.size(), 2u);
  EXPECT_EQ(incomplete[0],
            "field \"Notes\": 5 values left empty (first at record 1: the memo file's block at "
            "4096 holds no small values)");
}

// A table whose header names the wrong code page is read right with --code-page; import
// writes its texts in the code page asked for and names it in the header.
TEST(ToolsExport, CodePageOverridesTheHeader) {
  TempFolder folder;
  const std::string russian = "\u041f\u0440\u0438\u0432\u0435\u0442";  // Привет
  TableData t;
  t.codePage = 437;  // wrong: the bytes are code page 866
  t.fields.push_back(MakeField("Word", FieldType::kAlpha, 20));
  LayOutFields(t);
  t.records.resize(t.recordSize);
  EncodeAlpha(t.records.data(), 20, Utf8ToCodePage(russian, 866));
  ASSERT_EQ(WriteTableFile(folder / "WORDS.DB", t), kEngineOk);

  EXPECT_NE(Export(folder.path(), "Words"), "Word\r\n" + russian + "\r\n");
  TableTextOptions cyrillic;
  cyrillic.codePage = 866;
  EXPECT_EQ(Export(folder.path(), "Words", nullptr, cyrillic), "Word\r\n" + russian + "\r\n");
  std::string text, error;
  ASSERT_TRUE(DescribeTable(folder.path(), "Words", text, error, cyrillic)) << error;
  EXPECT_NE(text.find("Code page:  437 (texts read as 866)\n"), std::string::npos) << text;
  // SCHOOL_CODE_PAGE takes a header of 437 as the report programs do; --code-page wins.
  TableTextOptions school;
  school.schoolCodePage = 866;
  EXPECT_EQ(Export(folder.path(), "Words", nullptr, school), "Word\r\n" + russian + "\r\n");
  ASSERT_TRUE(DescribeTable(folder.path(), "Words", text, error, school)) << error;
  EXPECT_NE(text.find("Code page:  437 (texts read as 866)\n"), std::string::npos) << text;
  school.codePage = 437;
  EXPECT_NE(Export(folder.path(), "Words", nullptr, school), "Word\r\n" + russian + "\r\n");

  ImportOutcome outcome;
  ImportOptions options;
  options.text = cyrillic;
  const std::string csv = "Word\n" + russian + "\n";
  ASSERT_TRUE(
      ImportTable(folder.path(), "Again", std::string_view(csv), "in.csv", options, outcome, error))
      << error;
  EXPECT_EQ(outcome.codePage, 866);
  TableData again;
  ASSERT_EQ(ReadTableFile(folder / "AGAIN.DB", again), kEngineOk);
  EXPECT_EQ(again.codePage, 866);
  EXPECT_EQ(Export(folder.path(), "Again"), "Word\r\n" + russian + "\r\n");
}

// A school table's columns are matched to its fields by name, in any order and letter case;
// a field without a column stays blank and the table keeps the layout's names and key.
TEST(ToolsImport, SchoolTableColumnsByName) {
  TempFolder folder;
  std::string error;
  ASSERT_TRUE(Import(folder.path(), "Student", "Name,TELEPHONE,student id\nAnn,555,S2\nBob,,S1\n",
                     false, error))
      << error;
  EXPECT_EQ(Export(folder.path(), "Student"),
            "Student ID,Name,Address,Address 2,Telephone,Guardian,Guardian Telephone\r\n"
            "S1,Bob,,,,,\r\nS2,Ann,,,555,,\r\n");
}

// A bytes field is written whole, zero bytes at its end included; a blank one is empty.
TEST(ToolsExport, BytesFieldInBase64) {
  TempFolder folder;
  TableData t;
  t.fields.push_back(MakeField("Raw", FieldType::kBytes, 4));
  LayOutFields(t);
  t.records = {0x01, 0x02, 0x00, 0x00, 0, 0, 0, 0};
  ASSERT_EQ(WriteTableFile(folder / "RAW.DB", t), kEngineOk);
  // (a lone empty field is quoted, so that the row is no empty line)
  EXPECT_EQ(Export(folder.path(), "Raw"), "Raw\r\nAQIAAA==\r\n\"\"\r\n");
}

}  // namespace
