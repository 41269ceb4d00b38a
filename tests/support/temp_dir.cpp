/*
 * Gives a test surroundings of its own and puts the old ones back: working directory, environment
 * variable, and a flag that turns an early exit() into a failure. The guards change process-wide
 * state, so they must end in the reverse order of their start. TempDirTest enters its directory
 * before it opens the kit and closes the kit before it leaves.
 */
#include "tests/support/temp_dir.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "kit/backend/headless_backend.h"
#include "kit/kit.h"

namespace {

bool exitGuardArmed = false;

void FailOnExit() {
  if (!exitGuardArmed) return;
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::fprintf(stderr, "\n%s%s%s: the program was ended by exit() before the test finished\n",
               test ? test->test_suite_name() : "", test ? "." : "", test ? test->name() : "");
  // _Exit runs no further exit handlers and replaces the status exit() was given, so even exit(0)
  // ends as 1.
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
  // The static registers the handler once per process, however many guards are made; the flag
  // decides whether it acts.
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

ScopedTempDir::ScopedTempDir() : previous_(std::filesystem::current_path()) {
  std::string pattern = (std::filesystem::temp_directory_path() / "sr_test_XXXXXX").string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  // mkdtemp writes the name over the X's in place, so it needs a writable, terminated buffer.
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr)
    throw std::system_error(errno, std::generic_category(), "mkdtemp");
  path_ = buffer.data();
  std::filesystem::current_path(path_);
}

ScopedTempDir::~ScopedTempDir() {
  // The error_code overloads keep the destructor from throwing on a failed step.
  std::error_code ec;
  std::filesystem::current_path(previous_, ec);
  std::filesystem::remove_all(path_, ec);
}

ScopedEnv::ScopedEnv(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
  // The value is copied because setenv may invalidate the pointer getenv gave.
  if (const char* old = std::getenv(name_.c_str())) old_ = old;
  if (value)
    setenv(name_.c_str(), value->c_str(), 1);
  else
    unsetenv(name_.c_str());
}

ScopedEnv::~ScopedEnv() {
  if (old_)
    setenv(name_.c_str(), old_->c_str(), 1);
  else
    unsetenv(name_.c_str());
}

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
