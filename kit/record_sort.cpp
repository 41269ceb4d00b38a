/*
 * Sorts fixed-length records in memory through callbacks: RecordSort sets up g_sort, SortPut fills
 * its store during send, and SortGet walks the sorted index order during receive. Both work on
 * g_sort, so they return false when no sort is running.
 */
#include "kit/record_sort.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace {

// State of the one sort that runs at a time. Records live in one block reserved up front;
// the order is kept as a permutation of indices so that records are moved only once.
struct SortState {
  bool active = false;
  std::size_t maxRecords = 0;
  std::size_t recordLength = 0;
  std::vector<unsigned char> store;
  std::size_t count = 0;
  std::uint16_t status = kSortOk;
  std::vector<std::size_t> order;
  std::size_t next = 0;
};

SortState g_sort;

}  // namespace

std::uint16_t RecordSort(std::uint16_t maxRecords, std::uint16_t recordLength, SortSendProc send,
                         SortLessFunc less, SortReceiveProc receive) {
  if (recordLength == 0) return kSortNoMemory;
  SortState state;
  // The whole block is reserved whatever is sent: 65535 records of 128 bytes take about 8 MB.
  state.maxRecords = maxRecords == 0 ? 65535u : maxRecords;
  state.recordLength = recordLength;
  try {
    state.store.resize(state.maxRecords * state.recordLength);
    state.order.reserve(state.maxRecords);
  } catch (const std::bad_alloc&) {
    return kSortNoMemory;
  }
  state.active = true;
  // The state of an outer sort is set aside and put back at the end, so a callback can run a sort
  // of its own.
  SortState saved = std::move(g_sort);
  g_sort = std::move(state);

  if (send) send();
  std::uint16_t status = g_sort.status;
  if (status == kSortOk) {
    const unsigned char* base = g_sort.store.data();
    const std::size_t len = g_sort.recordLength;
    // Stays within the capacity reserved above, since count never exceeds maxRecords.
    g_sort.order.resize(g_sort.count);
    for (std::size_t i = 0; i < g_sort.count; ++i) g_sort.order[i] = i;
    if (less) {
      std::stable_sort(g_sort.order.begin(), g_sort.order.end(), [&](std::size_t a, std::size_t b) {
        return less(base + a * len, base + b * len);
      });
    }
    g_sort.next = 0;
    if (receive) receive();
  }
  g_sort = std::move(saved);
  return status;
}

bool SortPut(const void* record) {
  if (!g_sort.active || g_sort.status != kSortOk) return false;
  if (g_sort.count >= g_sort.maxRecords) {
    // The status sticks: each later SortPut fails too, and RecordSort skips both ordering and
    // receive.
    g_sort.status = kSortTooMany;
    return false;
  }
  std::memcpy(g_sort.store.data() + g_sort.count * g_sort.recordLength, record,
              g_sort.recordLength);
  ++g_sort.count;
  return true;
}

bool SortGet(void* record) {
  if (!g_sort.active || g_sort.next >= g_sort.order.size()) return false;
  // With order {2, 0, 1} and 10-byte records the first call copies from offset 20. During send the
  // order is still empty, so nothing is returned.
  std::memcpy(record, g_sort.store.data() + g_sort.order[g_sort.next] * g_sort.recordLength,
              g_sort.recordLength);
  ++g_sort.next;
  return true;
}
