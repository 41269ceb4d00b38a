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
  std::atomic<int> state;
  int dirFd;
  long owner;
  char name[kSlotNameBytes + 1];
};
static_assert(std::atomic<int>::is_always_lock_free, "a slot's state is read in a handler");

// Static storage, zero at start (every slot free), never destroyed: the exit's removal and a
// handler may run after every other object has gone.
Slot slots[kSlotCount];

}  // namespace

int RegisterTemporaryFile(int dirFd, std::string_view name) {
  InstallTemporaryFileRemoval();
  if (name.empty() || name.size() > kMostTemporaryNameBytes || name.size() > kSlotNameBytes) {
    errno = ENAMETOOLONG;
    return -1;
  }
  for (int i = 0; i < kSlotCount; ++i) {
    int expected = kFree;
    if (!slots[i].state.compare_exchange_strong(expected, kFilling)) continue;
    slots[i].dirFd = dirFd;
    slots[i].owner = ThisProcess();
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
  const long self = ThisProcess();
  for (Slot& slot : slots) {
    int expected = kRegistered;
    if (slot.owner != self || !slot.state.compare_exchange_strong(expected, kFilling)) continue;
    RemoveRegisteredName(slot.dirFd, slot.name);
    slot.state.store(kFree);
  }
}
