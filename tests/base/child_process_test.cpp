// A command run with a pipe to its standard input: it gets every byte, its exit status and the
// first line of its standard error are told, and no wait lasts past the bound, after which the
// command is ended with what it started. The commands are this test program started again by
// the system's interpreter, in the part it is given in the environment (kRoleVariable).
#include "base/child_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#if defined(_WIN32)
#include <io.h>
#include <process.h>
#include <windows.h>
#else
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

constexpr char kRoleVariable[] = "SR_CHILD_PROCESS_TEST_ROLE";

// --- The command's side: this program started again with a role, which it plays before the
// tests would run.

int ProcessId() {
#if defined(_WIN32)
  return static_cast<int>(::GetCurrentProcessId());
#else
  return static_cast<int>(::getpid());
#endif
}

std::string ThisProgram() {
#if defined(_WIN32)
  char path[MAX_PATH * 4];
  const DWORD n = ::GetModuleFileNameA(nullptr, path, sizeof path);
  return std::string(path, n);
#else
  return fs::read_symlink("/proc/self/exe").string();
#endif
}

[[noreturn]] void SleepLong() {
  for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}

// Starts this program again as a sleeper, the command's own child: its process id.
int StartSleeper() {
#if defined(_WIN32)
  ::SetEnvironmentVariableA(kRoleVariable, "sleep");
  std::string line = "\"" + ThisProgram() + "\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!::CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &started))
    return -1;
  ::CloseHandle(started.hThread);
  ::CloseHandle(started.hProcess);
  return static_cast<int>(started.dwProcessId);
#else
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::signal(SIGTERM, SIG_IGN);
    SleepLong();
  }
  return static_cast<int>(pid);
#endif
}

// The roles, "what:argument":
//   copy:CODE:FILE   copies its standard input to FILE and exits with CODE
//   ignore:CODE      reads nothing and exits with CODE
//   complain         writes two lines on its standard error, reads all and exits with 0
//   signal           reads all and ends as a signal (an exception on Windows) ends it
//   tree:FILE        starts a sleeper, writes both process ids to FILE and sleeps, reading
//                    nothing and ignoring SIGTERM
[[noreturn]] void PlayRole(const std::string& role) {
#if defined(_WIN32)
  ::_setmode(0, _O_BINARY);
#endif
  const auto readAll = [] {
    std::string bytes;
    char chunk[4096];
    for (;;) {
#if defined(_WIN32)
      const int n = ::_read(0, chunk, sizeof chunk);
#else
      const ssize_t n = ::read(0, chunk, sizeof chunk);
#endif
      if (n <= 0) return bytes;
      bytes.append(chunk, static_cast<std::size_t>(n));
    }
  };
  const std::size_t colon = role.find(':');
  const std::string what = role.substr(0, colon);
  const std::string rest = colon == std::string::npos ? "" : role.substr(colon + 1);
  if (what == "copy") {
    const std::size_t second = rest.find(':');
    const std::string bytes = readAll();
    std::ofstream(rest.substr(second + 1), std::ios::binary) << bytes;
    std::_Exit(std::atoi(rest.substr(0, second).c_str()));
  }
  if (what == "ignore") std::_Exit(std::atoi(rest.c_str()));
  if (what == "complain") {
    std::fputs("first\tline\r\nsecond line\n", stderr);
    std::fflush(stderr);
    readAll();
    std::_Exit(0);
  }
  if (what == "signal") {
    readAll();
#if defined(_WIN32)
    ::ExitProcess(0xC000013A);  // the status of a program ended by Ctrl+C
#else
    ::signal(SIGTERM, SIG_DFL);
    ::raise(SIGTERM);
#endif
  }
  if (what == "tree") {
#if !defined(_WIN32)
    ::signal(SIGTERM, SIG_IGN);
#endif
    const int sleeper = StartSleeper();
    std::ofstream(rest + ".new") << ProcessId() << ' ' << sleeper << '\n';
    fs::rename(rest + ".new", rest);
  }
  SleepLong();
}

const bool kRolePlayed = [] {
  const char* role = std::getenv(kRoleVariable);
  if (role != nullptr && *role != '\0') PlayRole(role);
  return false;
}();

// --- The tests' side.

// The command that runs this program in role: in place of the shell on POSIX, so that its end
// by a signal is the command's (cmd.exe exits with the status of what it ran).
std::string CommandFor(const std::string& role, CommandDefaults& defaults) {
  defaults = {{kRoleVariable, role}};
#if defined(_WIN32)
  return "\"" + ThisProgram() + "\"";
#else
  return "exec '" + ThisProgram() + "'";
#endif
}

bool Running(int pid) {
#if defined(_WIN32)
  const HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
  if (process == nullptr) return false;
  const bool running = ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  ::CloseHandle(process);
  return running;
#else
  // An ended process of another parent may stay a zombie until init reaps it.
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const auto paren = text.rfind(')');
  return paren != std::string::npos && paren + 2 < text.size() && text[paren + 2] != 'Z';
#endif
}

class ChildProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("sr-child-process-" + std::to_string(ProcessId()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder_);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  std::string File(const char* name) const { return (folder_ / name).string(); }

  fs::path folder_;
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Every byte value, more than one write takes at once, reaches the command as it was; it has
// ended well only when it took them all and exited with status 0 by itself.
TEST_F(ChildProcessTest, ACommandEndsWellOnlyWithEveryByteTakenAndStatusZero) {
  std::vector<std::uint8_t> job(300000);
  for (std::size_t i = 0; i < job.size(); ++i) job[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
  const std::string copied = File("copied");
  const struct {
    std::string role;
    bool endsWell;
    int exitStatus;
    bool copies;
  } cases[] = {
      {"copy:0:" + copied, true, 0, true},
      {"copy:3:" + copied, false, 3, true},
      {"ignore:0", false, 0, false},
      {"signal", false, -1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.role);
    fs::remove(copied);
    CommandDefaults defaults;
    const std::string command = CommandFor(c.role, defaults);
    auto child = ChildProcess::Start(command, milliseconds(20000), defaults);
    ASSERT_NE(child, nullptr);
    std::size_t written = 0;
    child->Write(job.data(), job.size(), written);
    EXPECT_EQ(child->Finish(), c.endsWell);
    EXPECT_EQ(child->Finish(), c.endsWell) << "a later call gives the same answer";
    EXPECT_EQ(child->ExitStatus(), c.exitStatus);
    if (c.copies) {
      EXPECT_EQ(ReadFile(copied), std::string(job.begin(), job.end()));
    }
  }
}

// The first line of the command's standard error is kept, its control characters made blanks.
TEST_F(ChildProcessTest, TheFirstLineOfTheStandardErrorIsKept) {
  CommandDefaults defaults;
  const std::string command = CommandFor("complain", defaults);
  auto child = ChildProcess::Start(command, milliseconds(20000), defaults);
  ASSERT_NE(child, nullptr);
  const std::uint8_t job[] = {'x', '\n'};
  std::size_t written = 0;
  EXPECT_TRUE(child->Write(job, sizeof job, written));
  EXPECT_EQ(written, sizeof job);
  EXPECT_TRUE(child->Finish());
  EXPECT_EQ(child->FirstErrorLine(), "first line");
}

// A command that takes nothing keeps neither a write nor the end waiting past the bound, and is
// then ended with the process it started (which on POSIX ignores SIGTERM): run in place of the
// shell, and run by the shell, which SIGTERM ends first.
class ChildProcessTreeTest : public ChildProcessTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ChildProcessTreeTest, ACommandThatTakesNothingIsEndedWithWhatItStartedAfterTheBound) {
  const std::string pids = File("pids");
  CommandDefaults defaults;
  std::string command = CommandFor("tree:" + pids, defaults);
  if (GetParam()) command = "\"" + ThisProgram() + "\" & exit 0";
#if !defined(_WIN32)
  if (GetParam()) command = "'" + ThisProgram() + "'; exit 0";
#endif
  const milliseconds bound(500);
  auto child = ChildProcess::Start(command, bound, defaults);
  ASSERT_NE(child, nullptr);
  for (int i = 0; i < 2000 && !fs::exists(pids); ++i) std::this_thread::sleep_for(milliseconds(10));
  ASSERT_TRUE(fs::exists(pids));
  const std::vector<std::uint8_t> job(std::size_t{9} << 20, 'x');  // more than its input holds
  std::size_t written = 0;
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(child->Write(job.data(), job.size(), written));
  EXPECT_LT(written, job.size());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  start = std::chrono::steady_clock::now();
  EXPECT_FALSE(child->Finish());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(child->ExitStatus(), -1);
  std::ifstream in(pids);
  int program = 0, sleeper = 0;
  in >> program >> sleeper;
  ASSERT_GT(program, 0);
  ASSERT_GT(sleeper, 0);
  for (int i = 0; i < 300 && (Running(program) || Running(sleeper)); ++i)
    std::this_thread::sleep_for(milliseconds(10));
  EXPECT_FALSE(Running(program)) << "the command was left running";
  EXPECT_FALSE(Running(sleeper)) << "the command's own child was left running";
}

INSTANTIATE_TEST_SUITE_P(InPlaceOrUnderTheShell, ChildProcessTreeTest, ::testing::Bool());

// The defaults stand in for the settings the environment lacks or holds empty; the others stay
// as they are, and a name is one whatever its letter case where the system says so.
TEST(ChildProcessEnvironment, DefaultsFillWhatTheEnvironmentLacks) {
  const CommandDefaults defaults = {{"CODE", "852"}, {"MODE", "x"}};
  const struct {
    std::vector<std::string_view> entries;
    bool ignoreCase;
    std::vector<std::string> environment;
  } cases[] = {
      {{"PATH=/bin", "HOME=/h"}, false, {"PATH=/bin", "HOME=/h", "CODE=852", "MODE=x"}},
      {{"CODE=437", "PATH=/bin"}, false, {"CODE=437", "PATH=/bin", "MODE=x"}},
      {{"CODE=", "MODE=y"}, false, {"MODE=y", "CODE=852"}},
      {{"code=437", "CODEX=1"}, false, {"code=437", "CODEX=1", "CODE=852", "MODE=x"}},
      {{"code=437", "CODEX=1", "mode="}, true, {"code=437", "CODEX=1", "MODE=x"}},
      {{"=C:=C:\\x", "Path=C:\\w"}, true, {"=C:=C:\\x", "Path=C:\\w", "CODE=852", "MODE=x"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EnvironmentWithDefaults(c.entries, defaults, c.ignoreCase), c.environment);
  }
}

// The command is the interpreter's to read as a whole, quotes and all: here the program (in
// quotes) and then a command of the interpreter's own that sets the exit status.
TEST_F(ChildProcessTest, TheCommandIsReadAsTheInterpreterReadsIt) {
  const std::string copied = File("copied");
  CommandDefaults defaults;
#if defined(_WIN32)
  const std::string command = "\"" + ThisProgram() + "\" \"an argument\" & exit 4";
#else
  const std::string command = "'" + ThisProgram() + "' 'an argument'; exit 4";
#endif
  CommandFor("copy:0:" + copied, defaults);
  auto child = ChildProcess::Start(command, milliseconds(20000), defaults);
  ASSERT_NE(child, nullptr);
  const std::uint8_t job[] = {'a', '\r', '\n', 0x1A, 0xFF};
  std::size_t written = 0;
  EXPECT_TRUE(child->Write(job, sizeof job, written));
  EXPECT_FALSE(child->Finish());
  EXPECT_EQ(child->ExitStatus(), 4);
  EXPECT_EQ(ReadFile(copied), std::string(job, job + sizeof job));
}

// A command given no bytes finds the end of its input at once.
TEST_F(ChildProcessTest, ACommandGivenNoBytesFindsTheEndOfItsInput) {
  const std::string copied = File("copied");
  CommandDefaults defaults;
  const std::string command = CommandFor("copy:0:" + copied, defaults);
  auto child = ChildProcess::Start(command, milliseconds(20000), defaults);
  ASSERT_NE(child, nullptr);
  EXPECT_TRUE(child->Finish());
  EXPECT_TRUE(fs::exists(copied));
  EXPECT_EQ(ReadFile(copied), "");
}

}  // namespace
