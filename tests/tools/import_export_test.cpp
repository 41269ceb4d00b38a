#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/table_file.h"
#include "tests/tools/tools_test_support.h"
#include "tools/demo_school.h"
#include "tools/school_tables_commands.h"

namespace {

const std::string kSamples = SR_SAMPLE_TABLES;

std::string Export(const std::string& dir, const std::string& table) {
  std::string csv, error;
  EXPECT_TRUE(ExportTable(dir, table, csv, error)) << table << ": " << error;
  return csv;
}

bool Import(const std::string& dir, const std::string& table, const std::string& csv, bool replace,
            std::string& error) {
  ImportOutcome outcome;
  return ImportTable(dir, table, csv, "in.csv", replace, outcome, error);
}

TEST(ToolsExport, CountryTableAsCsv) {
  const std::string csv = Export(kSamples, "Country");
  const std::string head =
      "Name,Capital,Continent,Area,Population\r\n"
      "Argentina,Buenos Aires,South America,2777815,32300003\r\n"
      "Bolivia,La Paz,South America,1098575,7300000\r\n";
  EXPECT_EQ(csv.substr(0, head.size()), head);
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 19);  // names and 18 records
}

// Every type the system reads, blanks empty, the unread types left empty, the texts of code
// page 1252 in UTF-8.
TEST(ToolsExport, TypesTableAsCsv) {
  EXPECT_EQ(Export(kSamples, "types"),
            "Alpha,Numerisch,W\u00e4hrung,Integer kurz,Integer lang,BCD,Datum,Zeit,Datum/Zeit,"
            "Memo,Logisch,Z\u00e4hler,Bin\u00e4r,Bytes\r\n"
            "AAA Irgendein Text,40,40,40,40,,1970-01-01,00:00:00,1970-01-01 11:00:00,,,1,,\r\n"
            "Erste Zeile,23,,,,,,,,,false,3,,\r\n"
            "F\u00fcnfter Datensatz,1.34,13.002,,,,-0001-12-31,01:10:12,"
            "-0001-12-31 01:00:00,,,5,,\r\n"
            "Null-Werte,0,0,0,0,,,,,,,4,,\r\n"
            "Zweite Zeile,-40,-40,-40,-40,,1999-09-09,11:11:11,2003-06-10 11:11:11,,true,2,,\r\n");
}

TEST(ToolsExport, EmptyTableGivesItsFieldNames) {
  EXPECT_EQ(Export(kSamples, "Empty"),
            "ID,ScientificName,CommonName,Order,Genus,Notes,Picture\r\n");
}

TEST(ToolsInfo, DescribesFormatCodePageKeysAndFields) {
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

TEST(ToolsExport, MissingTableAndBadNames) {
  std::string csv, error;
  for (const char* name : {"Nothing", "../tables/COUNTRY", "", "a/b", ".."}) {
    EXPECT_FALSE(ExportTable(kSamples, name, csv, error)) << name;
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
    const std::string file = std::string(table) + ".DB";
    std::string upper;
    for (char c : file) upper.push_back(static_cast<char>(std::toupper(c)));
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
      "\u20ac uro,\u0416,\r\n";
  ImportOutcome outcome;
  ASSERT_TRUE(ImportTable(folder.path(), "Notes", csv, "in.csv", false, outcome, error)) << error;
  EXPECT_EQ(outcome.records, 3u);
  EXPECT_EQ(outcome.replaced, 2u);  // the euro sign and the Cyrillic letter
  TableData t;
  ASSERT_EQ(ReadTableFile(folder / "NOTES.DB", t), kEngineOk);
  ASSERT_EQ(t.fields.size(), 3u);
  EXPECT_EQ(t.fields[0].sizeByte, 5);   // "\u00c4rger" and "? uro"
  EXPECT_EQ(t.fields[1].sizeByte, 24);  // with, comma and "quotes"
  EXPECT_EQ(t.fields[2].sizeByte, 1);
  EXPECT_EQ(t.keyFieldCount, 0);
  EXPECT_EQ(t.codePage, 437);
  // Kept in file order (unkeyed); ä, é and Ä are in code page 437, the rest became '?'.
  EXPECT_EQ(Export(folder.path(), "notes"),
            "Word,Note,Empty\r\n"
            "caf\u00e9,\"with, comma and \"\"quotes\"\"\",\r\n"
            "\u00c4rger,two lines,\r\n"
            "? uro,?,\r\n");
}

TEST(ToolsImport, SchoolTablesGetTheirLayoutInKeyOrder) {
  TempFolder folder;
  std::string error;
  ASSERT_TRUE(Import(folder.path(), "lgrades",
                     "Value,Grade,Description\n4,A,Excellent\n-1,I,Incomplete\n 0 ,F,Failing\n"
                     ",X,No value\n",
                     false, error))
      << error;
  TableData t;
  ASSERT_EQ(ReadTableFile(folder / "LGRADES.DB", t), kEngineOk);
  EXPECT_EQ(t.keyFieldCount, 1);
  EXPECT_EQ(FieldTypeLetter(t.fields[0].type), 'S');
  EXPECT_EQ(t.fields[1].sizeByte, 3);
  EXPECT_EQ(t.fields[2].sizeByte, 30);
  // Key order on the stored bytes: a blank first, then -1, 0, 4.
  EXPECT_EQ(Export(folder.path(), "LGrades"),
            "Value,Grade,Description\r\n,X,No value\r\n-1,I,Incomplete\r\n0,F,Failing\r\n"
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
      {"Notes", "a,b\n1,2\n\"x\ny\",2,3\n", 3, "3 fields,"},
      {"Notes", "a,b\n1,2\n\"x\"y,2\n", 3, "closing quote"},
      {"Notes", "a,,c\n1,2,3\n", 1, "no name"},
      {"Notes", "a,A\n1,2\n", 1, "name of field 1"},
      {"Notes", "a\n" + tooLong + "\n", 2, "255"},
      {"Student", "ID,Name\nS1,Ann\n", 1, "Student table has 7"},
      {"Student", "a,b,c,d,e,f,g\n" + longId + ",Ann,,,,,\n", 2, "more than the 9"},
      {"LGrades", "v,g,d\n1,A,x\n2x,B,y\n", 3, "not a whole number"},
      {"LGrades", "v,g,d\n40000,A,x\n", 2, "not a whole number"},
      {"LGrades", "v,g,d\n-32768,A,x\n", 2, "not a whole number"},
      {"LGrades", "v,g,d\n1,A,x\n2,B,y\n1,C,z\n", 4, "same key as line 2"},
      {"Grades", "c,s\nC1,S1\nC1,S2\n\"C1\",S1\n", 4, "same key as line 2"},
      {"AttCodes", "c,p,d\nA,YY,Absent\n", 2, "more than the 1"},
      // Control characters in a value would split report lines or reach the printer.
      {"Notes", "a,b\n1,2\n3,\"two\r\nlines\"\n", 3,
       "field \"b\" holds a control character (code 13)"},
      {"Notes", "a,b\n1,\"x\ny\"\n", 2, "field \"b\" holds a control character (code 10)"},
      {"Notes", "a,b\n1,2\n3,4\nx\f,5\n", 4, "field \"a\" holds a control character (code 12)"},
      {"Student", "a,b,c,d,e,f,g\nS1,Ann\x1B[2J,,,,,\n", 2, "(code 27)"},
      {"Notes", "a\ntab\there\n", 2, "(code 9)"},
      {"Notes", "a\nnul\x7F\n", 2, "(code 127)"},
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

TEST(ToolsImport, ExistingTableChangesOnlyWithReplace) {
  TempFolder folder;
  std::string error;
  ASSERT_TRUE(Import(folder.path(), "AttCodes", "c,p,d\nA,,Absent\n", false, error)) << error;
  const std::string before = ReadFile(folder / "ATTCODES.DB");

  EXPECT_FALSE(Import(folder.path(), "attcodes", "c,p,d\nP,Y,Present\n", false, error));
  EXPECT_NE(error.find("--replace"), std::string::npos) << error;
  EXPECT_FALSE(Import(folder.path(), "AttCodes", "c,p,d\nP,YES,Present\n", true, error));
  EXPECT_FALSE(Import(folder.path(), "AttCodes", "", true, error));
  EXPECT_EQ(ReadFile(folder / "ATTCODES.DB"), before);
  EXPECT_EQ(ListFolder(folder.path()), "ATTCODES.DB ");

  ASSERT_TRUE(Import(folder.path(), "AttCodes", "c,p,d\nP,Y,Present\n", true, error)) << error;
  EXPECT_EQ(Export(folder.path(), "AttCodes"), "c,p,d\r\nP,Y,Present\r\n");
  EXPECT_EQ(ListFolder(folder.path()), "ATTCODES.DB ");
}

TEST(ToolsImport, ReplacesATableUnderItsOwnLetterCase) {
  TempFolder folder;
  std::string error;
  ASSERT_TRUE(Import(folder.path(), "Notes", "a\nold\n", false, error)) << error;
  std::filesystem::rename(folder / "NOTES.DB", folder / "notes.db");
  ASSERT_TRUE(Import(folder.path(), "NOTES", "a\nnew\n", true, error)) << error;
  EXPECT_EQ(ListFolder(folder.path()), "notes.db ");
  EXPECT_EQ(Export(folder.path(), "Notes"), "a\r\nnew\r\n");
}

}  // namespace
