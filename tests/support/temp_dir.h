// A fresh working directory for one test, and the test fixture built on it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The headless backend is reached through backend(); its header stays out of this one.
class HeadlessBackend;

// Makes a new empty directory under the system's temporary directory and makes it the
// current directory; the destructor goes back to the previous one and removes it with all
// it holds. The child a death test starts as a program of its own (always so on Windows)
// works in the folders of the test that started it, in the order that made them, and leaves
// them to it: what the child writes is there for the test to check.
class ScopedTempDir {
 public:
  ScopedTempDir();
  ~ScopedTempDir();
  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
  bool startersFolder_ = false;  // the death test's starter's: left to it
};

// The names of the files of the current directory, but for the one named name: what a test
// finds left beside the one file a run should have written.
std::vector<std::string> FilesHereBesides(const std::string& name);

// Sets an environment variable (or removes it, for nullopt) and restores the old state.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, std::optional<std::string> value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// While one is alive, a call of exit() (the way the programs end on an engine failure) ends
// the test program with status 1 and a message, instead of the status the call gives: a test
// that ends the program half-way must not pass for one that ran to its end. A death test
// that expects the exit calls Disarm() first in its statement.
class ExitGuard {
 public:
  ExitGuard();
  ~ExitGuard();
  ExitGuard(const ExitGuard&) = delete;
  ExitGuard& operator=(const ExitGuard&) = delete;

  static void Disarm();
};

// The base of tests that work on files: each test runs in a fresh temporary directory with
// the kit on a headless backend whose script is empty, so any message box closes at once.
class TempDirTest : public ::testing::Test {
 protected:
  TempDirTest();
  ~TempDirTest() override;
  void SetUp() override;
  void TearDown() override;

  // The kit's backend during the test (include kit/backend/headless_backend.h to script it).
  HeadlessBackend& backend() { return *backend_; }

  const std::filesystem::path& dir() const { return dir_->path(); }
  // A path inside the test's directory.
  std::string PathIn(const std::string& name) const { return (dir() / name).string(); }

 private:
  std::unique_ptr<HeadlessBackend> backend_;
  std::optional<ScopedTempDir> dir_;
};
