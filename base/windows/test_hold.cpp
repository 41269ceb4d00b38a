/*
 * Creates the file if it is absent, closes it at once, then polls until it is gone, giving up
 * after 1000 checks 10 ms apart, about ten seconds.
 */
#include <thread>

#include "base/file_descriptor.h"
#include "base/test_hold_system.h"
#include "base/windows/windows_system.h"

namespace {

constexpr int kMostChecks = 1000;
constexpr std::chrono::milliseconds kCheckPause{10};

}  // namespace

void MakeFileAndAwaitItsRemoval(const char* file) {
  if (!UniqueFd(OpenFileAt(kCurrentFolder, file, GENERIC_WRITE, OPEN_ALWAYS)).valid()) return;
  const std::wstring path = PathAt(kCurrentFolder, file);
  for (int i = 0; i < kMostChecks && ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
       ++i)
    std::this_thread::sleep_for(kCheckPause);
}
