// Print commands: the bound a run may be given, and a command ended with its process group
// when a signal ends the program half-way through a print.
#include "output/print_command.h"

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <signal.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/file_compare.h"
#include "tests/support/temp_dir.h"

namespace {

// A bound under a millisecond would round to no time at all and fail every print; such a
// value, and one that is no number of seconds, is refused with a message naming it.
TEST(OutputPrintCommand, ABoundIsSecondsFromAMillisecondToADay) {
  const std::pair<std::optional<std::string>, long> usable[] = {
      {std::nullopt, 30000}, {"", 30000}, {"2.5", 2500},       {"0.001", 1},
      {"0.0015", 2},         {"1e-3", 1}, {"86400", 86400000}, {"30", 30000},
  };
  for (const auto& [value, ms] : usable) {
    SCOPED_TRACE(value.value_or("(unset)"));
    ScopedEnv env("PRINT_COMMAND_TIMEOUT", value);
    EXPECT_EQ(PrintCommandTimeoutProblem(), "");
    EXPECT_EQ(PrintCommandTimeout().count(), ms);
  }
  for (const char* value : {"1e-9", "0.0004", "0.0009999", "0", "-1", "86400.5", "1e400", "nan",
                            "inf", "x", "5s", " ", "2 "}) {
    SCOPED_TRACE(value);
    ScopedEnv env("PRINT_COMMAND_TIMEOUT", value);
    EXPECT_EQ(PrintCommandTimeoutProblem(),
              std::string("PRINT_COMMAND_TIMEOUT=") + value +
                  " is not a time for a print command: it takes seconds from 0.001 to 86400");
  }
}

#if !defined(_WIN32)
// Whether the process runs (an ended one may stay a zombie until its parent reaps it).
bool Running(pid_t pid) {
  const auto stat = ReadFileBytes("/proc/" + std::to_string(pid) + "/stat");
  if (!stat) return false;
  const auto paren = stat->rfind(')');
  return paren != std::string::npos && paren + 2 < stat->size() && (*stat)[paren + 2] != 'Z';
}

void ExitSeven(int) {
  _exit(7);
}

// An action that leaves the program running, as the default action does for process 1 of a
// PID namespace.
void ReturnOnly(int) {}

// A signal that ends the program while a command prints ends the command's process group (the
// command and what it started) and then ends the program as it would have without the command:
// by the signal, or by the action the program had set for it (as the terminal's restoration),
// and with exit status 128 + the signal where that action leaves it running. An ignored signal
// stays ignored and ends nothing.
TEST(OutputPrintCommand, ASignalThatEndsTheProgramEndsTheCommandFirst) {
  ScopedTempDir dir;
  const std::string pids = (dir.path() / "pids").string();
  struct Case {
    int signal;
    void (*action)(int);  // the program's own action, SIG_DFL or SIG_IGN
    bool programEnds;
    bool byTheSignal;  // else with exitCode
    int exitCode;
  } cases[] = {
      {SIGTERM, SIG_DFL, true, true, 0},
      {SIGHUP, SIG_DFL, true, true, 0},
      {SIGINT, SIG_DFL, true, true, 0},
      {SIGTERM, ExitSeven, true, false, 7},
      {SIGTERM, ReturnOnly, true, false, 128 + SIGTERM},
      {SIGHUP, ReturnOnly, true, false, 128 + SIGHUP},
      {SIGINT, SIG_IGN, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(strsignal(c.signal));
    ::unlink(pids.c_str());
    const pid_t program = ::fork();
    ASSERT_GE(program, 0);
    if (program == 0) {
      ::signal(c.signal, c.action);
      // The command and a child of its own; it reads nothing, so the print is in progress.
      auto command =
          PrintCommand::Start("trap '' TERM; sleep 1000 & echo $$ $! > '" + pids + "'; wait",
                              std::chrono::milliseconds(20000));
      if (!command) _exit(3);
      const std::vector<std::uint8_t> job(1 << 20, 'x');  // more than its input holds
      std::size_t written = 0;
      while (::access(pids.c_str(), F_OK) != 0) ::usleep(10000);
      ::kill(::getpid(), c.signal);
      if (c.programEnds) command->Write(job.data(), job.size(), written);
      _exit(0);  // the signal is ignored: the print goes on until this program ends
    }
    int status = 0;
    ASSERT_EQ(::waitpid(program, &status, 0), program);
    if (c.byTheSignal) {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.exitCode) << status;
    }
    const auto text = ReadFileBytes(pids);
    ASSERT_TRUE(text.has_value());
    const pid_t shell = static_cast<pid_t>(std::stol(*text));
    const pid_t sleeper = static_cast<pid_t>(std::stol(text->substr(text->find(' '))));
    if (c.programEnds) {
      // SIGTERM for the group, then SIGKILL for what ignores it.
      for (int i = 0; i < 300 && (Running(shell) || Running(sleeper)); ++i) ::usleep(10000);
      EXPECT_FALSE(Running(sleeper)) << "the command's own child was left running";
      EXPECT_FALSE(Running(shell)) << "the command was left running";
    } else {
      EXPECT_TRUE(Running(shell)) << "an ignored signal ended the command";
      ::kill(-shell, SIGKILL);  // the program ended without ending it; the test does
    }
  }
}

// A job that the command's input can hold is in it at once: a program that is ended by a signal
// no handler sees (SIGKILL; here SIGALRM with its default action) before the command reads it
// still leaves the command the whole job, never a part of it.
TEST(OutputPrintCommand, AJobTheInputHoldsIsTheCommandsWholeAtOnce) {
  ScopedTempDir dir;
  const std::string out = (dir.path() / "printed").string();
  const std::size_t size = 600000;  // far more than a pipe holds unless grown
  const pid_t program = ::fork();
  ASSERT_GE(program, 0);
  if (program == 0) {
    ::signal(SIGALRM, SIG_DFL);
    auto command =
        PrintCommand::Start("sleep 1; cat > '" + out + "'", std::chrono::milliseconds(20000));
    if (!command) _exit(3);
    const std::vector<std::uint8_t> job(size, 'x');
    // Ends the program while the command has not read yet.
    const struct itimerval soon = {{0, 0}, {0, 300000}};
    ::setitimer(ITIMER_REAL, &soon, nullptr);
    std::size_t written = 0;
    command->Write(job.data(), job.size(), written);
    ::pause();
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(program, &status, 0), program);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) << status;
  std::size_t got = 0;
  for (int i = 0; i < 300; ++i) {
    got = ReadFileBytes(out).value_or("").size();
    if (got == size) break;
    ::usleep(10000);
  }
  EXPECT_EQ(got, size);
}

// The wait status of a child that ends as run says (an exit code, or a signal).
int EndedChildStatus(int exitCode, int signal) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (signal != 0) ::raise(signal);
    _exit(exitCode);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

// Only a command seen ending with exit status 0 has ended well. One that no wait finds any
// more (another wait took its end, as when the program is process 1 of a PID namespace) has
// ended with an exit status nobody knows, which is no success either.
TEST(OutputPrintCommand, OnlyACommandSeenExitingWithZeroEndedWell) {
  const pid_t pid = 4321;
  const struct {
    const char* what;
    pid_t got;
    int status;
    int error;
    CommandEnd end;
  } cases[] = {
      {"exit status 0", pid, EndedChildStatus(0, 0), 0, CommandEnd::ExitedWithZero},
      {"exit status 1", pid, EndedChildStatus(1, 0), 0, CommandEnd::EndedOtherwise},
      {"exit status 255", pid, EndedChildStatus(255, 0), 0, CommandEnd::EndedOtherwise},
      {"ended by SIGTERM", pid, EndedChildStatus(0, SIGTERM), 0, CommandEnd::EndedOtherwise},
      {"ended by SIGKILL", pid, EndedChildStatus(0, SIGKILL), 0, CommandEnd::EndedOtherwise},
      {"still running", 0, 0, 0, CommandEnd::Running},
      {"no such child", -1, 0, ECHILD, CommandEnd::EndedOtherwise},
      {"interrupted", -1, 0, EINTR, CommandEnd::Running},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CommandEndFound(pid, c.got, c.status, c.error), c.end);
  }
}

#else
// Signals, process groups and POSIX wait statuses: the Windows side of ending a command with
// the program is tested in tests/base.
TEST(OutputPrintCommand, ASignalThatEndsTheProgramEndsTheCommandFirst) {
  GTEST_SKIP() << "POSIX signals and process groups";
}
TEST(OutputPrintCommand, AJobTheInputHoldsIsTheCommandsWholeAtOnce) {
  GTEST_SKIP() << "the program is a forked copy ended by SIGALRM";
}
TEST(OutputPrintCommand, OnlyACommandSeenExitingWithZeroEndedWell) {
  GTEST_SKIP() << "POSIX wait statuses of forked children";
}
#endif

// A print command ends well or badly as it says also in a program started with SIGCHLD
// ignored (where the system would discard the command's end unasked), and one ended by a
// signal never counts as printed.
TEST(OutputPrintCommand, APrintSucceedsOnlyWhenTheCommandExitsWithZero) {
  const struct {
    const char* command;
    bool printed;
  } commands[] = {
#if defined(_WIN32)
    // In cmd.exe's words; a command ended from outside is tested in tests/base.
    {"more >NUL", true},
    {"more >NUL & exit 1", false},
    {"more >NUL & exit 255", false},
#else
    {"cat >/dev/null", true},
    {"cat >/dev/null; exit 1", false},
    {"cat >/dev/null; kill -TERM $$", false},
    {"cat >/dev/null; kill -KILL $$", false},
#endif
  };
  const auto print = [](const char* text) {
    auto command = PrintCommand::Start(text, std::chrono::milliseconds(20000));
    if (!command) return 3;
    const std::uint8_t job[] = {'x', '\n'};
    std::size_t written = 0;
    command->Write(job, sizeof job, written);
    return command->Finish() ? 0 : 1;
  };
#if defined(_WIN32)
  for (const auto& c : commands) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(print(c.command), c.printed ? 0 : 1);
  }
#else
  for (const bool ignored : {false, true}) {
    for (const auto& c : commands) {
      SCOPED_TRACE(std::string(c.command) + (ignored ? ", SIGCHLD ignored" : ""));
      const pid_t program = ::fork();
      ASSERT_GE(program, 0);
      if (program == 0) {
        if (ignored) ::signal(SIGCHLD, SIG_IGN);
        _exit(print(c.command));
      }
      int status = 0;
      ASSERT_EQ(::waitpid(program, &status, 0), program);
      ASSERT_TRUE(WIFEXITED(status)) << status;
      EXPECT_EQ(WEXITSTATUS(status), c.printed ? 0 : 1);
    }
  }
#endif
}

}  // namespace
