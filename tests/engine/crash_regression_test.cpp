// Inputs that once crashed the reader (found by fuzz_table_reader): each must now give a
// result, not a crash.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/table_file.h"
#include "engine_test_support.h"

namespace {

TEST(TableCrashRegressions, EachGivesAResult) {
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(SR_ENGINE_CRASHES)) {
    if (!entry.is_regular_file() || entry.path().filename().string()[0] == '.') continue;
    const auto bytes = enginetest::ReadBytes(entry.path().string());
    TableData t;
    EXPECT_NE(ParseTableBytes(bytes.data(), bytes.size(), t), kEngineOk) << entry.path();
    ++files;
  }
  std::cout << files << " regression input(s)\n";
}

}  // namespace
