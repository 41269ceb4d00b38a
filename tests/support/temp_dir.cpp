/*
 * Gives each test a folder, environment and exit check of its own and undoes them in destructors.
 * A test process publishes the folders it makes in an environment variable; a death test's child,
 * which runs the same test again from its start, takes them from that list by position, so both
 * must make their folders in the same order. The fixture enters its folder before it opens the
 * kit, and closes the kit before it leaves.
 */
#include "tests/support/temp_dir.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "kit/backend/headless_backend.h"
#include "kit/kit.h"
#include "tests/support/test_system.h"

namespace {

bool exitGuardArmed = false;

void FailOnExit() {
  if (!exitGuardArmed) return;
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::fprintf(stderr, "\n%s%s%s: the program was ended by exit() before the test finished\n",
               test ? test->test_suite_name() : "", test ? "." : "", test ? test->name() : "");
  // _Exit flushes no streams, so the message is pushed out first; exit() may not be called again
  // from a handler it is running.
  std::fflush(stderr);
  std::_Exit(1);
}

}  // namespace

std::vector<std::string> FilesHereBesides(const std::string& name) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    if (entry.path().filename() != name) names.push_back(entry.path().filename().string());
  return names;
}

ExitGuard::ExitGuard() {
  // A handler cannot be taken back from atexit, so it is registered once per process and the flag
  // alone turns it on and off.
  static const bool registered = std::atexit(FailOnExit) == 0;
  (void)registered;
  exitGuardArmed = true;
}

ExitGuard::~ExitGuard() {
  exitGuardArmed = false;
}

void ExitGuard::Disarm() {
  exitGuardArmed = false;
}

namespace {

// The folders the running test has made, in order, for a death test's child: their paths
// between '|' (a character no Windows path has) in an environment variable the child inherits.
constexpr const char* kTestFoldersVariable = "SR_TEST_FOLDERS";
int liveFolders = 0;
std::size_t startersFoldersTaken = 0;

bool InDeathTestChild() {
  return !GTEST_FLAG_GET(internal_run_death_test).empty();
}

// The next of the starter's folders not yet taken; empty when there is none.
std::filesystem::path NextStartersFolder() {
  // Walks the list from its start on each call. With "a|b" and one folder taken, the first pass
  // moves start to 2 and the second returns "b"; a further call finds no more '|' and returns an
  // empty path.
  const char* list = std::getenv(kTestFoldersVariable);
  if (list == nullptr) return {};
  std::size_t start = 0;
  for (std::size_t i = 0;; ++i) {
    const std::string_view rest = std::string_view(list).substr(start);
    const std::size_t end = rest.find('|');
    if (i == startersFoldersTaken) {
      if (rest.empty()) return {};
      ++startersFoldersTaken;
      return std::filesystem::path(std::string(rest.substr(0, end)));
    }
    if (end == std::string_view::npos) return {};
    start += end + 1;
  }
}

}  // namespace

ScopedTempDir::ScopedTempDir() : previous_(std::filesystem::current_path()) {
  if (InDeathTestChild()) {
    path_ = NextStartersFolder();
    startersFolder_ = !path_.empty();
  }
  if (!startersFolder_) {
    path_ = testsystem::NewTempFolder("sr_test");
    if (path_.empty()) throw std::system_error(errno, std::generic_category(), "a new folder");
    if (!InDeathTestChild()) {
      // With no live folder, a value already in the variable is ignored, so the list starts
      // afresh.
      const char* list = liveFolders > 0 ? std::getenv(kTestFoldersVariable) : nullptr;
      const std::string folders =
          (list != nullptr && *list != '\0' ? std::string(list) + "|" : std::string()) +
          path_.string();
      testsystem::SetEnvironment(kTestFoldersVariable, folders.c_str());
      ++liveFolders;
    }
  }
  std::filesystem::current_path(path_);
}

ScopedTempDir::~ScopedTempDir() {
  std::error_code ec;
  // The folder is left before it is removed, as Windows does not remove a current directory; the
  // error codes keep the destructor from throwing.
  std::filesystem::current_path(previous_, ec);
  if (startersFolder_) return;
  std::filesystem::remove_all(path_, ec);
  // The list is cleared only with the last live folder: until then removed ones keep their places,
  // which a child counts by.
  if (!InDeathTestChild() && --liveFolders == 0)
    testsystem::SetEnvironment(kTestFoldersVariable, nullptr);
}

ScopedEnv::ScopedEnv(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
  if (const char* old = std::getenv(name_.c_str())) old_ = old;
  testsystem::SetEnvironment(name_, value ? value->c_str() : nullptr);
}

ScopedEnv::~ScopedEnv() {
  testsystem::SetEnvironment(name_, old_ ? old_->c_str() : nullptr);
}

// Defined here, as is the destructor, because unique_ptr needs the complete backend type to delete
// it.
TempDirTest::TempDirTest() : backend_(std::make_unique<HeadlessBackend>()) {}

TempDirTest::~TempDirTest() = default;

void TempDirTest::SetUp() {
  dir_.emplace();
  TheKit().Open(*backend_);
}

void TempDirTest::TearDown() {
  TheKit().Close();
  dir_.reset();
}
