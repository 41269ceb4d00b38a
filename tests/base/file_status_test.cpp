// The status of a file, the same on every system: which file it is, its kind, size and times;
// opening for reading and listing a folder.
#include "base/file_status.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each test works in a temporary folder of its own, named by the random seed and the test's name,
// so tests of one run do not see each other's files.
class FileStatusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("sr-file-status-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The same seed gives the same name again, so whatever an interrupted run left goes first;
    // otherwise the exact listings below would show extra names.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // With an error code given, a folder that cannot be removed does not throw out of the
    // teardown.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // The stream is a temporary, closed when the statement ends, so the bytes are in the file before
  // the next status is taken. An existing file is truncated and rewritten in place, not replaced.
  void Write(const fs::path& name, const std::string& bytes) const {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  fs::path dir_;
};

TEST_F(FileStatusTest, TellsFilesAndTheirVersionsApart) {
  // Size and content are equal on purpose: only the files' identity can tell them apart.
  Write("A.DB", "abc");
  Write("B.DB", "abc");
  FileStatus a, b, again;
  ASSERT_TRUE(StatusOfPath(Path("A.DB"), a));
  ASSERT_TRUE(StatusOfPath(Path("B.DB"), b));
  EXPECT_TRUE(a.Regular());
  EXPECT_EQ(a.size, 3u);
  EXPECT_FALSE(SameFile(a, b));

  // Opened, it is the file of that name, unchanged.
  const UniqueFd fd(OpenForReading(Path("A.DB")));
  ASSERT_TRUE(fd.valid());
  ASSERT_TRUE(StatusOfOpenFile(fd.get(), again));
  EXPECT_TRUE(SameFileVersion(a, again));

  // A new content is a new version of the same file.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  Write("A.DB", "abcdef");
  ASSERT_TRUE(StatusOfOpenFile(fd.get(), again));
  EXPECT_TRUE(SameFile(a, again));
  EXPECT_FALSE(SameFileVersion(a, again));
  EXPECT_EQ(again.size, 6u);
  // Equal times are allowed, as a file system's clock may be too coarse to show the pause.
  EXPECT_GE(again.modified, a.modified);
}

TEST_F(FileStatusTest, KindsAndMissingNames) {
  FileStatus st;
  ASSERT_TRUE(StatusOfPath(dir_.string(), st));
  EXPECT_TRUE(st.Folder());
  errno = 0;
  EXPECT_FALSE(StatusOfPath(Path("NONE.DB"), st));
  EXPECT_EQ(errno, ENOENT);
  errno = 0;
  EXPECT_EQ(OpenForReading(Path("NONE.DB")), -1);
  EXPECT_EQ(errno, ENOENT);
}

TEST_F(FileStatusTest, NamesInAFolderOpenAndTheCurrentOne) {
  Write("STUDENT.DB", "x");
  const UniqueFd folder(OpenForReading(dir_.string()));
  ASSERT_TRUE(folder.valid());
  FileStatus st;
  ASSERT_TRUE(StatusOfName(folder.get(), "STUDENT.DB", st));
  EXPECT_EQ(st.size, 1u);
  const UniqueFd fd(OpenForReading(folder.get(), "STUDENT.DB"));
  EXPECT_TRUE(fd.valid());

  std::vector<std::string> names;
  ASSERT_TRUE(ListFolder(folder.get(), [&](std::string_view name) {
    names.emplace_back(name);
    return true;
  }));
  // The exact match also proves that the entries "." and ".." are not passed on.
  EXPECT_EQ(names, std::vector<std::string>{"STUDENT.DB"});

  const fs::path before = fs::current_path();
  fs::current_path(dir_);
  Write("TEACHER.DB", "yy");
  names.clear();
  const bool listed = ListFolder(kCurrentFolder, [&](std::string_view name) {
    names.emplace_back(name);
    return true;
  });
  const bool named = StatusOfName(kCurrentFolder, "TEACHER.DB", st);
  // The current folder belongs to the whole process, so it is put back before any ASSERT can leave
  // the test early.
  fs::current_path(before);
  ASSERT_TRUE(listed);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"STUDENT.DB", "TEACHER.DB"}));
  ASSERT_TRUE(named);
  EXPECT_EQ(st.size, 2u);
}

TEST_F(FileStatusTest, ListingStopsWhenAsked) {
  for (const char* name : {"A", "B", "C"}) Write(name, "");
  const UniqueFd folder(OpenForReading(dir_.string()));
  ASSERT_TRUE(folder.valid());
  int seen = 0;
  // The first name gives 1 < 2 and goes on, the second gives 2 < 2 and stops; a listing stopped
  // this way still returns true.
  EXPECT_TRUE(ListFolder(folder.get(), [&](std::string_view) { return ++seen < 2; }));
  EXPECT_EQ(seen, 2);
}

TEST_F(FileStatusTest, NonAsciiNames) {
  const std::string name = "\xD0\xA3\xD0\xA7\xD0\x95\xD0\x9D\xD0\x98\xD0\x9A.DB";  // УЧЕНИК.DB
  // Going through u8string makes the path read the bytes as UTF-8 on every system, where a plain
  // string would follow the code page on Windows.
  Write(fs::path(std::u8string(name.begin(), name.end())), "zz");
  FileStatus st;
  const UniqueFd folder(OpenForReading(dir_.string()));
  ASSERT_TRUE(folder.valid());
  ASSERT_TRUE(StatusOfName(folder.get(), name, st));
  EXPECT_EQ(st.size, 2u);
  std::vector<std::string> names;
  ASSERT_TRUE(ListFolder(folder.get(), [&](std::string_view n) {
    names.emplace_back(n);
    return true;
  }));
  EXPECT_EQ(names, std::vector<std::string>{name});
}

}  // namespace
