#include "base/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>

#include "base/child_process_system.h"
#include "base/file_descriptor.h"
#include "base/process.h"
#include "base/signal_end.h"

extern char** environ;

namespace {

void SetNonBlocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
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

// The command run by /bin/sh in a process group of its own, with pipes to its standard input
// and from its standard error.
class PosixChild : public ChildSide {
 public:
  PosixChild(pid_t pid, UniqueFd input, UniqueFd errors)
      : pid_(pid), input_(std::move(input)), errors_(std::move(errors)) {}

  long Offer(const std::uint8_t* data, std::size_t n) override {
    for (;;) {
      const ssize_t got = ::write(input_.get(), data, n);
      if (got > 0) return static_cast<long>(got);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0 && errno == EAGAIN) return 0;
      if (got == 0) errno = 0;
      return -1;
    }
  }

  // Grows the pipe to hold n bytes where the system allows it (up to kLargestInput), so that a
  // job of that size is in the command's input at once: then even a program ended by SIGKILL,
  // which no handler sees, leaves the command the whole job.
  void MakeRoomFor(std::size_t n) override {
    std::size_t size = n < kLargestInput ? n : kLargestInput;
    while (size > 65536 && ::fcntl(input_.get(), F_SETPIPE_SZ, static_cast<int>(size)) < 0)
      size /= 2;
  }

  std::size_t Unread() override {
    int n = 0;
    return ::ioctl(input_.get(), FIONREAD, &n) == 0 && n > 0 ? static_cast<std::size_t>(n) : 0;
  }

  void CloseInput() override { input_.reset(); }
  bool InputOpen() const override { return input_.valid(); }

  long ReadErrors(char* into, std::size_t size) override {
    while (errors_.valid()) {
      const ssize_t n = ::read(errors_.get(), into, size);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return 0;  // nothing more for now
      if (n == 0) break;
      return static_cast<long>(n);
    }
    errors_.reset();
    return -1;
  }

  void Wait(std::chrono::milliseconds wait, bool forInput) override {
    pollfd fds[2];
    nfds_t count = 0;
    if (errors_.valid()) fds[count++] = pollfd{errors_.get(), POLLIN, 0};
    if (forInput && input_.valid()) fds[count++] = pollfd{input_.get(), POLLOUT, 0};
    ::poll(fds, count, static_cast<int>(wait.count()));
  }

  CommandEnd LookForEnd(int& exitStatus) override {
    // The handler must not signal the group of a command reaped here (its number may be used
    // again).
    const EndingSignalsBlocked blocked;
    if (ending_) {
      // A command being ended takes what is left of its group with it: the shell's end is
      // looked at without reaping it, so that its group's number stays its own while what
      // survived SIGTERM (a program that ignores it) gets SIGKILL.
      siginfo_t info{};
      int peeked;
      do {
        peeked = ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT);
      } while (peeked < 0 && errno == EINTR);
      if (peeked == 0 && info.si_pid == pid_) ::kill(-pid_, SIGKILL);
    }
    int status = 0;
    pid_t got;
    do {
      got = ::waitpid(pid_, &status, WNOHANG);
    } while (got < 0 && errno == EINTR);
    const CommandEnd end = CommandEndFound(pid_, got, status, got < 0 ? errno : 0);
    if (end != CommandEnd::Running) {
      exitStatus = got == pid_ && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      StopWatchingCommand();
    }
    return end;
  }

  void EndTree(bool forcibly) override {
    ending_ = true;
    ::kill(-pid_, forcibly ? SIGKILL : SIGTERM);
  }

 private:
  pid_t pid_;
  bool ending_ = false;  // the command's group is being ended
  UniqueFd input_;       // write end of the command's standard input; none once closed
  UniqueFd errors_;      // read end of its standard error; none once it reached its end
};

}  // namespace

CommandEnd CommandEndFound(pid_t pid, pid_t got, int status, int error) {
  if (got == pid)
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? CommandEnd::ExitedWithZero
                                                         : CommandEnd::EndedOtherwise;
  // No such child any more: its end was taken by another wait, with a status unknown here.
  if (got < 0 && error == ECHILD) return CommandEnd::EndedOtherwise;
  return CommandEnd::Running;
}

std::unique_ptr<ChildSide> StartChildSide(const std::string& command,
                                          const CommandDefaults& defaults) {
  // A command that has ended must make writing fail, not end the program.
  FailWritesToClosedPipes();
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
  std::vector<std::string_view> entries;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry)
    entries.emplace_back(*entry);
  std::vector<std::string> env = EnvironmentWithDefaults(entries, defaults, false);
  std::vector<char*> envp;
  for (std::string& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, "/bin/sh", &actions, &attr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) {
    errno = rc;
    return nullptr;
  }
  WatchCommand(pid);
  inRead.reset();
  errWrite.reset();
  SetNonBlocking(inWrite.get());
  SetNonBlocking(errRead.get());
  return std::make_unique<PosixChild>(pid, std::move(inWrite), std::move(errRead));
}
