// The engine as one object: each engine holds its own handles and run, the calls of engine.h
// ask the process's one, and what its callers must keep balanced is asserted.
#include "engine/table_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/table_file.h"
#include "engine_test_support.h"

using namespace enginetest;

namespace {

class TableEngineTest : public EngineDirTest {
 protected:
  void SetUp() override {
    EngineDirTest::SetUp();
    WriteTableBytes(
        "NAMES.DB",
        MakeTable({{"Id", "A6"}, {"Name", "A20"}, {"N", "S"}}, 1,
                  {{"A1", "Short", "1"}, {"A2", "A name of twenty ch.", "2"}, {"A3", "", "3"}}));
  }
};

// A second engine is a connection of its own: its handles, buffers and run are not the
// process's, though both read the same files.
TEST_F(TableEngineTest, TwoEnginesKeepTheirOwnHandlesAndRuns) {
  TableEngine other;
  TableHandle mine = 0;
  ASSERT_EQ(other.OpenTable("Names", mine, 0), kEngineOk);
  EXPECT_EQ(mine, 1);
  // The process's engine has no table open under that handle.
  std::int32_t count = 0;
  EXPECT_EQ(EngineRecordCount(mine, count), kEngineBadTableHandle);
  ASSERT_EQ(other.RecordCount(mine, count), kEngineOk);
  EXPECT_EQ(count, 3);

  other.BeginRun();
  EXPECT_EQ(other.Cache().RunDepth(), 1);
  EXPECT_EQ(TheTableEngine().Cache().RunDepth(), 0);
  other.EndRun();

  TableHandle process = 0;
  ASSERT_EQ(EngineOpenTable("Names", process, 0, false), kEngineOk);
  EXPECT_EQ(process, 1);  // the first of the process's handles, whatever the other holds
  EXPECT_EQ(other.CloseTable(mine), kEngineOk);
  EXPECT_EQ(other.CloseTable(mine), kEngineBadTableHandle);
  EXPECT_EQ(EngineRecordCount(process, count), kEngineOk);
  EXPECT_EQ(EngineCloseTable(process), kEngineOk);
}

// Runs nest and the outermost end closes the run; an end with no run open is the caller's
// fault, which the engine asserts rather than passing over.
TEST_F(TableEngineTest, RunsBalanceAndAnEndWithoutABeginIsAsserted) {
  EngineBeginRun();
  EngineBeginRun();
  EXPECT_EQ(TheTableEngine().Cache().RunDepth(), 2);
  EngineEndRun();
  EXPECT_EQ(TheTableEngine().Cache().RunDepth(), 1);
  EngineEndRun();
  EXPECT_EQ(TheTableEngine().Cache().RunDepth(), 0);
  {
    EngineRunScope scope;
    EXPECT_EQ(TheTableEngine().Cache().RunDepth(), 1);
  }
  EXPECT_EQ(TheTableEngine().Cache().RunDepth(), 0);
#ifdef NDEBUG
  GTEST_SKIP() << "asserts are off in this build";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(EngineEndRun(), "not begun");
  TableEngine other;
  other.BeginRun();
  other.EndRun();
  EXPECT_DEATH(other.EndRun(), "not begun");
#endif
}

// EngineGetText is EngineGetTextInto at the engine's full width: the same text, the same
// result, and on a failure the value given stays as it was.
TEST_F(TableEngineTest, GetTextReadsAsGetTextIntoDoes) {
  TableHandle t = 0;
  RecordHandle r = 0;
  ASSERT_EQ(EngineOpenTable("Names", t, 0, false), kEngineOk);
  ASSERT_EQ(EngineOpenRecordBuffer(t, r), kEngineOk);
  struct Case {
    const char* key;
    std::int16_t field;
    EngineResult result;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"A1", 2, kEngineOk, "Short"},
      {"A2", 2, kEngineOk, "A name of twenty ch."},  // the whole width, no NUL after it
      {"A3", 2, kEngineOk, ""},                      // blank
      {"A1", 1, kEngineOk, "A1"},
      {"A1", 3, kEngineWrongFieldType, "kept"},   // a short
      {"A1", 4, kEngineFieldOutOfRange, "kept"},  // past the last field
      {"A1", 0, kEngineFieldOutOfRange, "kept"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " field " + std::to_string(c.field));
    ASSERT_EQ(EnginePutText(r, 1, c.key), kEngineOk);
    ASSERT_EQ(EngineSearchKey(t, r, 1, 0), kEngineOk);
    ASSERT_EQ(EngineGetRecord(t, r), kEngineOk);
    LongText whole("kept");
    EXPECT_EQ(EngineGetText(r, c.field, whole), c.result);
    EXPECT_EQ(whole.str(), c.text);
    char into[LongText::kCapacity];
    std::size_t n = 99;
    EXPECT_EQ(EngineGetTextInto(r, c.field, into, sizeof into, n), c.result);
    EXPECT_EQ(std::string(into, n), c.result == kEngineOk ? c.text : "");
    // Cut to a shorter capacity, the same text's first characters.
    EXPECT_EQ(EngineGetTextInto(r, c.field, into, 3, n), c.result);
    EXPECT_EQ(std::string(into, n), c.result == kEngineOk ? c.text.substr(0, 3) : "");
  }
  LongText kept("kept");
  EXPECT_EQ(EngineGetText(RecordHandle{31}, 1, kept), kEngineBadRecordHandle);
  EXPECT_EQ(kept.str(), "kept");
  EXPECT_EQ(EngineCloseTable(t), kEngineOk);
}

}  // namespace
