/*
 * Pauses at step only if the setting begins with it and a colon follows, so "ab:f" holds "ab", not
 * "a".
 */
#include "base/test_hold.h"

#include <cstdlib>
#include <cstring>

#include "base/test_hold_system.h"

void HoldForTest(const char* step) {
  const char* setting = std::getenv("SR_TEST_HOLD");
  if (setting == nullptr) return;
  const std::size_t length = std::strlen(step);
  if (std::strncmp(setting, step, length) != 0 || setting[length] != ':') return;
  MakeFileAndAwaitItsRemoval(setting + length + 1);
}
