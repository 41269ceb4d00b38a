// The in-memory record sort that the reports run their records through.
//
// RecordSort<R> reserves room for maxRecords records first (status 1 and nothing called when
// that fails; maxRecords 0 means 65535), then calls send(sort), in which the report hands
// records over with sort.Put. With status 0 the records are ordered ascending by less(a, b)
// (records of which neither is less come back in the order they were sent) and
// receive(sort) is called, also when nothing was sent; in it sort.Get gives the records in
// order. Any other status (2: more records than the maximum) skips receive.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

inline constexpr std::uint16_t kSortOk = 0;
inline constexpr std::uint16_t kSortNoMemory = 1;
inline constexpr std::uint16_t kSortTooMany = 2;

// The records of one running sort: filled by send, emptied in order by receive.
template <typename R>
class SortedRecords {
 public:
  // Stores one record. False when the maximum is reached (the sort's status becomes 2); the
  // report then stops sending.
  bool Put(const R& record) {
    if (status_ != kSortOk) return false;
    if (records_.size() >= maxRecords_) {
      status_ = kSortTooMany;
      return false;
    }
    records_.push_back(record);
    return true;
  }

  // How many records the sort takes at most.
  std::size_t MaxRecords() const { return maxRecords_; }
  // Copies the next record in order into record; false after the last, and during send.
  bool Get(R& record) {
    if (next_ >= order_.size()) return false;
    record = records_[order_[next_]];
    ++next_;
    return true;
  }

 private:
  template <typename T, typename Send, typename Less, typename Receive>
  friend std::uint16_t RecordSort(std::uint16_t, Send&&, Less&&, Receive&&);

  explicit SortedRecords(std::size_t maxRecords) : maxRecords_(maxRecords) {}

  // The records stay where send put them; the order is a permutation of their indices.
  template <typename Less>
  void Order(Less& less) {
    order_.resize(records_.size());
    for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = i;
    std::stable_sort(order_.begin(), order_.end(), [&](std::size_t a, std::size_t b) {
      return less(static_cast<const R&>(records_[a]), static_cast<const R&>(records_[b]));
    });
  }

  std::size_t maxRecords_;
  std::vector<R> records_;
  std::vector<std::size_t> order_;
  std::size_t next_ = 0;
  std::uint16_t status_ = kSortOk;
};

template <typename R, typename Send, typename Less, typename Receive>
std::uint16_t RecordSort(std::uint16_t maxRecords, Send&& send, Less&& less, Receive&& receive) {
  SortedRecords<R> sort(maxRecords == 0 ? 65535u : maxRecords);
  try {
    sort.records_.reserve(sort.maxRecords_);
    sort.order_.reserve(sort.maxRecords_);
  } catch (const std::bad_alloc&) {
    return kSortNoMemory;
  }
  send(sort);
  if (sort.status_ != kSortOk) return sort.status_;
  sort.Order(less);
  receive(sort);
  return kSortOk;
}
