// school_tables run as a program: exit codes, what goes to standard output and to standard
// error.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <utility>

#include "engine/table_file.h"
#include "output/printer_library.h"
#include "tests/support/sample_shaped_tables.h"
#include "tests/support/sample_tables.h"
#include "tests/tools/tools_test_support.h"

namespace {

// Counts newline characters, so a last line without its newline is not counted: "a\nb" gives 1. A
// message that must be exactly one finished line is checked with 1.
int Lines(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// Status 2 is expected where the command line itself is refused, and 1 where it reads well but the
// table or file it names cannot be used. A folder given with -C or --folder belongs to the first
// kind, so one that does not exist gives 2.
TEST(ToolsCommandLine, HelpAndUsageErrors) {
  TempFolder folder;
  ProgramRun run = SchoolTables(folder, "--help");
  EXPECT_EQ(run.code, 0);
  for (const char* command :
       {"demo DIR", "import TABLE FILE.csv", "export TABLE", "info TABLE", "check [TABLE...]"})
    EXPECT_NE(run.out.find(command), std::string::npos) << command;
  EXPECT_EQ(run.err, "");

  // Each row is a command line and a fragment its error text must hold. No in.csv is ever made
  // here, so the rows that name it and expect 2 also show that options are judged before the input
  // is opened. The same goes for Types, which is no table in this folder. 655351 and 20001 lie one
  // above the highest values accepted.
  const struct {
    const char* arguments;
    int code;
    const char* words;
  } failures[] = {
      {"", 2, "usage"},
      {"frobnicate", 2, "unknown command"},
      {"demo", 2, "one folder"},
      {"demo d --students many", 2, "--students"},
      {"demo d --classes 0", 2, "--classes"},
      {"demo d --colour red", 2, "unknown option"},
      {"demo d --students 655351", 2, "from 1 to 655350"},
      {"demo d --students=0", 2, "from 1 to 655350"},
      {"demo d --classes=20001", 2, "from 1 to 20000"},
      {"demo d --replace=yes", 2, "--replace takes no value"},
      {"demo d --seed", 2, "--seed needs a value"},
      {"export Types --code-page", 2, "--code-page needs a value"},
      {"export Types --code-page 65001", 2, "single-byte code page"},
      {"info Types --code-page=x", 2, "single-byte code page"},
      {"import Notes in.csv --code-page 0", 2, "single-byte code page"},
      {"printer-lib a b", 2, "at most one folder"},
      {"printer-lib no/such/dir", 1, "cannot write no/such/dir/PRINTER.LIB"},
      {"export", 2, "one table"},
      {"export Nothing", 1, "no table Nothing"},
      {"export sub/Student", 1, "without a folder"},
      {"info Nothing", 1, "no table Nothing"},
      {"import Notes missing.csv", 1, "cannot open missing.csv"},
      {"-C", 2, "-C needs a folder"},
      {"export Class --folder", 2, "--folder needs a folder"},
      {"--folder= export Class", 2, "--folder needs a folder"},
      {"-C . export Class -C .", 2, "--folder is given more than once"},
      {"-C nowhere export Class", 2, "-C nowhere: No such file or directory"},
      {"export Class --folder nowhere", 2, "--folder nowhere: No such file or directory"},
      {"--folder=nowhere export Class", 2, "--folder=nowhere: No such file or directory"},
      {"import Notes . --replace", 1, "cannot read the file: Is a directory"},
      {"import Notes in.csv --replace --update", 2, "--replace and --update do not go together"},
      {"import Notes in.csv --separator ab", 2, "--separator takes one character"},
      {"import Notes in.csv --separator '\"'", 2, "--separator takes one character"},
      {"import Notes in.csv --separator=", 2, "--separator takes one character"},
  };
  for (const auto& f : failures) {
    run = SchoolTables(folder, f.arguments);
    EXPECT_EQ(run.code, f.code) << f.arguments;
    EXPECT_NE(run.err.find(f.words), std::string::npos) << f.arguments << ": " << run.err;
    // A failure with status 1 has to be told in exactly one line. Rows with status 2 are not held
    // to this, only to the fragment.
    if (f.code == 1) {
      EXPECT_EQ(Lines(run.err), 1) << f.arguments << ": " << run.err;
    }
    // Standard output may be piped into a file as CSV, so a refusal must leave it empty and speak
    // on standard error alone.
    EXPECT_EQ(run.out, "") << f.arguments;
  }
  // Checked once after all rows: neither the help nor a refused demo, import or printer-lib may
  // leave a file or folder behind.
  EXPECT_EQ(ListFolder(folder.path()), "");
}

// Follows one folder through a demo school, an import and its export, and then three commands that
// must fail. Before each refusal the bytes of the table at stake are known, so that a partial
// write would show as well as a full one.
TEST(ToolsCommandLine, DemoImportExportAndRefusals) {
  TempFolder folder;
  ProgramRun run = SchoolTables(folder, "demo school --students 50 --classes 4 --seed 3");
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_TRUE(std::filesystem::exists(folder / "school/STUDENT.DB"));
  const std::string student = ReadFile(folder / "school/STUDENT.DB");
  // Another seed gives other student data, so if this run wrote over the table in spite of its
  // refusal, the comparison with the saved bytes would fail.
  run = SchoolTables(folder, "demo school --seed 4");
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("exists already"), std::string::npos) << run.err;
  EXPECT_EQ(ReadFile(folder / "school/STUDENT.DB"), student);

  // The text is already in the form export writes: CRLF line ends, and quotes only around the
  // field that holds a comma. That is what lets the export below be compared with this file byte
  // for byte.
  WriteFile(folder / "codes.csv",
            "Code,Present,Description\r\nA,,Absent\r\nP,Y,\"Present, on time\"\r\n");
  run = SchoolTables(folder, "import AttCodes codes.csv");
  ASSERT_EQ(run.code, 0) << run.err;
  // The table was imported as AttCodes and lies on disk as ATTCODES.DB; the lower-case name must
  // still find it.
  run = SchoolTables(folder, "export attcodes");
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, ReadFile(folder / "codes.csv"));
  EXPECT_EQ(run.err, "");
  // Kept to show that the two failing imports below leave the table as it is.
  const std::string table = ReadFile(folder / "ATTCODES.DB");

  run = SchoolTables(folder, "import AttCodes codes.csv");
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("--replace"), std::string::npos) << run.err;
  WriteFile(folder / "bad.csv", "Code,Present,Description\nA,,Absent\nP,Y\n");
  run = SchoolTables(folder, "import AttCodes bad.csv --replace");
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.err, "school_tables: bad.csv, line 3: 2 fields, where the first row names 3\n");
  // --replace permits the table to be replaced, yet a CSV that fails part of the way through must
  // cost nothing of the old one.
  EXPECT_EQ(ReadFile(folder / "ATTCODES.DB"), table);
}

// Folder and file names in another alphabet reach the program as typed, on every system.
TEST(ToolsCommandLine, NamesInAnyAlphabet) {
  TempFolder folder;
  const std::string school = "\u0448\u043a\u043e\u043b\u0430";               // школа
  const std::string csv = "\u0443\u0447\u0438\u0442\u0435\u043b\u044f.csv";  // учителя.csv
  ProgramRun run = SchoolTables(folder, "demo '" + school + "' --students 20 --classes 2");
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, "Wrote a school of 20 students and 2 classes into " + school + "\n");
  EXPECT_TRUE(std::filesystem::exists(Utf8Path(folder / school) / "TEACHER.DB"));
  run = SchoolTables(folder, "-C '" + school + "' export Teacher");
  ASSERT_EQ(run.code, 0) << run.err;
  const std::string teachers = run.out;
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // the next run reads it. Binary mode keeps the CRLF line ends as exported.
  std::ofstream(Utf8Path(folder / csv), std::ios::binary) << teachers;
  // File names on the command line are taken from the folder -C names, not from where the program
  // was started. The CSV lies beside the school folder, hence the "../".
  run = SchoolTables(folder, "-C '" + school + "' import Copy '../" + csv + "'");
  ASSERT_EQ(run.code, 0) << run.err;
  // The same folder given in the --folder= form. Copy was made from the export of Teacher, so
  // equal output shows that the names survive the way out and back in.
  run = SchoolTables(folder, "--folder='" + school + "' export Copy");
  EXPECT_EQ(run.out, teachers);
  // The single quotes keep the blank inside one word. The message must give the name back in its
  // own letters, not as escapes.
  run = SchoolTables(folder, "import Copy 'no " + csv + "'");
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.err, "school_tables: cannot open no " + csv + ": No such file or directory\n");
}

// --update says what it did in one line; a table named by its file's name is that table; the
// school's code page from the environment reaches a new table.
TEST(ToolsCommandLine, UpdateCodePageSettingAndTableFileNames) {
  TempFolder folder;
  ProgramRun run = SchoolTables(folder, "demo . --students 50 --classes 4");
  ASSERT_EQ(run.code, 0) << run.err;
  // Only two of the Student fields are named here. S000002 is one of the 50 demo students and
  // S900000 is not, so one row replaces a record and the other adds one.
  WriteFile(folder / "changes.csv", "Student ID;Name\r\nS000002;Ann Lee\r\nS900000;Bo Ng\r\n");
  run = SchoolTables(folder, "import STUDENT.DB changes.csv --update --separator ';'");
  EXPECT_EQ(run.code, 0) << run.err;
  // 1 replaced and 49 kept are the 50 records there were before; the added one makes 51.
  EXPECT_EQ(run.out, "Updated STUDENT.DB: 1 replaced, 1 added, 49 kept\n");
  EXPECT_EQ(run.err, "");
  // Every name and value is quoted, fields are separated by semicolons, and two rows at the end
  // hold nothing but the separator.
  WriteFile(folder / "sheet.csv", "\"Student ID\";\"Name\"\r\n\"S000003\";\"Cy Ng\"\r\n;\r\n;\r\n");
  // Read with the default comma, the quoted first name is followed by a character that cannot
  // stand there. The import has to fail and name the option that would read the file.
  run = SchoolTables(folder, "import Student sheet.csv --update");
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.err,
            "school_tables: sheet.csv, line 1: a quoted name is followed by \";\" where \",\" was "
            "due: the fields look separated by ;, which --separator ';' reads\n");
  // The update now meets 51 records: 1 replaced and 50 kept. The two rows of blank fields are
  // skipped and counted, not added as records with an empty key.
  run = SchoolTables(folder, "import Student sheet.csv --update --separator ';'");
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out,
            "Updated STUDENT.DB: 1 replaced, 0 added, 50 kept (2 rows of blank fields skipped)\n");
  run = SchoolTables(folder, "export student.db");
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find("\r\nS000002,Ann Lee,"), std::string::npos) << run.out;
  // The CSV named two of the seven fields, so the added record has the other five empty: five
  // commas after the name. The leading line end ties the match to the start of a row.
  EXPECT_NE(run.out.find("\r\nS900000,Bo Ng,,,,,\r\n"), std::string::npos) << run.out;
  run = SchoolTables(folder, "info Student.DB");
  EXPECT_NE(run.out.find("Records:    51\n"), std::string::npos) << run.out;
  // STUDENT.DB, student.db and Student.DB were all given as table names above. None may be taken
  // as a bare name that gets a second extension.
  EXPECT_EQ(ListFolder(folder.path()).find(".DB.DB"), std::string::npos);

  // Tab-separated with plain LF line ends. The first value is Cyrillic, which code page 437 cannot
  // hold, so the import without a setting must fail rather than store a substitute.
  WriteFile(folder / "words.csv", "Word\tMeaning\n\u043c\u0438\u0440\tpeace\n");  // мир
  run = SchoolTables(folder, "import Words words.csv --separator tab");
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.err,
            "school_tables: words.csv, line 2: field \"Word\": \"\u043c\" (U+043C) is not in "
            "code page 437, the school's (--code-page N writes another)\n");
  // The third argument sets the variable for this run alone; the info and export that follow run
  // without it.
  run = SchoolTables(folder, "import Words words.csv --separator tab", "SCHOOL_CODE_PAGE=866");
  EXPECT_EQ(run.code, 0) << run.err;
  // With no setting given, 866 can only come from the table itself, where the import recorded it.
  run = SchoolTables(folder, "info Words");
  EXPECT_NE(run.out.find("Code page:  866\n"), std::string::npos) << run.out;
  // The bytes are decoded by the code page of the table and written as UTF-8. Comma and CRLF come
  // back although the import read tabs and LF: the form of the input is not remembered.
  run = SchoolTables(folder, "export Words");
  EXPECT_EQ(run.out, "Word,Meaning\r\n\u043c\u0438\u0440,peace\r\n");
  // Words states its own code page, but an unsupported setting is still refused before anything is
  // written.
  run = SchoolTables(folder, "export Words", "SCHOOL_CODE_PAGE=1252");
  EXPECT_EQ(run.code, 2);
  EXPECT_EQ(run.err,
            "school_tables: SCHOOL_CODE_PAGE=1252 is not a code page this program supports (437, "
            "850, 852, 855, 857, 858, 860, 861, 863, 865, 866)\n");
  EXPECT_EQ(run.out, "");
}

// A write that meets the file size limit fails with its message, the table as it was and no
// file left beside it; it does not end the program with a signal.
TEST(ToolsCommandLine, AFileSizeLimitIsAFailedWrite) {
#if defined(_WIN32)
  GTEST_SKIP() << "a Windows process has no file size limit (the shell's ulimit -f)";
#else
  TempFolder folder;
  // The table must outgrow the limit set below. A Student record takes 9 + 30 + 5 * 31 = 194
  // bytes, so 400 of them need 77,600, while 40 blocks are 20,480 or 40,960 bytes, depending on
  // whether the shell counts blocks of 512 or 1,024.
  ASSERT_EQ(SchoolTables(folder, "demo . --students 400").code, 0);
  WriteFile(folder / "students.csv", SchoolTables(folder, "export Student").out);
  const std::string before = ReadFile(folder / "STUDENT.DB");
  // Taken after students.csv is written, so that this list is exactly what the failed import must
  // leave.
  const std::string files = ListFolder(folder.path());
  // The limit is set inside the shell that starts the program, so it ends with that shell and does
  // not bind this test process or its later runs. Since the arguments go to the shell unquoted,
  // they may hold a redirection.
  auto limited = [&](const std::string& arguments) {
    const std::string command = "cd '" + folder.path() + "' && ulimit -f 40 && '" +
                                SR_SCHOOL_TABLES_PROGRAM "' " + arguments + " 2>.err";
    const int status = std::system(command.c_str());
    const std::string err = ReadFile(folder / ".err");
    // Removed at once, or the folder would no longer match the list of files taken before the run.
    std::filesystem::remove(folder / ".err");
    // An end by a signal is turned into -1, which cannot pass for the status 1 of a failure the
    // program reports itself.
    return std::make_pair(WIFEXITED(status) ? WEXITSTATUS(status) : -1, err);
  };
  auto [code, err] = limited("import Student students.csv --replace");
  EXPECT_EQ(code, 1);
  EXPECT_EQ(err, "school_tables: cannot write ./STUDENT.DB: Cannot write the table file\n");
  EXPECT_EQ(ReadFile(folder / "STUDENT.DB"), before);
  // A temporary file left from the broken write would show here as an extra name.
  EXPECT_EQ(ListFolder(folder.path()), files);
  // Here the limit meets standard output instead of a table: the shell opens again.csv and the
  // export runs into the limit while writing its CSV there. tie assigns to the two names bound
  // above.
  std::tie(code, err) = limited("export Student > again.csv");
  EXPECT_EQ(code, 1);
  EXPECT_EQ(err, "school_tables: cannot write the output: File too large\n");
#endif
}

// Run in an empty folder, where a word wrongly taken as an argument would show: "demo --help" must
// not create a folder of that name.
TEST(ToolsCommandLine, VersionAndHelpAfterACommand) {
  TempFolder folder;
  ProgramRun run = SchoolTables(folder, "--version");
  EXPECT_EQ(run.code, 0);
  // The version macro is joined to the text at compile time, so it has to expand to a string
  // literal.
  EXPECT_EQ(run.out, "school_tables " SR_PROJECT_VERSION "\n");
  // --help after a command is the help, never a folder or table of that name.
  for (const char* arguments : {"printer-lib --help", "export --help", "demo --help"}) {
    run = SchoolTables(folder, arguments);
    EXPECT_EQ(run.code, 0) << arguments;
    EXPECT_NE(run.out.find("usage: school_tables"), std::string::npos) << arguments;
    EXPECT_NE(run.out.find("base64"), std::string::npos) << arguments;
  }
  EXPECT_EQ(ListFolder(folder.path()), "");
}

// printer-lib writes the library, keeps one already there (in any letter case) unless told
// to replace it, and says everything as school_tables.
TEST(ToolsCommandLine, PrinterLibKeepsAnExistingLibrary) {
  TempFolder folder;
  std::filesystem::create_directory(folder / "school");
  ProgramRun run = SchoolTables(folder, "printer-lib school");
  ASSERT_EQ(run.code, 0) << run.err;
  const std::string library = ReadFile(folder / "school/PRINTER.LIB");
  // Makes sure that the bytes saved above are a library that opens, since the rest of the test
  // compares against them.
  EXPECT_EQ(PrinterLibrary::Open(folder / "school/PRINTER.LIB", LibraryOpenMode::kOpenExisting,
                                 4096, "PRNLIB")
                ->Status(),
            kLibOk);

  // Plain text that is no library at all: an existing file is kept for its name, whatever it
  // holds.
  WriteFile(folder / "school/PRINTER.LIB", "the school's own");
  run = SchoolTables(folder, "printer-lib school");
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.err, "school_tables: school/PRINTER.LIB exists already; --replace replaces it\n");
  EXPECT_EQ(ReadFile(folder / "school/PRINTER.LIB"), "the school's own");

  // On a file system that tells letter cases apart, printer.lib and PRINTER.LIB are two files. The
  // program must still see the one there, name it as it is spelled on disk and not write a second
  // beside it.
  RenameInOtherLetterCase(folder / "school/PRINTER.LIB", folder / "school/printer.lib");
  run = SchoolTables(folder, "printer-lib school");
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("school/printer.lib exists already"), std::string::npos) << run.err;
  run = SchoolTables(folder, "printer-lib school --replace");
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(ReadFile(folder / "school/printer.lib"), library);
  // One name followed by the blank that ListFolder puts after each: the replacement went into the
  // file there and kept its lower-case name.
  EXPECT_EQ(ListFolder(folder / "school"), "printer.lib ");

  // Without a folder the library goes into the current one, with the same bytes as before.
  run = SchoolTables(folder, "printer-lib");
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(ReadFile(folder / "PRINTER.LIB"), library);
}

// The limits --help states hold: the largest demo school is written.
TEST(ToolsCommandLine, LargestDemoSchoolFits) {
  TempFolder folder;
  // Both options stand at their highest accepted value at once, each in one of the two spellings,
  // with "=" and with a blank. One more of either is refused as a usage error in the first test.
  ProgramRun run = SchoolTables(folder, "demo big --students=655350 --classes 20000");
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, "Wrote a school of 655350 students and 20000 classes into big\n");
}

// check: one line for each table found sound and for each problem, naming the table file and
// the place; exit status 0 for sound tables, 1 when one is damaged, 2 for a usage error.
TEST(ToolsCommandLine, CheckNamesEveryProblemOfTheFolderTables) {
  TempFolder folder;
  TableData keyed;
  // A record takes 200 + 2 = 202 bytes. A block of 2048 bytes gives up 6 to its own header and so
  // holds 10 records, which spreads the 25 over three blocks as 10, 10 and 5.
  keyed.fields = {MakeField("Key", FieldType::kAlpha, 200), MakeField("N", FieldType::kShort, 2)};
  keyed.keyFieldCount = 1;
  // Has to come before the records are sized, as it settles recordSize from the fields.
  LayOutFields(keyed);
  keyed.records.assign(25 * keyed.recordSize, 0);
  // Keys run from K100 to K124. All have three digits, so their order as text is their order as
  // numbers, which a keyed table needs.
  for (std::size_t i = 0; i < 25; ++i)
    EncodeAlpha(keyed.Record(i), 200, "K" + std::to_string(100 + i));  // 10 to a block
  ASSERT_EQ(WriteTableFile(folder / "KEYED.DB", keyed), kEngineOk);
  // The copy brings the laid-out fields along; only the records and the key are taken away.
  TableData empty = keyed;
  empty.records.clear();
  empty.keyFieldCount = 0;
  ASSERT_EQ(WriteTableFile(folder / "Empty.db", empty), kEngineOk);
  const std::string soundEmpty = "Empty.db: no damage found (0 records in 0 blocks)\n";
  ProgramRun run = SchoolTables(folder, "check");
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, soundEmpty + "KEYED.DB: no damage found (25 records in 3 blocks)\n");
  EXPECT_EQ(run.err, "");

  // Block 2 says it holds a record fewer, and block 3 links back to block 1.
  std::string bytes = ReadFile(folder / "KEYED.DB");
  // The table header fills the first 2048 bytes, so block 2 starts at 4096. Bytes 4 and 5 of a
  // block give the offset of its last record, low byte first: for 9 records that is 8 * 202 =
  // 1616, or 0x0650, stored as 50 06.
  bytes[2048 + 2048 + 4] = static_cast<char>(8 * 202 & 0xFF);  // the last of 9 records
  bytes[2048 + 2048 + 5] = static_cast<char>(8 * 202 >> 8);
  // Block 3 starts at 6144, and byte 2 is the low byte of its previous link, which should name
  // block 2.
  bytes[2048 + 2 * 2048 + 2] = 1;
  WriteFile(folder / "KEYED.DB", bytes);
  // Both problems must be told in one run, the first not hiding the second. The blocks now hold 10
  // + 9 + 5 = 24 records, while the header still counts 25.
  const std::string damaged =
      "KEYED.DB: block 3: its previous link names block 1, but block 2 comes before it in the "
      "chain\n"
      "KEYED.DB: header: Damaged table: record count does not match blocks (it counts 25, the "
      "blocks hold 24)\n";
  // Named tables are reported in the order of the words, so "KEYED.DB empty" puts the damaged one
  // first, unlike the plain check. The status stays 1 although the last table is sound. A name
  // that is no table gives 2 here, where export and info give 1.
  const struct {
    const char* arguments;
    int code;
    std::string out, err;
  } runs[] = {
      {"check", 1, soundEmpty + damaged, ""},
      {"check keyed", 1, damaged, ""},
      {"check KEYED.DB empty", 1, damaged + soundEmpty, ""},
      {"check Empty", 0, soundEmpty, ""},
      {"check Nothing", 2, "", "school_tables: no table Nothing in .\n"},
      {"check sub/Keyed", 2, "",
       "school_tables: \"sub/Keyed\" is not a table name: tables are named without a folder\n"},
      {"check --quick", 2, "", "school_tables: unknown option --quick\n"},
  };
  for (const auto& r : runs) {
    run = SchoolTables(folder, r.arguments);
    EXPECT_EQ(run.code, r.code) << r.arguments;
    EXPECT_EQ(run.out, r.out) << r.arguments;
    EXPECT_EQ(run.err, r.err) << r.arguments;
  }
  // A folder without tables is status 2, so that a check started in the wrong place is not taken
  // for a sound result.
  TempFolder none;
  run = SchoolTables(none, "check");
  EXPECT_EQ(run.code, 2);
  EXPECT_EQ(run.err, "school_tables: no tables (NAME.DB) in .\n");

  // A demo school is sound throughout: a line for each of its eight tables.
  run = SchoolTables(none, "demo school --students 300 --classes 20");
  ASSERT_EQ(run.code, 0) << run.err;
  TempFolder school;
  // check looks at the current folder, so the school is copied out of its subfolder. The printer
  // library written beside the tables comes along and must not be counted as one.
  for (const auto& e : std::filesystem::directory_iterator(none / "school"))
    std::filesystem::copy_file(e.path(), school / e.path().filename().string());
  run = SchoolTables(school, "check");
  EXPECT_EQ(run.code, 0) << run.out;
  EXPECT_EQ(Lines(run.out), 8) << run.out;
  // A sound line holds one opening parenthesis, before its record count. Eight of them on eight
  // lines, with status 0, means that each table gave one such line.
  EXPECT_EQ(static_cast<int>(std::count(run.out.begin(), run.out.end(), '(')), 8) << run.out;
  EXPECT_EQ(run.out.find("no damage found (0 records"), std::string::npos) << run.out;
}

// check quotes names as every message does: a control byte in a word of the command line or
// in the name of a table file is written as its escape, so that it cannot forge a line or send
// the terminal a command.
TEST(ToolsCommandLine, CheckEscapesTheNamesItQuotes) {
#if defined(_WIN32)
  GTEST_SKIP() << "Windows file names hold no control bytes, and the words are made by sh's printf";
#endif
  TempFolder folder;
  TableData table;
  table.fields = {MakeField("Key", FieldType::kAlpha, 10)};
  table.keyFieldCount = 1;
  LayOutFields(table);
  table.records.assign(table.recordSize, 0);
  EncodeAlpha(table.Record(0), 10, "K1");
  ASSERT_EQ(WriteTableFile(folder / "A\x1B[2J.DB", table), kEngineOk);
  // The substitution stands in double quotes, so each name reaches the program as a single word
  // with its control bytes intact. In the expected text a carriage return becomes \r and the
  // others \x with two upper-case hex digits. The "--" before a format that begins with dashes
  // keeps printf from reading it as an option.
  const struct {
    const char* arguments;  // for sh, where printf makes the control bytes
    int code;
    std::string out, err;
  } runs[] = {
      {"check", 0, "A\\x1B[2J.DB: no damage found (1 record in 1 block)\n", ""},
      {"check \"$(printf 'A\\033[2J')\"", 0,
       "A\\x1B[2J.DB: no damage found (1 record in 1 block)\n", ""},
      {"check \"$(printf 'No\\033]0;x\\007ne')\"", 2, "",
       "school_tables: no table No\\x1B]0;x\\x07ne in .\n"},
      {"check \"$(printf 'a/b\\rForged')\"", 2, "",
       "school_tables: \"a/b\\rForged\" is not a table name: tables are named without a folder\n"},
      {"check \"$(printf -- '--x\\033[31m')\"", 2, "",
       "school_tables: unknown option --x\\x1B[31m\n"},
  };
  for (const auto& r : runs) {
    const ProgramRun run = SchoolTables(folder, r.arguments);
    EXPECT_EQ(run.code, r.code) << r.arguments;
    EXPECT_EQ(run.out, r.out) << r.arguments;
    EXPECT_EQ(run.err, r.err) << r.arguments;
  }
  // Damaged, the table is named escaped on each line of its problems.
  std::string bytes = ReadFile(folder / "A\x1B[2J.DB");
  bytes[2048 + 4] = 9;  // block 1 says it holds more records than there are
  WriteFile(folder / "A\x1B[2J.DB", bytes);
  const ProgramRun run = SchoolTables(folder, "check");
  EXPECT_EQ(run.code, 1);
  // Without output the loop below would have nothing to compare and would pass.
  EXPECT_NE(run.out, "");
  const std::string named = "A\\x1B[2J.DB: ";
  // Steps from one line start to the next. It relies on the output ending with a newline, which
  // brings the position to the end of the text.
  for (std::size_t at = 0; at < run.out.size(); at = run.out.find('\n', at) + 1)
    EXPECT_EQ(run.out.compare(at, named.size(), named), 0) << run.out;
  EXPECT_EQ(run.out.find('\x1B'), std::string::npos) << run.out;
}

TEST(ToolsCommandLine, CheckTheSampleTables) {
  SR_REQUIRE_SAMPLE_TABLES("COUNTRY.DB", "EMPTY.DB", "MUSHROOMS.DB", "MUSHROOMS.MB", "TYPES.DB");
  TempFolder folder;
  // TYPES.MB is not among the files copied. Its table is the one that must be found at fault,
  // because a record refers to a value in that file.
  for (const char* name : {"COUNTRY.DB", "EMPTY.DB", "MUSHROOMS.DB", "MUSHROOMS.MB", "TYPES.DB"})
    std::filesystem::copy_file(sampletables::Path(name), folder / name);
  const ProgramRun run = SchoolTables(folder, "check");
  EXPECT_EQ(run.code, 1);
  // Status 1 comes from the last table alone; the others are still reported as sound. The texts
  // also cover the singular forms, "1 block" and "1 value refers".
  EXPECT_EQ(run.out,
            "COUNTRY.DB: no damage found (18 records in 1 block)\n"
            "EMPTY.DB: no damage found (0 records in 0 blocks)\n"
            "MUSHROOMS.DB: no damage found (5 records in 1 block, with MUSHROOMS.MB)\n"
            "TYPES.DB: TYPES.MB: missing, and 1 value refers to it (the first: record 3 (block "
            "1), field \"Memo\")\n");
  EXPECT_EQ(run.err, "");
}

// A value export cannot carry is named on standard error and the exit status is 3; the
// rest of the CSV is still written.
TEST(ToolsCommandLine, IncompleteExportIsTold) {
  TempFolder folder;
  // Only the table is written. Its two memo fields point into a file that is not there yet.
  ASSERT_EQ(WriteTableFile(folder / "MUSHROOMS.DB", sampleshaped::MushroomsTable()), kEngineOk);
  ProgramRun run = SchoolTables(folder, "export Mushrooms");
  EXPECT_EQ(run.code, 3);
  // The header and five records: rows whose memo values could not be read are still written.
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 6) << run.out;
  // One message for each field, with a count and the first place, not one for each of the ten
  // values.
  EXPECT_EQ(run.err,
            "school_tables: incomplete export: field \"Notes\": 5 values left empty (first at "
            "record 1: the memo file ./MUSHROOMS.MB is missing)\n"
            "school_tables: incomplete export: field \"Picture\": 5 values left empty (first at "
            "record 1: the memo file ./MUSHROOMS.MB is missing)\n");

  const std::vector<std::uint8_t> memo = sampleshaped::MushroomsMemoFile();
  // The name is in lower case while the table is MUSHROOMS.DB; the memo file must be found all the
  // same, and then the export is complete.
  WriteFile(folder / "mushrooms.mb", std::string(memo.begin(), memo.end()));
  run = SchoolTables(folder, "export Mushrooms");
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.err, "");
}

// The PDF filter reads a report in the school's code page that SCHOOL_CODE_PAGE names, as the
// report programs give it to their print commands, unless --code-page names one; a value the
// programs would refuse is refused here too.
TEST(ToolsCommandLine, PdfTakesItsCodePageFromTheSchoolsSetting) {
#if defined(SR_WITHOUT_PDF)
  GTEST_SKIP() << "this build makes no PDFs (SR_WITH_PDF is off)";
#else
  TempFolder folder;
  WriteFile(folder / "report.out", "\x8c\xa8\xe0 \xac\xa8\xe0\r\n");  // two words in code page 866
  ::setenv("SOURCE_DATE_EPOCH", "1700000000", 1);  // the same report gives the same bytes
  ::unsetenv("SCHOOL_CODE_PAGE");
  // Both are drawn with --code-page given, and serve below as the standard for what each setting
  // must produce.
  std::map<std::string, std::string> drawn;  // the PDF of the report read in each code page
  for (const char* codePage : {"437", "866"}) {
    const ProgramRun run = SchoolTables(
        folder, std::string("pdf report.out --output out.pdf --code-page ") + codePage);
    ASSERT_EQ(run.code, 0) << run.err;
    drawn[codePage] = ReadFile(folder / "out.pdf");
  }
  // If the two PDFs were equal, the comparisons below could not tell which code page was used.
  ASSERT_NE(drawn["437"], drawn["866"]);
  // An empty setting counts as none and gives 437. --code-page wins over the setting, even over
  // 999, which is refused only when it would be used.
  const struct {
    const char* setting;  // nullptr: not set
    const char* options;
    int code;
    const char* drawnIn;  // the code page the PDF is the one of
    const char* error;
  } cases[] = {
      {nullptr, "", 0, "437", ""},
      {"866", "", 0, "866", ""},
      {"", "", 0, "437", ""},
      {"850", "--code-page 866", 0, "866", ""},
      {"999", "--code-page=866", 0, "866", ""},
      {"999", "", 2, nullptr,
       "school_tables: SCHOOL_CODE_PAGE=999 is not a code page this program supports (437, 850, "
       "852, 855, 857, 858, 860, 861, 863, 865, 866); --code-page N names the report's code "
       "page\n"},
      {"1251", "", 2, nullptr,
       "school_tables: SCHOOL_CODE_PAGE=1251 is not a code page this program supports (437, 850, "
       "852, 855, 857, 858, 860, 861, 863, 865, 866); --code-page N names the report's code "
       "page\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.setting ? c.setting : "(unset)") + " " + c.options);
    // Otherwise the PDF of the case before could pass for the result of this one, and a refusal
    // could not be seen to write nothing.
    std::filesystem::remove(folder / "out.pdf");
    // The quotes let an empty setting reach the program as a variable that is set but empty; no
    // third argument text at all stands for the unset case.
    const ProgramRun run =
        SchoolTables(folder, std::string("pdf report.out --output out.pdf ") + c.options,
                     c.setting ? std::string("SCHOOL_CODE_PAGE='") + c.setting + "'" : "");
    EXPECT_EQ(run.code, c.code);
    EXPECT_EQ(run.err, c.error);
    if (c.drawnIn) {
      // A plain truth check keeps the bytes of the PDFs out of the failure message.
      EXPECT_TRUE(ReadFile(folder / "out.pdf") == drawn[c.drawnIn]);
    } else {
      EXPECT_FALSE(std::filesystem::exists(folder / "out.pdf"));
    }
  }
  ::unsetenv("SCHOOL_CODE_PAGE");
  ::unsetenv("SOURCE_DATE_EPOCH");
#endif
}

}  // namespace
