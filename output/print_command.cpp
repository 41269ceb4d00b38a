#include "output/print_command.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>

#include "base/rounding.h"
#include "base/signal_end.h"

extern char** environ;

namespace {

constexpr std::chrono::milliseconds kDefaultBound{30000};
// How often a wait looks again at the command's end and at the bytes left in its input.
constexpr std::chrono::milliseconds kSlice{10};
// The longest line kept from the command's standard error.
constexpr std::size_t kErrorLineLimit = 200;

void SetNonBlocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

// The most a command's input is grown to hold at once.
constexpr std::size_t kLargestInput = std::size_t{4} << 20;

// Grows the pipe to hold n bytes where the system allows it (up to kLargestInput), so that a
// job of that size is in the command's input at once: then even a program ended by SIGKILL,
// which no handler sees, leaves the command the whole job.
void GrowPipeFor(int fd, std::size_t n) {
  std::size_t size = n < kLargestInput ? n : kLargestInput;
  while (size > 65536 && ::fcntl(fd, F_SETPIPE_SZ, static_cast<int>(size)) < 0) size /= 2;
}

// Bytes written into the pipe that the command has not read yet.
int UnreadBytes(int fd) {
  int n = 0;
  return ::ioctl(fd, FIONREAD, &n) == 0 ? n : 0;
}

constexpr const char* kTimeoutSetting = "PRINT_COMMAND_TIMEOUT";
constexpr double kLeastBoundSeconds = 0.001;
constexpr double kMostBoundSeconds = 86400;

// The seconds of a usable setting, or a negative number.
double BoundSeconds(const char* value) {
  char* end = nullptr;
  errno = 0;
  const double seconds = std::strtod(value, &end);
  if (end == value || *end != '\0' || errno == ERANGE || !std::isfinite(seconds) ||
      seconds < kLeastBoundSeconds || seconds > kMostBoundSeconds)
    return -1;
  return seconds;
}

// The signals that end the program and, on the way, the command's process group.
constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT};
constexpr std::size_t kEndingSignalCount = sizeof kEndingSignals / sizeof kEndingSignals[0];

// The process group of the command that runs (0: none), for the signal handler.
volatile std::sig_atomic_t runningGroup = 0;
struct sigaction previousActions[kEndingSignalCount];
bool handlerInstalled[kEndingSignalCount] = {};

// A SIGCHLD ignored (or SA_NOCLDWAIT), as whoever started the program may leave it, makes the
// system discard the command's end, so that no wait could tell how it ended: the default
// action keeps it for the wait.
void KeepChildrensEnds() {
  struct sigaction current {};
  if (::sigaction(SIGCHLD, nullptr, &current) != 0) return;
  if (current.sa_handler != SIG_IGN && (current.sa_flags & SA_NOCLDWAIT) == 0) return;
  struct sigaction keep {};
  keep.sa_handler = SIG_DFL;
  sigemptyset(&keep.sa_mask);
  ::sigaction(SIGCHLD, &keep, nullptr);
}

void AddEndingSignals(sigset_t& set) {
  for (const int sig : kEndingSignals) sigaddset(&set, sig);
}

// Async-signal-safe only: kill, waitpid, nanosleep, sigaction, and the end by the signal.
void EndCommandOnSignal(int sig) {
  const pid_t group = runningGroup;
  if (group > 0) {
    runningGroup = 0;
    ::kill(-group, SIGTERM);
    ::kill(-group, SIGCONT);  // a stopped member takes the signal too
    bool gone = false;
    for (int i = 0; i < 100 && !gone; ++i) {
      ::waitpid(group, nullptr, WNOHANG);  // the shell, once it has ended
      gone = ::kill(-group, 0) != 0 && errno == ESRCH;
      if (!gone) {
        const struct timespec slice = {0, 10 * 1000 * 1000};
        ::nanosleep(&slice, nullptr);
      }
    }
    if (!gone) ::kill(-group, SIGKILL);
  }
  // The program ends as the signal ends it: through the action it had before the command, and
  // in any case ends, also where that action leaves it running.
  for (std::size_t i = 0; i < kEndingSignalCount; ++i) {
    if (handlerInstalled[i]) ::sigaction(kEndingSignals[i], &previousActions[i], nullptr);
    handlerInstalled[i] = false;
  }
  EndBySignal(sig);
}

// With the ending signals blocked: the handler that ends the group, for each of them the
// program does not ignore.
void WatchCommand(pid_t group) {
  runningGroup = group;
  struct sigaction ending {};
  ending.sa_handler = EndCommandOnSignal;
  sigemptyset(&ending.sa_mask);
  AddEndingSignals(ending.sa_mask);
  for (std::size_t i = 0; i < kEndingSignalCount; ++i) {
    struct sigaction current {};
    ::sigaction(kEndingSignals[i], nullptr, &current);
    if (current.sa_handler == SIG_IGN) continue;
    handlerInstalled[i] = ::sigaction(kEndingSignals[i], &ending, &previousActions[i]) == 0;
  }
}

// With the ending signals blocked: the command has ended, the handler goes.
void StopWatchingCommand() {
  runningGroup = 0;
  for (std::size_t i = 0; i < kEndingSignalCount; ++i) {
    if (handlerInstalled[i]) ::sigaction(kEndingSignals[i], &previousActions[i], nullptr);
    handlerInstalled[i] = false;
  }
}

// Blocks the ending signals for its lifetime, so that the handler never sees a command half
// started or half reaped.
class EndingSignalsBlocked {
 public:
  EndingSignalsBlocked() {
    sigset_t set;
    sigemptyset(&set);
    AddEndingSignals(set);
    ::sigprocmask(SIG_BLOCK, &set, &saved_);
  }
  ~EndingSignalsBlocked() { ::sigprocmask(SIG_SETMASK, &saved_, nullptr); }
  EndingSignalsBlocked(const EndingSignalsBlocked&) = delete;
  EndingSignalsBlocked& operator=(const EndingSignalsBlocked&) = delete;
  const sigset_t& Saved() const { return saved_; }

 private:
  sigset_t saved_;
};

// The program's environment with the defaults where it lacks them (or holds them empty).
std::vector<std::string> CommandEnvironment(const CommandDefaults& defaults) {
  std::vector<std::string> env;
  std::vector<bool> given(defaults.size(), false);
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view text = *entry;
    bool replaced = false;
    for (std::size_t i = 0; i < defaults.size(); ++i) {
      const std::string& name = defaults[i].first;
      if (text.size() > name.size() && text.compare(0, name.size(), name) == 0 &&
          text[name.size()] == '=') {
        given[i] = text.size() > name.size() + 1;
        replaced = !given[i];
      }
    }
    if (!replaced) env.emplace_back(text);
  }
  for (std::size_t i = 0; i < defaults.size(); ++i)
    if (!given[i]) env.push_back(defaults[i].first + "=" + defaults[i].second);
  return env;
}

}  // namespace

std::chrono::milliseconds PrintCommandTimeout() {
  const char* value = std::getenv(kTimeoutSetting);
  if (value == nullptr || *value == '\0') return kDefaultBound;
  const double seconds = BoundSeconds(value);
  if (seconds < 0) return kDefaultBound;
  return std::chrono::milliseconds(static_cast<long long>(RoundNonNegative(seconds * 1000)));
}

std::string PrintCommandTimeoutProblem() {
  const char* value = std::getenv(kTimeoutSetting);
  if (value == nullptr || *value == '\0' || BoundSeconds(value) >= 0) return std::string();
  return std::string(kTimeoutSetting) + "=" + value +
         " is not a time for a print command: it takes seconds from 0.001 to 86400";
}

CommandEnd CommandEndFound(pid_t pid, pid_t got, int status, int error) {
  if (got == pid)
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? CommandEnd::ExitedWithZero
                                                         : CommandEnd::EndedOtherwise;
  // No such child any more: its end was taken by another wait, with a status unknown here.
  if (got < 0 && error == ECHILD) return CommandEnd::EndedOtherwise;
  return CommandEnd::Running;
}

PrintCommand::PrintCommand(pid_t pid, UniqueFd input, UniqueFd errors,
                           std::chrono::milliseconds bound)
    : pid_(pid), input_(std::move(input)), errors_(std::move(errors)), bound_(bound) {}

std::unique_ptr<PrintCommand> PrintCommand::Start(const std::string& command,
                                                  std::chrono::milliseconds bound,
                                                  const CommandDefaults& defaults) {
  // A command that has ended must make writing fail, not end the program.
  ::signal(SIGPIPE, SIG_IGN);
  KeepChildrensEnds();
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return nullptr;
  UniqueFd inRead(fds[0]), inWrite(fds[1]);
  if (::pipe2(fds, O_CLOEXEC) != 0) return nullptr;
  UniqueFd errRead(fds[0]), errWrite(fds[1]);
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  posix_spawn_file_actions_adddup2(&actions, inRead.get(), 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, errWrite.get(), 2);
  // The command gets the default SIGPIPE and SIGXFSZ, whatever this program does with them,
  // the signal mask the program had, and a process group of its own, so that ending it ends
  // what it started too.
  const EndingSignalsBlocked blocked;
  sigset_t signalDefaults;
  sigemptyset(&signalDefaults);
  sigaddset(&signalDefaults, SIGPIPE);
  sigaddset(&signalDefaults, SIGXFSZ);
  posix_spawnattr_setsigdefault(&attr, &signalDefaults);
  posix_spawnattr_setsigmask(&attr, &blocked.Saved());
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr,
                           POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
  char sh[] = "sh";
  char dashC[] = "-c";
  std::string cmd = command;
  char* argv[] = {sh, dashC, cmd.data(), nullptr};
  std::vector<std::string> env = CommandEnvironment(defaults);
  std::vector<char*> envp;
  for (std::string& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, "/bin/sh", &actions, &attr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) return nullptr;
  WatchCommand(pid);
  inRead.reset();
  errWrite.reset();
  SetNonBlocking(inWrite.get());
  SetNonBlocking(errRead.get());
  return std::unique_ptr<PrintCommand>(
      new PrintCommand(pid, std::move(inWrite), std::move(errRead), bound));
}

PrintCommand::~PrintCommand() {
  Finish();
}

bool PrintCommand::Reap() {
  if (ended_) return true;
  // The handler must not signal the group of a command reaped here (its number may be used
  // again).
  const EndingSignalsBlocked blocked;
  int status = 0;
  pid_t got;
  do {
    got = ::waitpid(pid_, &status, WNOHANG);
  } while (got < 0 && errno == EINTR);
  const CommandEnd end = CommandEndFound(pid_, got, status, got < 0 ? errno : 0);
  if (end != CommandEnd::Running) {
    ended_ = true;
    exitedWithZero_ = end == CommandEnd::ExitedWithZero;
    exitStatus_ = got == pid_ && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    StopWatchingCommand();
  }
  return ended_;
}

void PrintCommand::ReadErrors() {
  while (errors_.valid()) {
    char chunk[512];
    const ssize_t n = ::read(errors_.get(), chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return;  // nothing more for now
    if (n == 0) {
      errors_.reset();
      return;
    }
    for (ssize_t i = 0; i < n && !errorLineDone_; ++i) {
      const unsigned char c = static_cast<unsigned char>(chunk[i]);
      if (c == '\n') {
        errorLineDone_ = true;
      } else if (c != '\r' && errorLine_.size() < kErrorLineLimit) {
        errorLine_ += (c < 0x20 || c == 0x7F) ? ' ' : static_cast<char>(c);
      }
    }
  }
}

// Waits up to one slice, and never past the deadline, for room in the command's input (when
// inputEvents asks for it) or for what it writes on its standard error, which is read.
void PrintCommand::PollFor(Clock::time_point deadline, short inputEvents) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  const auto wait = left < kSlice ? left : kSlice;
  pollfd fds[2];
  nfds_t count = 0;
  if (errors_.valid()) fds[count++] = pollfd{errors_.get(), POLLIN, 0};
  if (inputEvents != 0 && input_.valid()) fds[count++] = pollfd{input_.get(), inputEvents, 0};
  ::poll(fds, count, wait.count() > 0 ? static_cast<int>(wait.count()) : 0);
  ReadErrors();
}

bool PrintCommand::Write(const std::uint8_t* data, std::size_t n, std::size_t& written) {
  written = 0;
  if (failed_ || finished_ || !input_.valid()) return n == 0;
  GrowPipeFor(input_.get(), n);
  auto deadline = Clock::now() + bound_;
  while (written < n) {
    const ssize_t got = ::write(input_.get(), data + written, n - written);
    if (got > 0) {
      written += static_cast<std::size_t>(got);
      deadline = Clock::now() + bound_;
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    // The pipe is full: wait for the command to read, unless it has ended or kept us waiting
    // for the whole bound.
    if ((got < 0 && errno != EAGAIN) || got == 0 || Reap() || Clock::now() >= deadline) {
      failed_ = true;
      ReadErrors();
      return false;
    }
    PollFor(deadline, POLLOUT);
  }
  ReadErrors();
  return true;
}

void PrintCommand::Terminate() {
  if (ended_) return;
  ::kill(-pid_, SIGTERM);
  const auto grace =
      Clock::now() +
      (bound_ < std::chrono::milliseconds(1000) ? bound_ : std::chrono::milliseconds(1000));
  while (!Reap() && Clock::now() < grace) PollFor(grace, 0);
  if (ended_) return;
  ::kill(-pid_, SIGKILL);
  const auto last = Clock::now() + std::chrono::milliseconds(1000);
  while (!Reap() && Clock::now() < last) PollFor(last, 0);
}

int PrintCommand::ExitStatus() const {
  return ended_ ? exitStatus_ : -1;
}

bool PrintCommand::Finish() {
  if (finished_) return succeeded_;
  finished_ = true;
  const auto deadline = Clock::now() + bound_;
  bool untaken = failed_;
  bool timedOut = false;
  // The command reads what is left in its input, or ends without it.
  while (!untaken && input_.valid() && UnreadBytes(input_.get()) > 0) {
    if (Reap()) {
      untaken = UnreadBytes(input_.get()) > 0;
    } else if (Clock::now() >= deadline) {
      timedOut = true;
    } else {
      PollFor(deadline, 0);
      continue;
    }
    break;
  }
  input_.reset();
  // A print that failed already does not wait for the command any longer.
  while (!untaken && !timedOut && !Reap()) {
    if (Clock::now() >= deadline) {
      timedOut = true;
    } else {
      PollFor(deadline, 0);
    }
  }
  if (!Reap()) Terminate();
  ReadErrors();
  succeeded_ = !untaken && !timedOut && ended_ && exitedWithZero_;
  return succeeded_;
}
