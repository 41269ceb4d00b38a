// A command that prints: run by /bin/sh in a process group of its own, taking the printer's
// bytes on its standard input. Its standard output goes to /dev/null; the first line it writes
// on its standard error is kept for the message of a failed print. It gets the environment of
// the program, with the given defaults for settings that are not set there (or set empty), and
// the default actions of the signals this program ignores for itself (SIGPIPE, SIGXFSZ).
//
// Nothing here waits without bound. A write that the command takes no byte of for the bound
// fails; at the end the command has the bound to take what is left and to end, after which it
// is ended (SIGTERM, then SIGKILL, to its process group). A print succeeds only when the
// command took every byte and ended by itself with exit status 0.
//
// While the command runs, a SIGTERM, SIGHUP or SIGINT that ends the program (one it does not
// ignore) ends the command's process group first (SIGTERM, and SIGKILL for what is still there
// a second later), so that no command goes on with part of a print; the program then ends as
// the signal would have ended it (through the action it had before, such as the terminal's
// restoration), or with exit status 128 + the signal where that action leaves it running (as
// process 1 of a PID namespace). A SIGCHLD the program was started with ignored is set back to
// its default action when a command starts, so that the command's end can be waited for.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/file_descriptor.h"

// The bound: the environment setting PRINT_COMMAND_TIMEOUT in seconds (a decimal number
// from 0.001 to 86400) when it is one, else 30 seconds.
std::chrono::milliseconds PrintCommandTimeout();
// Why the setting PRINT_COMMAND_TIMEOUT, when set and not empty, is no such number (it would
// round to no time at all, or is no number): a one-line message naming it. Empty when it is
// usable or not set.
std::string PrintCommandTimeoutProblem();

// How a command stands after one look for its end, waitpid(pid, &status, WNOHANG), which
// answered got (with errno error where it failed): running, ended with exit status 0, or ended
// otherwise (another exit status, a signal). A command that no wait finds any more (another
// wait took its end) has ended otherwise: its exit status is unknown, so never a success.
enum class CommandEnd { Running, ExitedWithZero, EndedOtherwise };
CommandEnd CommandEndFound(pid_t pid, pid_t got, int status, int error);

// Settings given to the command when its environment lacks them: name and value.
using CommandDefaults = std::vector<std::pair<std::string, std::string>>;

class PrintCommand {
 public:
  // Starts the command; nullptr when it cannot be started (no shell, no pipe).
  static std::unique_ptr<PrintCommand> Start(const std::string& command,
                                             std::chrono::milliseconds bound,
                                             const CommandDefaults& defaults = {});
  // Ends the command within the bound if Finish has not, ending it by signal when needed.
  ~PrintCommand();
  PrintCommand(const PrintCommand&) = delete;
  PrintCommand& operator=(const PrintCommand&) = delete;

  // Hands the bytes to the command; written receives how many it took. False when not all
  // could be handed over: the command has ended, or took nothing for the bound. The command's
  // input is grown to hold them where the system allows it (up to 4 MiB).
  bool Write(const std::uint8_t* data, std::size_t n, std::size_t& written);
  // Closes the command's input and waits for its end. False when the print failed: input it
  // did not take, a non-zero exit status, a signal, or no end within the bound (then it is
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
  PrintCommand(pid_t pid, UniqueFd input, UniqueFd errors, std::chrono::milliseconds bound);
  bool Reap();
  void ReadErrors();
  void PollFor(Clock::time_point deadline, short inputEvents);
  void Terminate();

  pid_t pid_;
  UniqueFd input_;   // write end of the command's standard input; none once closed
  UniqueFd errors_;  // read end of its standard error; none once it reached its end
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
