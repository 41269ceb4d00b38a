// school_tables printer-settings run as a program: the stored settings shown as the dialog
// fills them, the Printer table written as the dialog's save writes it, and every refusal
// leaving the table as it was.
#include <gtest/gtest.h>

#include <string>

#include "core/message_sink.h"
#include "core/start_up.h"
#include "output/printer_settings.h"
#include "tests/tools/tools_test_support.h"
#include "tools/printer_lib_writer.h"

namespace {

const std::string kPrinterHeader =
    "PType,PPort,PCodes,PCode01,PCode02,PCode03,PCode04,PCode05,PCode06,PCode07,PCode08,PCode09,"
    "PCode10\r\n";

// The stored record as the export gives it, without the heading.
std::string StoredRecord(const TempFolder& folder) {
  const ProgramRun run = SchoolTables(folder, "-C school export Printer");
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out.rfind(kPrinterHeader, 0), 0u) << run.out;
  return run.out.substr(std::min(run.out.size(), kPrinterHeader.size()));
}

void StoreRecord(const TempFolder& folder, const std::string& record) {
  WriteFile(folder / "printer.csv", kPrinterHeader + record + "\r\n");
  ASSERT_EQ(SchoolTables(folder, "-C school import Printer ../printer.csv --replace").code, 0);
}

std::string Shown(const char* table, const char* family, const char* port, const char* use,
                  const char* codes) {
  return std::string("Printer table:  ") + table + "\nPrinter:        " + family +
         "\nPort:           " + port + "\nUse codes:      " + use + "\nControl codes:  " + codes +
         "\n";
}

// Without options: what the dialog would show, values out of range as the defaults it
// falls back to, a "PCodes" other than 1 as codes not used.
TEST(ToolsPrinterSettings, ShowsTheSettingsAsTheDialogFillsThem) {
  TempFolder folder;
  ASSERT_EQ(SchoolTables(folder, "demo school --students 10 --classes 1").code, 0);
  ProgramRun run = SchoolTables(folder, "-C school printer-settings");
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out,
            Shown("none (the defaults)", "1 Generic Epsons (EPSON)", "LPT1", "no", "none"));
  EXPECT_FALSE(std::filesystem::exists(folder / "school/PRINTER.DB"));

  const struct {
    const char* record;
    std::string shown;
  } cases[] = {
      {"3,2,1,1B,40,,,,,,,,", Shown("PRINTER.DB", "3 Epson FX (FX)", "LPT2", "yes", "1B,40")},
      {"18,3,0,,0d,,,,,,,,a", Shown("PRINTER.DB", "18 DataProducts (DATAP)", "LPT3", "no", "0d,a")},
      {"19,0,2,1B,,,,,,,,,", Shown("PRINTER.DB", "1 Generic Epsons (EPSON)", "LPT1", "no", "1B")},
      {"-1,4,1,,,,,,,,,,", Shown("PRINTER.DB", "1 Generic Epsons (EPSON)", "LPT1", "yes", "none")},
  };
  for (const auto& c : cases) {
    StoreRecord(folder, c.record);
    run = SchoolTables(folder, "-C school printer-settings");
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, c.shown) << c.record;
    EXPECT_EQ(StoredRecord(folder), std::string(c.record) + "\r\n") << "showing changed it";
  }
}

// Each run changes what its options name and keeps the rest, as the dialog would with the
// same choices; the table holds one record afterwards.
TEST(ToolsPrinterSettings, SavesAsTheDialogDoes) {
  TempFolder folder;
  ASSERT_EQ(SchoolTables(folder, "demo school --students 10 --classes 1").code, 0);
  const struct {
    const char* options;
    const char* record;
  } steps[] = {
      {"--port 2", "1,2,0,,,,,,,,,,"},
      {"--family 'Epson FX' --codes 1B,40", "3,2,1,1B,40,,,,,,,,"},
      {"--no-codes", "3,2,0,1B,40,,,,,,,,"},
      {"--family lj2 --port=LPT3", "7,3,0,1B,40,,,,,,,,"},
      {"--codes 0,1,2,3,4,5,6,7,8,ff", "7,3,1,0,1,2,3,4,5,6,7,8,ff"},
      {"--codes=e --family 18", "18,3,1,e,,,,,,,,,"},
      {"--family DATAP --port 1", "18,1,1,e,,,,,,,,,"},
      {"--family 'hp laserjet ii'", "7,1,1,e,,,,,,,,,"},
      {"--family dataproducts", "18,1,1,e,,,,,,,,,"},
      {"--family=lj+", "6,1,1,e,,,,,,,,,"},
  };
  for (const auto& step : steps) {
    const ProgramRun run =
        SchoolTables(folder, std::string("-C school printer-settings ") + step.options);
    EXPECT_EQ(run.code, 0) << step.options << ": " << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out.rfind("Saved the printer settings:\nPrinter table:  PRINTER.DB\n", 0), 0u)
        << run.out;
    EXPECT_EQ(StoredRecord(folder), std::string(step.record) + "\r\n") << step.options;
  }
}

// --families: the dialog's list, with the number and entry --family takes for each; no
// folder, table or library is needed for it.
TEST(ToolsPrinterSettings, ListsTheFamilies) {
  TempFolder folder;
  const ProgramRun run = SchoolTables(folder, "printer-settings --families");
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            " 1  EPSON    Generic Epsons\n"
            " 2  MX       Epson MX\n"
            " 3  FX       Epson FX\n"
            " 4  LQ       Epson LQ\n"
            " 5  LJ       Generic LaserJets\n"
            " 6  LJ+      HP LaserJet Plus\n"
            " 7  LJ2      HP LaserJet II\n"
            " 8  DJ       HP DeskJet\n"
            " 9  DIABLO   Diablo daisywheels\n"
            "10  PROPR2   IBM ProPrinter II\n"
            "11  KXP      Panasonic KXP-1093\n"
            "12  TOSHIBA  Toshiba P321SL/P341SL\n"
            "13  STAR     Star Micronics\n"
            "14  NEC3510  NEC 3510/3530\n"
            "15  NEC8800  NEC 7710/7730/8810/8830\n"
            "16  CITOH    C. Itoh 8510\n"
            "17  FACIT    Facit 4512\n"
            "18  DATAP    DataProducts\n");
  EXPECT_TRUE(std::filesystem::is_empty(folder.path())) << "listing wrote a file";
}

// The table it makes is the one the dialog's save makes in the same folder, and declares the
// school's code page.
TEST(ToolsPrinterSettings, MakesTheTableTheDialogsSaveMakes) {
  TempFolder folder;
  ASSERT_EQ(SchoolTables(folder, "demo school --students 10 --classes 1").code, 0);
  ASSERT_EQ(SchoolTables(folder, "demo saved --students 10 --classes 1").code, 0);
  ASSERT_EQ(
      SchoolTables(folder, "-C school printer-settings --family 4 --port 3 --codes 1B,4D").code, 0);
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folder / "saved");
  UseStandardErrorMessages();
  StartEngine();
  PrinterSettings = {};
  PrinterSettings.printerType = 4;
  PrinterSettings.port = 3;
  PrinterSettings.useControlCodes = true;
  PrinterSettings.controlCodes[0] = "1B";
  PrinterSettings.controlCodes[1] = "4D";
  SavePrinterSettings();
  ShutDown();
  std::filesystem::current_path(previous);
  EXPECT_TRUE(ReadFile(folder / "school/PRINTER.DB") == ReadFile(folder / "saved/PRINTER.DB"));

  ASSERT_EQ(SchoolTables(folder, "demo cyrillic --students 10 --classes 1 --code-page 866").code,
            0);
  ASSERT_EQ(SchoolTables(folder, "-C cyrillic printer-settings --port 2").code, 0);
  const ProgramRun info = SchoolTables(folder, "-C cyrillic info Printer");
  EXPECT_NE(info.out.find("Code page:  866\n"), std::string::npos) << info.out;
}

// Refusals: options it cannot take (exit 2), and a family the folder's PRINTER.LIB cannot
// print with (exit 1: none there, one without that definition, a damaged one). The stored
// record stays as it was and nothing goes to standard output.
TEST(ToolsPrinterSettings, RefusalsLeaveTheTableAlone) {
  TempFolder folder;
  ASSERT_EQ(SchoolTables(folder, "demo school --students 10 --classes 1").code, 0);
  StoreRecord(folder, "3,2,1,1B,40,,,,,,,,");
  const std::string table = ReadFile(folder / "school/PRINTER.DB");
  const struct {
    const char* library;  // "": none; "one": a library with the first family alone
    const char* options;
    int code;
    const char* words;
  } cases[] = {
      {"ours", "--family 19", 2, "--family takes a printer family"},
      {"ours", "--family 0", 2, "not \"0\""},
      {"ours", "--family 'Epson'MX", 2, "not \"EpsonMX\""},
      {"ours", "--port 4", 2, "--port takes 1, 2 or 3"},
      {"ours", "--port LPT", 2, "not \"LPT\""},
      {"ours", "--codes 1B,,40", 2, "not \"\""},
      {"ours", "--codes 100", 2, "not \"100\""},
      {"ours", "--codes 1G", 2, "not \"1G\""},
      {"ours", "--codes ' 1'", 2, "not \" 1\""},
      {"ours", "--codes 1,2,3,4,5,6,7,8,9,a,b", 2, "at most 10 codes, not 11"},
      {"ours", "--codes 1B --no-codes", 2, "cannot go together"},
      {"ours", "--no-codes=1", 2, "--no-codes takes no value"},
      {"ours", "--family", 2, "--family needs a value"},
      {"ours", "--family laserjet", 2,
       "not \"laserjet\", a part of the name of 5 Generic LaserJets (LJ), 6 HP LaserJet Plus "
       "(LJ+), 7 HP LaserJet II (LJ2) (--families lists them)"},
      {"ours", "--family 'HP DeskJets'", 2, "not \"HP DeskJets\" (--families lists them)"},
      {"ours", "--families --port 2", 2, "--families lists the printer families and takes"},
      {"ours", "--families LPT2", 2, "--families lists the printer families and takes"},
      {"ours", "LPT2", 2, "takes only options"},
      {"", "--family 2", 1, "no PRINTER.LIB in the folder"},
      {"one", "--family MX --port 1", 1, "PRINTER.LIB holds no definition MX for \"Epson MX\""},
      {"damaged", "--family 1", 1, "PRINTER.LIB: the definition of \"Generic Epsons\" cannot"},
  };
  for (const auto& c : cases) {
    const std::string library = c.library;
    std::filesystem::remove(folder / "school/PRINTER.LIB");
    if (library == "ours") {
      ASSERT_TRUE(WritePrinterLibrary(folder / "school/PRINTER.LIB"));
    }
    if (library == "damaged") WriteFile(folder / "school/PRINTER.LIB", "PRNLIB but no more");
    if (library == "one") {
      LibrarySpec spec;
      LibraryEntrySpec entry;
      entry.name = "EPSON";
      entry.object = EncodePrinterDefinition(*StandardPrinterDefinition("EPSON"));
      spec.entries.push_back(entry);
      ASSERT_TRUE(WriteLibraryFile(folder / "school/PRINTER.LIB", EncodeLibrary(spec)));
    }
    const ProgramRun run =
        SchoolTables(folder, std::string("-C school printer-settings ") + c.options);
    EXPECT_EQ(run.code, c.code) << c.options;
    EXPECT_EQ(run.err.rfind("school_tables: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.words), std::string::npos) << c.options << ": " << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(run.out, "") << c.options;
    EXPECT_TRUE(ReadFile(folder / "school/PRINTER.DB") == table) << c.options;
  }
}

}  // namespace
