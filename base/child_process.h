// A command run by the system's command interpreter, taking bytes from this program on its
// standard input: "/bin/sh -c <command>" on POSIX, "cmd.exe /d /s /c "<command>"" (the system's
// own cmd.exe) on Windows. Its standard output goes to the null device; the first line it writes
// on its standard error is kept for a message. It gets the environment of the program, with the
// given defaults for settings that are not set there (or set empty).
//
// Nothing here waits without bound. A write that the command takes no byte of for the bound
// fails; at the end the command has the bound to take what is left and to end, after which it
// is ended with everything it started. It has ended well only when it took every byte and
// ended by itself with exit status 0.
//
// What the command started is ended with it:
//   - POSIX: the command runs in a process group of its own, which is ended (SIGTERM, then
//     SIGKILL a second later at most) when it has to be. It gets the default actions of the
//     signals this program ignores for itself (SIGPIPE, SIGXFSZ) and the signal mask the
//     program had. While it runs, a SIGTERM, SIGHUP or SIGINT that ends the program (one it does
//     not ignore) ends the command's process group first (SIGTERM, and SIGKILL for what is still
//     there a second later); the program then ends as the signal would have ended it (through
//     the action it had before, such as the terminal's restoration), or with exit status 128 +
//     the signal where that action leaves it running (as process 1 of a PID namespace). A SIGCHLD
//     the program was started with ignored is set back to its default action when a command
//     starts, so that the command's end can be waited for.
//   - Windows: the command runs in a job object that ends every process in it when its last
//     handle closes: when the command has to be ended, when the command is done with (whatever
//     it left running), and when this program ends in any way. An exit status of an exception
//     (0xC0000000 and up: a crash) counts as an end by a signal.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// How a command stands after one look for its end: running, ended with exit status 0, or ended
// otherwise (another exit status, a signal, an end nobody can tell).
enum class CommandEnd { Running, ExitedWithZero, EndedOtherwise };

// The POSIX side's reading of one waitpid(pid, &status, WNOHANG), which answered got (with
// errno error where it failed). A command that no wait finds any more (another wait took its
// end) has ended otherwise: its exit status is unknown, so never a success.
CommandEnd CommandEndFound(pid_t pid, pid_t got, int status, int error);

// Settings given to the command when its environment lacks them: name and value.
using CommandDefaults = std::vector<std::pair<std::string, std::string>>;

// The environment entries ("NAME=value") with the defaults in place of the settings they lack or
// hold empty, added after the others. Names are compared ignoring the letter case where the
// system does (Windows).
std::vector<std::string> EnvironmentWithDefaults(const std::vector<std::string_view>& entries,
                                                 const CommandDefaults& defaults,
                                                 bool namesIgnoreCase);

class ChildSide;

class ChildProcess {
 public:
  // Starts the command; nullptr when it cannot be started (no interpreter, no pipe).
  static std::unique_ptr<ChildProcess> Start(const std::string& command,
                                             std::chrono::milliseconds bound,
                                             const CommandDefaults& defaults = {});
  // Ends the command within the bound if Finish has not, ending it when needed.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Hands the bytes to the command; written receives how many it took. False when not all
  // could be handed over: the command has ended, or took nothing for the bound. The command's
  // input holds up to 4 MiB at once where the system allows it.
  bool Write(const std::uint8_t* data, std::size_t n, std::size_t& written);
  // Closes the command's input and waits for its end. False when it did not end well: input
  // it did not take, a non-zero exit status, a signal, or no end within the bound (then it is
  // ended). Later calls give the same answer.
  bool Finish();
  // The first line the command wrote on its standard error, control characters made blanks;
  // empty when it wrote none.
  const std::string& FirstErrorLine() const { return errorLine_; }
  // The exit status of a command that ended by itself; -1 while it runs, or when a signal
  // ended it.
  int ExitStatus() const;

 private:
  using Clock = std::chrono::steady_clock;
  ChildProcess(std::unique_ptr<ChildSide> side, std::chrono::milliseconds bound);
  bool Reap();
  void ReadErrors();
  void WaitFor(Clock::time_point deadline, bool forInput);
  void Terminate();

  std::unique_ptr<ChildSide> side_;
  std::chrono::milliseconds bound_;
  bool ended_ = false;
  bool exitedWithZero_ = false;
  int exitStatus_ = -1;  // the status it exited with; -1 when a signal or something else ended it
  bool finished_ = false;
  bool succeeded_ = false;
  bool failed_ = false;  // a write could not hand its bytes over
  std::string errorLine_;
  bool errorLineDone_ = false;
};
