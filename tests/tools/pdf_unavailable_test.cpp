// A build without PDF (SR_WITH_PDF off, the Windows build): pdf and attendance-picture are
// commands of school_tables still, and each says that this build has it not, with the exit
// code of a command line that cannot be carried out as asked.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tools/school_tables_cli.h"

namespace {

std::string Contents(std::FILE* f) {
  std::string text;
  std::rewind(f);
  char buffer[512];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
  return text;
}

TEST(ToolsWithoutPdf, ThePdfCommandsSayTheyAreNotInThisBuild) {
  const struct {
    std::vector<std::string> words;
    const char* said;
  } cases[] = {
      {{"pdf", "QJ.OUT", "--output", "report.pdf"}, "pdf"},
      {{"pdf"}, "pdf"},
      {{"attendance-picture", "--class", "101", "--output", "a.png"}, "attendance-picture"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> words = {"school_tables"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    ASSERT_TRUE(out && err);
    EXPECT_EQ(RunSchoolTables(static_cast<int>(words.size()), argv.data(), out, err), 2) << c.said;
    EXPECT_EQ(Contents(out), "") << c.said;
    // "... in the Windows build": the system the build is for.
    const std::string said = Contents(err);
    const std::string before =
        std::string("school_tables: ") + c.said + " is not available in the ";
    EXPECT_EQ(said.substr(0, before.size()), before) << said;
    EXPECT_GT(said.size(), before.size() + std::string(" build\n").size()) << said;
    EXPECT_TRUE(said.ends_with(" build\n")) << said;
    std::fclose(out);
    std::fclose(err);
  }
}

}  // namespace
