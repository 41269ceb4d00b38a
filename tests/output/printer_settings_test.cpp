// The stored printer settings (the one-record Printer table) and the printer selection dialog.
#include "output/printer_settings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/statistics.h"
#include "core/status.h"
#include "engine/engine.h"
#include "kit/backend/headless_backend.h"
#include "tests/support/file_times.h"
#include "tests/support/school_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_system.h"

namespace {

struct StoredRecord {
  std::int16_t type = 0, port = 0, codes = 0;
  std::vector<std::string> controlCodes;
};

// Every record of the Printer table, read through the engine.
std::vector<StoredRecord> StoredRecords() {
  std::vector<StoredRecord> records;
  TableHandle table = 0;
  RecordHandle record = 0;
  EXPECT_EQ(EngineOpenTable("Printer", table, 0, false), kEngineOk);
  EXPECT_EQ(EngineOpenRecordBuffer(table, record), kEngineOk);
  for (EngineResult r = EngineFirstRecord(table); r == kEngineOk; r = EngineNextRecord(table)) {
    EXPECT_EQ(EngineGetRecord(table, record), kEngineOk);
    StoredRecord s;
    EngineGetShort(record, 1, s.type);
    EngineGetShort(record, 2, s.port);
    EngineGetShort(record, 3, s.codes);
    for (std::int16_t f = 4; f <= 13; ++f) {
      LongText t;
      EngineGetText(record, f, t);
      s.controlCodes.push_back(t.str());
    }
    records.push_back(s);
  }
  EngineCloseRecordBuffer(record);
  EngineCloseTable(table);
  return records;
}

const std::vector<FixtureField> kPrinterFields = {
    {"PType", "S"},    {"PPort", "S"},    {"PCodes", "S"},   {"PCode01", "A2"}, {"PCode02", "A2"},
    {"PCode03", "A2"}, {"PCode04", "A2"}, {"PCode05", "A2"}, {"PCode06", "A2"}, {"PCode07", "A2"},
    {"PCode08", "A2"}, {"PCode09", "A2"}, {"PCode10", "A2"},
};

class OutputPrinterSettings : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    PrinterSettings = PrinterSettingsData{};
    TheStatistics().lastMessage.clear();
  }
  void TearDown() override {
    PrinterSettings = PrinterSettingsData{};
    TempDirTest::TearDown();
  }
  // The screen as the dialog shows it: row and column of the screen, from 1.
  std::string Shown(int row, int col, int len) { return backend().Shown().Text(row, col, len); }
};

TEST_F(OutputPrinterSettings, StoredValuesAsRead) {
  struct Case {
    const char* what;
    FixtureRow row;
    std::uint16_t type, port;
    bool codes;
  };
  const Case cases[] = {
      {"as stored", {"7", "2", "1", "1B", "40"}, 7, 2, true},
      {"PCodes 0 is off", {"18", "3", "0"}, 18, 3, false},
      {"PCodes 2 is off", {"3", "1", "2"}, 3, 1, false},
      {"PCodes -1 is off", {"3", "1", "-1"}, 3, 1, false},
      {"type 0 falls back", {"0", "2", "1"}, 1, 2, true},
      {"type 19 falls back", {"19", "2", "1"}, 1, 2, true},
      {"type -5 falls back", {"-5", "2", "1"}, 1, 2, true},
      {"port 0 falls back", {"5", "0", "0"}, 5, 1, false},
      {"port 4 falls back", {"5", "4", "0"}, 5, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFixtureTable("PRINTER", kPrinterFields, 0, {c.row});
    PrinterSettings = PrinterSettingsData{};
    LoadPrinterSettings();
    EXPECT_EQ(PrinterSettings.printerType, c.type);
    EXPECT_EQ(PrinterSettings.port, c.port);
    EXPECT_EQ(PrinterSettings.useControlCodes, c.codes);
    for (int i = 0; i < 10; ++i) {
      const std::string stored = 3 + i < static_cast<int>(c.row.size()) ? c.row[3 + i] : "";
      EXPECT_EQ(PrinterSettings.controlCodes[i].view(), stored);
    }
  }
  EXPECT_EQ(TheStatistics().lastMessage, "");
}

TEST_F(OutputPrinterSettings, MissingOrEmptyTableKeepsTheSettings) {
  PrinterSettings.printerType = 4;
  PrinterSettings.controlCodes[2] = "0D";
  LoadPrinterSettings();  // no table
  EXPECT_EQ(PrinterSettings.printerType, 4);
  WriteFixtureTable("PRINTER", kPrinterFields, 0, {});
  LoadPrinterSettings();  // no record
  EXPECT_EQ(PrinterSettings.printerType, 4);
  EXPECT_EQ(PrinterSettings.controlCodes[2], "0D");
  EXPECT_EQ(TheStatistics().lastMessage, "");
}

// At start-up the stored settings count; a missing, empty or unreadable table leaves the
// defaults, without a message and without ending the program.
TEST_F(OutputPrinterSettings, StartUpReadsTheStoredSettingsQuietly) {
  ExitGuard guard;
  WriteFixtureTable("PRINTER", kPrinterFields, 0, {{"3", "2", "1", "1B", "40"}});
  LoadStoredPrinterSettings();
  EXPECT_EQ(PrinterSettings.printerType, 3);
  EXPECT_EQ(PrinterSettings.port, 2);
  EXPECT_TRUE(PrinterSettings.useControlCodes);
  EXPECT_EQ(PrinterSettings.controlCodes[1].view(), "40");

  const std::vector<std::pair<const char*, std::function<void()>>> tables = {
      {"missing", [] { std::remove("PRINTER.DB"); }},
      {"empty", [] { WriteFixtureTable("PRINTER", kPrinterFields, 0, {}); }},
      {"not a table", [] { std::ofstream("PRINTER.DB") << "not a table at all"; }},
      {"other fields",
       [] {
         WriteFixtureTable("PRINTER", {{"PType", "A5"}}, 0, {{"FX"}});
       }},
  };
  for (const auto& [what, make] : tables) {
    SCOPED_TRACE(what);
    make();
    PrinterSettings = PrinterSettingsData{};
    LoadStoredPrinterSettings();
    EXPECT_EQ(PrinterSettings.printerType, 1);
    EXPECT_EQ(PrinterSettings.port, 1);
    EXPECT_FALSE(PrinterSettings.useControlCodes);
    EXPECT_EQ(PrinterSettings.controlCodes[0].view(), "");
    EXPECT_EQ(TheStatistics().lastMessage, "");
  }
}

// The settings a process saves in turn: type, port and the first code all tell the turn.
void SaveTurn(int turn) {
  PrinterSettings.printerType = static_cast<std::uint16_t>(1 + turn % 18);
  PrinterSettings.port = static_cast<std::uint16_t>(1 + turn % 3);
  PrinterSettings.useControlCodes = true;
  PrinterSettings.controlCodes[0] = std::to_string(turn % 100);
  SavePrinterSettings();
}

// One record, whole: its fields all come from one save.
void ExpectOneWholeRecord() {
  const auto records = StoredRecords();
  ASSERT_EQ(records.size(), 1u);
  const int turn = std::stoi(records[0].controlCodes[0]);
  EXPECT_EQ(records[0].type, 1 + turn % 18);
  EXPECT_EQ(records[0].port, 1 + turn % 3);
  EXPECT_EQ(records[0].codes, 1);
}

// A program killed at any moment of a save leaves the table with one whole record (the old
// one or the new one); what it was writing is removed by the next save once it has not
// changed for a while.
TEST_F(OutputPrinterSettings, AKillDuringTheSaveLeavesOneWholeRecord) {
  if (!testsystem::kPosixSystem) GTEST_SKIP() << "the saving copies of the program are forked";
  SaveTurn(0);
  for (int round = 1; round <= 40; ++round) {
    SCOPED_TRACE(round);
    const long pid = testsystem::StartChild([] {
      for (int turn = 1;; ++turn) SaveTurn(turn);
    });
    ASSERT_GE(pid, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(500 + (round * 7919) % 20000));
    testsystem::KillChild(pid);
    ASSERT_NE(testsystem::WaitChild(pid), -1);
    EngineStart("", 1, "QJUser");  // forget what was read before
    ExpectOneWholeRecord();
  }
  for (const std::string& left : FilesHereBesides("PRINTER.DB")) ASSERT_TRUE(MakeFileOld(left));
  SaveTurn(1);
  EXPECT_EQ(FilesHereBesides("PRINTER.DB"), std::vector<std::string>{});
}

// Programs saving at the same time, the table missing at first: none fails, and the table
// holds one whole record from one of them.
TEST_F(OutputPrinterSettings, SavesAtTheSameTimeLeaveOneWholeRecord) {
  if (!testsystem::kPosixSystem) GTEST_SKIP() << "the saving copies of the program are forked";
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE(round);
    std::remove("PRINTER.DB");
    std::vector<long> children;
    for (int child = 0; child < 3; ++child) {
      const long pid = testsystem::StartChild([child] {
        EngineStart("", 1, "QJUser");
        for (int turn = child; turn < 60; turn += 3) SaveTurn(turn);
      });
      ASSERT_GE(pid, 0);
      children.push_back(pid);
    }
    for (const long pid : children) EXPECT_EQ(testsystem::WaitChild(pid), 0) << "a save failed";
    EngineStart("", 1, "QJUser");
    ExpectOneWholeRecord();
    EXPECT_EQ(FilesHereBesides("PRINTER.DB"), std::vector<std::string>{});
  }
}

TEST_F(OutputPrinterSettings, SavingCreatesTheTableAndLeavesOneRecord) {
  SavePrinterSettings();
  auto records = StoredRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].type, 1);
  EXPECT_EQ(records[0].port, 1);
  EXPECT_EQ(records[0].codes, 0);
  EXPECT_EQ(records[0].controlCodes, std::vector<std::string>(10, ""));

  PrinterSettings.printerType = 12;
  PrinterSettings.port = 3;
  PrinterSettings.useControlCodes = true;
  PrinterSettings.controlCodes[9] = "1b";
  SavePrinterSettings();
  records = StoredRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].type, 12);
  EXPECT_EQ(records[0].port, 3);
  EXPECT_EQ(records[0].codes, 1);
  EXPECT_EQ(records[0].controlCodes[9], "1b");

  PrinterSettings = PrinterSettingsData{};
  LoadPrinterSettings();
  EXPECT_EQ(PrinterSettings.printerType, 12);
  EXPECT_TRUE(PrinterSettings.useControlCodes);
  EXPECT_EQ(PrinterSettings.controlCodes[9], "1b");
}

TEST_F(OutputPrinterSettings, FirstRunShowsTheDefaultsAndDoneSavesThem) {
  bool checked = false;
  backend().PushCheck([&] {
    checked = true;
    // The frame around the inside (columns 2..52, rows 4..22), no title, and its shadow.
    EXPECT_EQ(backend().ShownAt(3, 1).ch, 0xD5);
    EXPECT_EQ(backend().ShownAt(23, 53).ch, 0xBE);
    EXPECT_EQ(Shown(3, 2, 51), std::string(51, '\xCD'));
    EXPECT_NE(backend().ShownAt(24, 5).attr, backend().ShownAt(25, 5).attr);  // shadow row
    EXPECT_EQ(Shown(4, 4, 8), "Printer:");
    EXPECT_EQ(Shown(5, 3, 18), "(\x07) Generic Epsons");
    EXPECT_EQ(Shown(6, 3, 12), "( ) Epson MX");
    EXPECT_EQ(Shown(22, 3, 16), "( ) DataProducts");
    EXPECT_EQ(Shown(19, 3, 27), "( ) NEC 7710/7730/8810/8830");
    EXPECT_EQ(Shown(6, 39, 5), "Port:");
    EXPECT_EQ(Shown(7, 38, 8), "(\x07) LPT1");
    EXPECT_EQ(Shown(9, 38, 8), "( ) LPT3");
    EXPECT_EQ(Shown(14, 36, 4), "Use?");
    EXPECT_EQ(Shown(14, 42, 7), "[ ] Yes");
    EXPECT_EQ(backend().ShownAt(13, 34).ch, 0xDA);  // the box's corners
    EXPECT_EQ(backend().ShownAt(19, 51).ch, 0xD9);
    EXPECT_EQ(Shown(13, 35, 16), "Printer Controls");
    EXPECT_EQ(Shown(16, 37, 12), "Enter in HEX");
    EXPECT_NE(Shown(21, 39, 8).find("Done"), std::string::npos);
  });
  backend().PushKey(AltKey('d'));
  SelectPrinter();
  EXPECT_TRUE(checked);
  EXPECT_EQ(backend().Pending(), 0u);
  const auto records = StoredRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].type, 1);
  EXPECT_EQ(records[0].port, 1);
  EXPECT_EQ(records[0].codes, 0);
  EXPECT_EQ(records[0].controlCodes, std::vector<std::string>(10, ""));
}

TEST_F(OutputPrinterSettings, EscLeavesTheDialogOpen) {
  bool stillOpen = false;
  backend().PushKey(kKeyEsc);
  backend().PushKey(kKeyEsc);
  backend().PushKey(kKeyF1);                               // Help does not close it either
  backend().PushMouse(EventType::kMouseRightPress, 1, 1);  // nor does the right button (Quit)
  backend().PushMouse(EventType::kMouseBothPress, 1, 1);   // nor both buttons (Help)
  backend().PushCheck([&] { stillOpen = backend().ShownAt(3, 1).ch == 0xD5; });
  backend().PushKey(kKeyEnter);
  backend().PushKey(kKeyF1);  // left for whatever runs next
  SelectPrinter();
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(backend().Pending(), 1u);
  EXPECT_EQ(StoredRecords().size(), 1u);
}

TEST_F(OutputPrinterSettings, EditingThroughTheDialog) {
  WriteFixtureTable("PRINTER", kPrinterFields, 0,
                    {{"2", "1", "0", "", "", "", "", "", "", "", "", "", "07"}});
  bool shown = false;
  backend().PushCheck([&] {
    shown = true;
    EXPECT_EQ(Shown(6, 3, 12), "(\x07) Epson MX");  // the stored values show
    EXPECT_EQ(Shown(18, 48, 2), "07");
  });
  backend().PushKey(kKeyDown);  // printer: Epson FX
  backend().PushKey(kKeyTab);   // port
  backend().PushKey(kKeyEnd);   // LPT3
  backend().PushKey(kKeyTab);   // use codes
  backend().PushText(" ");      // on
  backend().PushKey(kKeyTab);   // code 1
  backend().PushText("G1zb");   // G and z are refused
  backend().PushKey(kKeyTab);   // code 2
  backend().PushText("0 ");
  backend().PushKey(kKeyEnter);  // Enter in a field closes the dialog
  const int beeps = backend().BeepCount();
  SelectPrinter();
  EXPECT_TRUE(shown);
  EXPECT_EQ(backend().Pending(), 0u);
  EXPECT_EQ(backend().BeepCount(), beeps + 2);
  EXPECT_EQ(PrinterSettings.printerType, 3);
  EXPECT_EQ(PrinterSettings.port, 3);
  EXPECT_TRUE(PrinterSettings.useControlCodes);
  EXPECT_EQ(PrinterSettings.controlCodes[0], "1b");
  EXPECT_EQ(PrinterSettings.controlCodes[1], "0 ");
  const auto records = StoredRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].type, 3);
  EXPECT_EQ(records[0].port, 3);
  EXPECT_EQ(records[0].codes, 1);
  EXPECT_EQ(records[0].controlCodes[0], "1b");
  EXPECT_EQ(records[0].controlCodes[9], "07");
}

TEST_F(OutputPrinterSettings, HotKeysPickFamilyAndPort) {
  backend().PushKey(AltKey('2'));  // LPT2
  backend().PushKey(AltKey('y'));  // Yes
  backend().PushKey(kKeyEnter);
  SelectPrinter();
  EXPECT_EQ(PrinterSettings.port, 2);
  EXPECT_TRUE(PrinterSettings.useControlCodes);
  EXPECT_EQ(StoredRecords().at(0).port, 2);
}

TEST_F(OutputPrinterSettings, SavedEvenWhenInputRunsOut) {
  // A run that ends in Error (the terminal is gone) closes the dialog; the table is still
  // written, as after every use of the dialog.
  SelectPrinter();
  EXPECT_EQ(StoredRecords().size(), 1u);
}

}  // namespace
