#include "base/temporary_registry.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "base/temporary_registry_system.h"
#include "base/windows/windows_system.h"

// Windows has no ending signals: Ctrl+C, Ctrl+Break, the console window closed, a log-off and
// a shutdown reach a console program as calls of its console control handler, on a thread of
// their own. The handler here removes the registered files, then lets the next handler act
// (the default one ends the program, as the signal's default action does). A step of making
// or removing a file holds the registry's lock (EndingSignalsHeld), which the handler takes
// first, so that the step ends before the handler looks at the table.

namespace {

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

EndingSignalsHeld::EndingSignalsHeld() {
  StepLock().lock();
}

EndingSignalsHeld::~EndingSignalsHeld() {
  StepLock().unlock();
}

// A name of 255 UTF-16 units in UTF-8.
const std::size_t kMostTemporaryNameBytes = 255 * 3;

// No process is copied from another: every name of the table is this process's.
long ThisProcess() {
  return 0;
}

void RemoveRegisteredName(int dirFd, const char* name) {
  const std::wstring path = PathAt(dirFd, name);
  if (!path.empty()) ::DeleteFileW(path.c_str());
}
