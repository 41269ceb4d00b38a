#include "base/temporary_registry.h"

#include <atomic>
#include <cerrno>
#include <cstring>

#include "base/temporary_registry_system.h"

namespace {

constexpr int kSlotCount = 128;
constexpr std::size_t kSlotNameBytes = 255 * 3;

enum SlotState : int { kFree = 0, kFilling = 1, kRegistered = 2 };

struct Slot {
  int dirFd = 0;
  long owner = 0;
  char name[kSlotNameBytes + 1] = {};
};
static_assert(std::atomic<int>::is_always_lock_free, "a slot's state is read in a handler");

// Static storage, zero at start (every slot free), never destroyed: the exit's removal and a
// handler may run after every other object has gone. Constant-initialised, and the states
// apart from the slots, so that neither the start nor the exit of a program touches the
// memory of the slots it never used.
constinit std::atomic<int> states[kSlotCount] = {};
constinit Slot slots[kSlotCount];

}  // namespace

int RegisterTemporaryFile(int dirFd, std::string_view name) {
  InstallTemporaryFileRemoval();
  if (name.empty() || name.size() > kMostTemporaryNameBytes || name.size() > kSlotNameBytes) {
    errno = ENAMETOOLONG;
    return -1;
  }
  for (int i = 0; i < kSlotCount; ++i) {
    int expected = kFree;
    if (!states[i].compare_exchange_strong(expected, kFilling)) continue;
    slots[i].dirFd = dirFd;
    slots[i].owner = ThisProcess();
    std::memcpy(slots[i].name, name.data(), name.size());
    slots[i].name[name.size()] = '\0';
    states[i].store(kRegistered);
    return i;
  }
  errno = EMFILE;
  return -1;
}

void ForgetTemporaryFile(int slot) {
  if (slot < 0 || slot >= kSlotCount) return;
  states[slot].store(kFree);
}

void RemoveTemporaryFiles() {
  const long self = ThisProcess();
  for (int i = 0; i < kSlotCount; ++i) {
    int expected = kRegistered;
    if (states[i].load() != kRegistered || slots[i].owner != self ||
        !states[i].compare_exchange_strong(expected, kFilling))
      continue;
    RemoveRegisteredName(slots[i].dirFd, slots[i].name);
    states[i].store(kFree);
  }
}
