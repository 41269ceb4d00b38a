// The files written beside a file: locked while their writer has them, and removed by the next
// writer of the same file only once provably abandoned.
#include "base/temp_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/file_descriptor.h"
#include "base/file_lock.h"
#include "engine/file_io.h"
#include "tests/engine/engine_test_support.h"
#include "tests/support/file_times.h"

namespace {

namespace fs = std::filesystem;
using enginetest::FilesIn;

// A process id no process of this machine has (above the largest the kernel gives, 2^22): as
// a writer on another machine sharing the folder, or in another PID namespace, names its files.
const std::string kForeignPid = "4999999";

using EngineTempFiles = enginetest::EngineDirTest;

// Whether another open file can take a lock on the file now.
bool Unlocked(const std::string& name) {
  const UniqueFd fd(::open(name.c_str(), O_RDONLY | O_CLOEXEC));
  return fd.valid() && LockWholeFile(fd.get(), false) == FileLock::kTaken;
}

pid_t EndedProcess() {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return pid;
}

// Writing QJ.OUT anew removes the files left beside QJ.OUT by writers that are gone (nobody
// holds them locked, and they have not changed for a while), whatever process id they name;
// a file still locked, one just made, and every file of another name or form stay.
TEST_F(EngineTempFiles, OnlyAbandonedFilesOfTheSameFileAreRemoved) {
  const std::string ended = std::to_string(EndedProcess());
  struct Case {
    std::string name;
    bool locked, old, removed;
  };
  const Case cases[] = {
      {".QJ.OUT." + ended + ".0.tmp", false, true, true},        // a killed run's
      {".QJ.OUT." + kForeignPid + ".7.tmp", false, true, true},  // a gone writer elsewhere
      {".QJ.OUT." + kForeignPid + ".8.tmp", true, true, false},  // a live writer elsewhere
      {".QJ.OUT." + std::to_string(::getpid()) + ".99.tmp", true, true, false},
      {".QJ.OUT." + ended + ".1.tmp", false, false, false},     // made an instant ago
      {".notes.txt.4000000.7.tmp", false, true, false},         // a user's
      {".PRINTER.DB." + ended + ".0.tmp", false, true, false},  // of another file
      {".qj.out." + ended + ".0.tmp", false, true, false},
      {".QJ.OUT.x.0.tmp", false, true, false},
      {".QJ.OUT." + ended + ".tmp", false, true, false},
      {".QJ.OUT." + ended + ".0.1.tmp", false, true, false},
      {".QJ.OUT." + ended + ".0.tmp.old", false, true, false},
      {"QJ.OUT." + ended + ".0.tmp", false, true, false},
  };
  std::vector<UniqueFd> holders;
  std::vector<std::string> expected = {"QJ.OUT", "kept"};
  for (const Case& c : cases) {
    std::ofstream(c.name) << "half a report";
    if (c.locked) {
      holders.emplace_back(::open(c.name.c_str(), O_RDWR | O_CLOEXEC));
      ASSERT_EQ(LockWholeFile(holders.back().get(), true), FileLock::kTaken);
    }
    if (c.old) {
      ASSERT_TRUE(MakeFileOld(c.name)) << c.name;
    }
    if (!c.removed) expected.push_back(c.name);
  }
  // Neither a folder nor a link of that form is a writer's file (nor is what the link names).
  const std::string folder = ".QJ.OUT." + ended + ".2.tmp";
  const std::string link = ".QJ.OUT." + ended + ".3.tmp";
  fs::create_directory(folder);
  std::ofstream("kept") << "kept";
  ASSERT_EQ(::symlink("kept", link.c_str()), 0);
  ASSERT_TRUE(MakeFileOld(folder));
  ASSERT_TRUE(MakeFileOld(link));
  expected.push_back(folder);
  expected.push_back(link);

  std::string temp;
  UniqueFd fd = CreateFileBeside(AT_FDCWD, "QJ.OUT", temp);
  ASSERT_TRUE(fd.valid());
  ASSERT_EQ(::rename(temp.c_str(), "QJ.OUT"), 0);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(FilesIn("."), expected);
  EXPECT_TRUE(fs::exists("kept"));
}

// The writer holds its new file locked from the moment it is made until it closes it, so that
// no clean-up anywhere takes it for abandoned however long the writing takes.
TEST_F(EngineTempFiles, TheWritersFileIsLockedWhileItIsOpen) {
  std::string temp;
  UniqueFd fd = CreateFileBeside(AT_FDCWD, "PRINTER.DB", temp);
  ASSERT_TRUE(fd.valid());
  EXPECT_FALSE(Unlocked(temp));
  ASSERT_TRUE(MakeFileOld(temp));
  RemoveAbandonedFilesBeside(AT_FDCWD, "PRINTER.DB");
  EXPECT_TRUE(fs::exists(temp));
  ASSERT_TRUE(fd.Close());
  EXPECT_TRUE(Unlocked(temp));
  RemoveAbandonedFilesBeside(AT_FDCWD, "PRINTER.DB");
  EXPECT_FALSE(fs::exists(temp));
}

// A writer of the Printer table on another machine (its process id unknown here) keeps its
// file while a writer here replaces the table, and puts it in place after it.
TEST_F(EngineTempFiles, AWriterElsewhereKeepsItsFile) {
  int ready[2], go[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(go), 0);
  const pid_t writer = ::fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    std::string temp;
    const UniqueFd fd = CreateFileBeside(AT_FDCWD, "PRINTER.DB", temp);
    const std::string elsewhere = ".PRINTER.DB." + kForeignPid + ".0.tmp";
    if (!fd.valid() || ::rename(temp.c_str(), elsewhere.c_str()) != 0) ::_exit(2);
    if (!MakeFileOld(elsewhere)) ::_exit(4);  // slow to write, as over a network
    char c = 'r';
    if (::write(ready[1], &c, 1) != 1 || ::read(go[0], &c, 1) != 1) ::_exit(3);
    if (!WriteAll(fd.get(), "theirs", 6) || ::rename(elsewhere.c_str(), "PRINTER.DB") != 0)
      ::_exit(1);
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  EXPECT_EQ(WriteFileAtomically("PRINTER.DB", {'o', 'u', 'r', 's'}, true), kEngineOk);
  ASSERT_EQ(::write(go[1], &c, 1), 1);
  int status = 0;
  ASSERT_EQ(::waitpid(writer, &status, 0), writer);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other writer's file was lost";
  EXPECT_EQ(FilesIn("."), std::vector<std::string>{"PRINTER.DB"});
  for (int fd : {ready[0], ready[1], go[0], go[1]}) ::close(fd);
}

}  // namespace
