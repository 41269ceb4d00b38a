// The files written beside a file: locked while their writer has them, and removed by the next
// writer of the same file only once provably abandoned.
#include "base/temp_files.h"

#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <unistd.h>
#endif

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "base/file_descriptor.h"
#include "base/file_lock.h"
#include "base/file_status.h"
#include "engine/file_io.h"
#include "tests/engine/engine_test_support.h"
#include "tests/support/file_times.h"
#include "tests/support/test_system.h"

namespace {

namespace fs = std::filesystem;
using enginetest::FilesIn;

// A process id no process of this machine has (above the largest the kernel gives, 2^22): as
// a writer on another machine sharing the folder, or in another PID namespace, names its files.
const std::string kForeignPid = "4999999";

using EngineTempFiles = enginetest::EngineDirTest;

// Whether another open file can take a lock on the file now.
bool Unlocked(const std::string& name) {
  const UniqueFd fd(OpenForReading(name));
  return fd.valid() && LockWholeFile(fd.get(), false) == FileLock::kTaken;
}

// Writing QJ.OUT anew removes the files left beside QJ.OUT by writers that are gone (nobody
// holds them locked, and they have not changed for a while), whatever process id they name;
// a file still locked, one just made, and every file of another name or form stay.
TEST_F(EngineTempFiles, OnlyAbandonedFilesOfTheSameFileAreRemoved) {
  const std::string ended = std::to_string(testsystem::EndedProcessId());
  struct Case {
    std::string name;
    bool locked, old, removed;
  };
  const Case cases[] = {
      {".QJ.OUT." + ended + ".0.tmp", false, true, true},        // a killed run's
      {".QJ.OUT." + kForeignPid + ".7.tmp", false, true, true},  // a gone writer elsewhere
      {".QJ.OUT." + kForeignPid + ".8.tmp", true, true, false},  // a live writer elsewhere
      {".QJ.OUT." + std::to_string(testsystem::ThisProcessId()) + ".99.tmp", true, true, false},
      {".QJ.OUT." + ended + ".1.tmp", false, false, false},     // made an instant ago
      {".notes.txt.4000000.7.tmp", false, true, false},         // a user's
      {".PRINTER.DB." + ended + ".0.tmp", false, true, false},  // of another file
      {".qj.out." + ended + ".5.tmp", false, true, false},  // of another name where cases differ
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
      holders.emplace_back(testsystem::OpenForReadingAndWriting(c.name));
      ASSERT_EQ(LockWholeFile(holders.back().get(), true), FileLock::kTaken);
    }
    if (c.old) {
      ASSERT_TRUE(MakeFileOld(c.name)) << c.name;
    }
    if (!c.removed) expected.push_back(c.name);
  }
  // Neither a folder nor a link of that form is a writer's file (nor is what the link names).
  const std::string folder = ".QJ.OUT." + ended + ".2.tmp";
  fs::create_directory(folder);
  std::ofstream("kept") << "kept";
  ASSERT_TRUE(MakeFileOld(folder));
  expected.push_back(folder);
#if !defined(_WIN32)  // symbolic links are for the privileged on Windows
  const std::string link = ".QJ.OUT." + ended + ".3.tmp";
  ASSERT_EQ(::symlink("kept", link.c_str()), 0);
  ASSERT_TRUE(MakeFileOld(link));
  expected.push_back(link);
#endif

  std::string temp;
  UniqueFd fd = CreateFileBeside(kCurrentFolder, "QJ.OUT", temp);
  ASSERT_TRUE(fd.valid());
  fs::rename(temp, "QJ.OUT");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(FilesIn("."), expected);
  EXPECT_TRUE(fs::exists("kept"));
}

// The writer holds its new file locked from the moment it is made until it closes it, so that
// no clean-up anywhere takes it for abandoned however long the writing takes.
TEST_F(EngineTempFiles, TheWritersFileIsLockedWhileItIsOpen) {
  std::string temp;
  UniqueFd fd = CreateFileBeside(kCurrentFolder, "PRINTER.DB", temp);
  ASSERT_TRUE(fd.valid());
  EXPECT_FALSE(Unlocked(temp));
  ASSERT_TRUE(MakeFileOld(temp));
  RemoveAbandonedFilesBeside(kCurrentFolder, "PRINTER.DB");
  EXPECT_TRUE(fs::exists(temp));
  ASSERT_TRUE(fd.Close());
  EXPECT_TRUE(Unlocked(temp));
  RemoveAbandonedFilesBeside(kCurrentFolder, "PRINTER.DB");
  EXPECT_FALSE(fs::exists(temp));
}

// A writer of the Printer table on another machine (its process id unknown here) keeps its
// file while a writer here replaces the table, and puts it in place after it. The other writer
// is a thread: its file's lock is its descriptor's, as another process's would be.
TEST_F(EngineTempFiles, AWriterElsewhereKeepsItsFile) {
  std::promise<void> ready, go;
  std::future<void> goSaid = go.get_future();
  std::future<std::string> outcome = std::async(std::launch::async, [&]() -> std::string {
    std::string temp;
    const UniqueFd fd = CreateFileBeside(kCurrentFolder, "PRINTER.DB", temp);
    const std::string elsewhere = ".PRINTER.DB." + kForeignPid + ".0.tmp";
    std::error_code ec;
    if (!fd.valid()) return "no file made";
    fs::rename(temp, elsewhere, ec);
    if (ec) return "not renamed";
    const bool old = MakeFileOld(elsewhere);  // slow to write, as over a network
    ready.set_value();
    if (!old) return "not made old";
    goSaid.wait();
    if (!WriteAll(fd.get(), "theirs", 6)) return "not written";
    fs::rename(elsewhere, "PRINTER.DB", ec);
    return ec ? "the other writer's file was lost" : "";
  });
  ready.get_future().wait();
  EXPECT_EQ(WriteFileAtomically("PRINTER.DB", {'o', 'u', 'r', 's'}, true), kEngineOk);
  go.set_value();
  EXPECT_EQ(outcome.get(), "");
  EXPECT_EQ(FilesIn("."), std::vector<std::string>{"PRINTER.DB"});
}

}  // namespace
