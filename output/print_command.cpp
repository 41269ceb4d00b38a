#include "output/print_command.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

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

// Bytes written into the pipe that the command has not read yet.
int UnreadBytes(int fd) {
  int n = 0;
  return ::ioctl(fd, FIONREAD, &n) == 0 ? n : 0;
}

}  // namespace

std::chrono::milliseconds PrintCommandTimeout() {
  const char* value = std::getenv("PRINT_COMMAND_TIMEOUT");
  if (value == nullptr || *value == '\0') return kDefaultBound;
  char* end = nullptr;
  const double seconds = std::strtod(value, &end);
  if (*end != '\0' || !(seconds > 0) || seconds > 86400) return kDefaultBound;
  return std::chrono::milliseconds(static_cast<long long>(seconds * 1000 + 0.5));
}

PrintCommand::PrintCommand(pid_t pid, UniqueFd input, UniqueFd errors,
                           std::chrono::milliseconds bound)
    : pid_(pid), input_(std::move(input)), errors_(std::move(errors)), bound_(bound) {}

std::unique_ptr<PrintCommand> PrintCommand::Start(const std::string& command,
                                                  std::chrono::milliseconds bound) {
  // A command that has ended must make writing fail, not end the program.
  ::signal(SIGPIPE, SIG_IGN);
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
  // The command gets the default SIGPIPE, whatever this program does with it, and a process
  // group of its own, so that ending it ends what it started too.
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  char sh[] = "sh";
  char dashC[] = "-c";
  std::string cmd = command;
  char* argv[] = {sh, dashC, cmd.data(), nullptr};
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, "/bin/sh", &actions, &attr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) return nullptr;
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

bool PrintCommand::Reap(bool wait) {
  if (ended_) return true;
  int status = 0;
  pid_t got;
  do {
    got = ::waitpid(pid_, &status, wait ? 0 : WNOHANG);
  } while (got < 0 && errno == EINTR);
  if (got == pid_ || (got < 0 && errno == ECHILD)) {
    ended_ = true;
    status_ = got == pid_ ? status : 0;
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
    if ((got < 0 && errno != EAGAIN) || got == 0 || Reap(false) || Clock::now() >= deadline) {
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
  while (!Reap(false) && Clock::now() < grace) PollFor(grace, 0);
  if (ended_) return;
  ::kill(-pid_, SIGKILL);
  const auto last = Clock::now() + std::chrono::milliseconds(1000);
  while (!Reap(false) && Clock::now() < last) PollFor(last, 0);
}

bool PrintCommand::Finish() {
  if (finished_) return succeeded_;
  finished_ = true;
  const auto deadline = Clock::now() + bound_;
  bool untaken = failed_;
  bool timedOut = false;
  // The command reads what is left in its input, or ends without it.
  while (!untaken && input_.valid() && UnreadBytes(input_.get()) > 0) {
    if (Reap(false)) {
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
  while (!untaken && !timedOut && !Reap(false)) {
    if (Clock::now() >= deadline) {
      timedOut = true;
    } else {
      PollFor(deadline, 0);
    }
  }
  if (!Reap(false)) Terminate();
  ReadErrors();
  succeeded_ = !untaken && !timedOut && ended_ && WIFEXITED(status_) && WEXITSTATUS(status_) == 0;
  return succeeded_;
}
