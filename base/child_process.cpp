#include "base/child_process.h"

#include <cerrno>

#include "base/ascii.h"
#include "base/child_process_system.h"

namespace {

// How often a wait looks again at the command's end and at the bytes left in its input.
constexpr std::chrono::milliseconds kSlice{10};
// The longest line kept from the command's standard error.
constexpr std::size_t kErrorLineLimit = 200;

// Whether entry ("NAME=value") sets name.
bool Sets(std::string_view entry, std::string_view name, bool ignoreCase) {
  if (entry.size() <= name.size() || entry[name.size()] != '=') return false;
  const std::string_view named = entry.substr(0, name.size());
  return ignoreCase ? EqualIgnoringAsciiCase(named, name) : named == name;
}

}  // namespace

std::vector<std::string> EnvironmentWithDefaults(const std::vector<std::string_view>& entries,
                                                 const CommandDefaults& defaults,
                                                 bool namesIgnoreCase) {
  std::vector<std::string> env;
  std::vector<bool> given(defaults.size(), false);
  for (const std::string_view text : entries) {
    bool replaced = false;
    for (std::size_t i = 0; i < defaults.size(); ++i) {
      const std::string& name = defaults[i].first;
      if (Sets(text, name, namesIgnoreCase)) {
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

ChildProcess::ChildProcess(std::unique_ptr<ChildSide> side, std::chrono::milliseconds bound)
    : side_(std::move(side)), bound_(bound) {}

std::unique_ptr<ChildProcess> ChildProcess::Start(const std::string& command,
                                                  std::chrono::milliseconds bound,
                                                  const CommandDefaults& defaults) {
  std::unique_ptr<ChildSide> side = StartChildSide(command, defaults);
  if (side == nullptr) return nullptr;
  return std::unique_ptr<ChildProcess>(new ChildProcess(std::move(side), bound));
}

ChildProcess::~ChildProcess() {
  Finish();
}

bool ChildProcess::Reap() {
  if (ended_) return true;
  int status = -1;
  const CommandEnd end = side_->LookForEnd(status);
  if (end != CommandEnd::Running) {
    ended_ = true;
    exitedWithZero_ = end == CommandEnd::ExitedWithZero;
    exitStatus_ = status;
  }
  return ended_;
}

void ChildProcess::ReadErrors() {
  for (;;) {
    char chunk[512];
    const long n = side_->ReadErrors(chunk, sizeof chunk);
    if (n <= 0) return;  // nothing more for now, or its end
    for (long i = 0; i < n && !errorLineDone_; ++i) {
      const unsigned char c = static_cast<unsigned char>(chunk[i]);
      if (c == '\n') {
        errorLineDone_ = true;
      } else if (c != '\r' && errorLine_.size() < kErrorLineLimit) {
        errorLine_ += (c < 0x20 || c == 0x7F) ? ' ' : static_cast<char>(c);
      }
    }
  }
}

// Waits up to one slice, and never past the deadline, for room in the command's input (with
// forInput) or for what it writes on its standard error, which is read.
void ChildProcess::WaitFor(Clock::time_point deadline, bool forInput) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  const auto wait = left < kSlice ? left : kSlice;
  side_->Wait(wait.count() > 0 ? wait : std::chrono::milliseconds(0), forInput);
  ReadErrors();
}

bool ChildProcess::Write(const std::uint8_t* data, std::size_t n, std::size_t& written) {
  written = 0;
  if (failed_ || finished_ || !side_->InputOpen()) return n == 0;
  side_->MakeRoomFor(n);
  auto deadline = Clock::now() + bound_;
  while (written < n) {
    const long got = side_->Offer(data + written, n - written);
    if (got > 0) {
      written += static_cast<std::size_t>(got);
      deadline = Clock::now() + bound_;
      continue;
    }
    // The input is full: wait for the command to read, unless it has ended or kept us waiting
    // for the whole bound.
    if (got < 0 || Reap() || Clock::now() >= deadline) {
      failed_ = true;
      ReadErrors();
      return false;
    }
    WaitFor(deadline, true);
  }
  ReadErrors();
  return true;
}

void ChildProcess::Terminate() {
  if (ended_) return;
  side_->EndTree(false);
  const auto grace =
      Clock::now() +
      (bound_ < std::chrono::milliseconds(1000) ? bound_ : std::chrono::milliseconds(1000));
  while (!Reap() && Clock::now() < grace) WaitFor(grace, false);
  if (ended_) return;
  side_->EndTree(true);
  const auto last = Clock::now() + std::chrono::milliseconds(1000);
  while (!Reap() && Clock::now() < last) WaitFor(last, false);
}

int ChildProcess::ExitStatus() const {
  return ended_ ? exitStatus_ : -1;
}

bool ChildProcess::Finish() {
  if (finished_) return succeeded_;
  finished_ = true;
  const auto deadline = Clock::now() + bound_;
  bool untaken = failed_;
  bool timedOut = false;
  // The command reads what is left in its input, or ends without it.
  while (!untaken && side_->InputOpen() && side_->Unread() > 0) {
    if (Reap()) {
      untaken = side_->Unread() > 0;
    } else if (Clock::now() >= deadline) {
      timedOut = true;
    } else {
      WaitFor(deadline, false);
      continue;
    }
    break;
  }
  side_->CloseInput();
  // A command that failed already is not waited for any longer.
  while (!untaken && !timedOut && !Reap()) {
    if (Clock::now() >= deadline) {
      timedOut = true;
    } else {
      WaitFor(deadline, false);
    }
  }
  if (!Reap()) Terminate();
  ReadErrors();
  succeeded_ = !untaken && !timedOut && ended_ && exitedWithZero_;
  return succeeded_;
}
