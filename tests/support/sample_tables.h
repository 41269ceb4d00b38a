// The real sample tables, written by other software, stay outside the repository. A test that
// reads them finds their folder in the environment's SR_SAMPLE_TABLES_DIR, else in the build's
// setting of that name, and is skipped, naming the file it lacks, when the file is not there.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>

namespace sampletables {

inline std::string Dir() {
  if (const char* dir = std::getenv("SR_SAMPLE_TABLES_DIR"); dir != nullptr && *dir != '\0')
    return dir;
  return SR_SAMPLE_TABLES;
}

inline std::string Path(const std::string& name) {
  return Dir() + "/" + name;
}

// The path of the first named sample that is not there, or "" when all are.
inline std::string FirstMissing(std::initializer_list<const char*> names) {
  for (const char* name : names) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(Path(name), ec)) return Path(name);
  }
  return "";
}

}  // namespace sampletables

// Skips the test unless every named sample table is there (use it in the test's body).
#define SR_REQUIRE_SAMPLE_TABLES(...)                                                 \
  do {                                                                                \
    const std::string missingSample_ = sampletables::FirstMissing({__VA_ARGS__});     \
    if (!missingSample_.empty())                                                      \
      GTEST_SKIP() << "needs the sample table " << missingSample_                     \
                   << ", which is not there (SR_SAMPLE_TABLES_DIR names the folder)"; \
  } while (false)
