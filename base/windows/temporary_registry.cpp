#include "base/temporary_registry.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "base/windows/windows_system.h"

// Windows has no ending signals: Ctrl+C, Ctrl+Break, the console window closed, a log-off and
// a shutdown reach a console program as calls of its console control handler, on a thread of
// their own. The handler here removes the registered files, then lets the next handler act
// (the default one ends the program, as the signal's default action does). A step of making
// or removing a file holds the registry's lock (EndingSignalsHeld), which the handler takes
// first, so that the step ends before the handler looks at the table.

namespace {

constexpr int kSlotCount = 128;
// A name of 255 UTF-16 units in UTF-8.
constexpr std::size_t kMostNameBytes = 255 * 3;

enum SlotState : int { kFree = 0, kFilling = 1, kRegistered = 2 };

struct Slot {
  std::atomic<int> state;
  int dirFd;
  char name[kMostNameBytes + 1];
};

Slot slots[kSlotCount];
std::atomic<bool> installed{false};

std::recursive_mutex& StepLock() {
  static std::recursive_mutex* lock = new std::recursive_mutex;  // outlives every exit path
  return *lock;
}

BOOL WINAPI OnConsoleControl(DWORD) {
  const std::lock_guard<std::recursive_mutex> step(StepLock());
  RemoveTemporaryFiles();
  return FALSE;
}

void RemoveAtExit() {
  RemoveTemporaryFiles();
}

}  // namespace

void InstallTemporaryFileRemoval() {
  if (installed.exchange(true)) return;
  std::atexit(RemoveAtExit);
  ::SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

int RegisterTemporaryFile(int dirFd, std::string_view name) {
  InstallTemporaryFileRemoval();
  if (name.empty() || name.size() > kMostNameBytes) {
    errno = ENAMETOOLONG;
    return -1;
  }
  for (int i = 0; i < kSlotCount; ++i) {
    int expected = kFree;
    if (!slots[i].state.compare_exchange_strong(expected, kFilling)) continue;
    slots[i].dirFd = dirFd;
    std::memcpy(slots[i].name, name.data(), name.size());
    slots[i].name[name.size()] = '\0';
    slots[i].state.store(kRegistered);
    return i;
  }
  errno = EMFILE;
  return -1;
}

void ForgetTemporaryFile(int slot) {
  if (slot < 0 || slot >= kSlotCount) return;
  slots[slot].state.store(kFree);
}

void RemoveTemporaryFiles() {
  for (Slot& slot : slots) {
    int expected = kRegistered;
    if (!slot.state.compare_exchange_strong(expected, kFilling)) continue;
    const std::wstring path = PathAt(slot.dirFd, slot.name);
    if (!path.empty()) ::DeleteFileW(path.c_str());
    slot.state.store(kFree);
  }
}

EndingSignalsHeld::EndingSignalsHeld() {
  StepLock().lock();
}

EndingSignalsHeld::~EndingSignalsHeld() {
  StepLock().unlock();
}
