// A folder made with the missing folders above it, by a UTF-8 path: what is there already is
// kept, and something other than a folder in the way is ENOTDIR, the same on every system.
#include "base/make_folders.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

fs::path Utf8(const std::string& text) {
  return fs::path(std::u8string(text.begin(), text.end()));
}

TEST(BaseMakeFolders, MakesWhatIsMissingAndRefusesWhatIsInTheWay) {
  const fs::path dir =
      fs::temp_directory_path() /
      ("sr-make-folders-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "file") << "x";
  const std::string at = dir.generic_string() + "/";
  const std::string cyrillic = "\u0448\u043a\u043e\u043b\u0430";  // школа
  const struct {
    std::string path;
    int error;  // 0: made (or there)
  } cases[] = {
      {at + "one", 0},
      {at + "one", 0},  // there already
      {at + "two/three/four", 0},
      {at + "five/", 0},
      {at + cyrillic + "/" + cyrillic, 0},
      {at + "file", ENOTDIR},
      {at + "file/below", ENOTDIR},
      {"", EINVAL},
  };
  for (const auto& c : cases) {
    errno = 0;
    const bool made = MakeFolders(c.path);
    EXPECT_EQ(made, c.error == 0) << c.path;
    if (c.error == 0) {
      EXPECT_TRUE(fs::is_directory(Utf8(c.path))) << c.path;
    } else {
      EXPECT_EQ(errno, c.error) << c.path;
    }
  }
  EXPECT_TRUE(fs::is_regular_file(dir / "file"));
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
