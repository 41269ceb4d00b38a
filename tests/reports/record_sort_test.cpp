// The record sort: the order, the capacity reserved first (0 means 65535), status 2 past the
// maximum with no receive, receive also after an empty send.
#include "reports/record_sort.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Two records with the same key can still be told apart by serial, which KeyLess ignores.
struct Rec {
  char key;
  int serial;
};

// Equal keys give false both ways round, so the order among them is left to the sort itself.
bool KeyLess(const Rec& a, const Rec& b) {
  return a.key < b.key;
}

// One sort of the records: what send got accepted and what receive got back.
struct SortOutcome {
  // The counts start at zero, so a callback that never runs leaves its trace as a 0.
  std::uint16_t status = 99;
  int sendCalls = 0;
  int receiveCalls = 0;
  int accepted = 0;
  std::vector<Rec> received;
};

// Runs one RecordSort with callbacks that count their own calls. The send callback copies in the
// records given, the receive callback drains the sorted ones into the outcome.
SortOutcome Sort(std::uint16_t maxRecords, const std::vector<Rec>& records) {
  SortOutcome out;
  out.status = RecordSort<Rec>(
      maxRecords,
      [&](SortedRecords<Rec>& sort) {
        ++out.sendCalls;
        for (const Rec& r : records) {
          // Sending ends at the first refusal, so accepted counts just the records Put took: three
          // records against a maximum of 2 leave it at 2.
          if (!sort.Put(r)) return;
          ++out.accepted;
        }
      },
      KeyLess,
      [&](SortedRecords<Rec>& sorted) {
        ++out.receiveCalls;
        Rec r;
        while (sorted.Get(r)) out.received.push_back(r);
      });
  return out;
}

std::string Keys(const std::vector<Rec>& records) {
  std::string keys;
  for (const Rec& r : records) keys += r.key;
  return keys;
}

TEST(ReportsRecordSort, OrdersByTheLessFunctionKeepingTheSendingOrderOfEqualKeys) {
  // Both 'a' records, serials 2 and 4, must come out first and in that order; the keys alone could
  // not show a swap.
  const SortOutcome out = Sort(10, {{'c', 1}, {'a', 2}, {'b', 3}, {'a', 4}});
  EXPECT_EQ(out.status, kSortOk);
  EXPECT_EQ(Keys(out.received), "aabc");
  ASSERT_EQ(out.received.size(), 4u);
  EXPECT_EQ(out.received[0].serial, 2);
  EXPECT_EQ(out.received[1].serial, 4);
}

TEST(ReportsRecordSort, ReceiveRunsAlsoWhenNothingWasSent) {
  const SortOutcome out = Sort(5, {});
  EXPECT_EQ(out.status, kSortOk);
  EXPECT_EQ(out.sendCalls, 1);
  EXPECT_EQ(out.receiveCalls, 1);
  EXPECT_TRUE(out.received.empty());
}

TEST(ReportsRecordSort, TheMaximumIsAcceptedAndOneMoreGivesStatus2AndNoReceive) {
  struct Case {
    std::uint16_t maxRecords;
    std::size_t records;
    std::uint16_t status;
    int accepted;
  };
  const Case cases[] = {
      {2, 2, kSortOk, 2},
      {2, 3, kSortTooMany, 2},  // the third is refused and sending stops
      {0, 65535, kSortOk, 65535},
      {0, 65536, kSortTooMany, 65535},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.maxRecords) + " / " + std::to_string(c.records));
    // The records are all alike, because here their number matters and not their order.
    const SortOutcome out = Sort(c.maxRecords, std::vector<Rec>(c.records, Rec{'x', 0}));
    EXPECT_EQ(out.status, c.status);
    EXPECT_EQ(out.accepted, c.accepted);
    // A refused record must keep receive from running at all, even though the earlier ones were
    // accepted.
    EXPECT_EQ(out.receiveCalls, c.status == kSortOk ? 1 : 0);
    if (c.status == kSortOk) {
      EXPECT_EQ(out.received.size(), c.records);
    }
  }
}

TEST(ReportsRecordSort, NothingComesBackWhileRecordsAreStillBeingSent) {
  // Starts as true, so the test also fails if the send callback, and with it Get, is never
  // reached.
  bool gotDuringSend = true;
  RecordSort<Rec>(
      3,
      [&](SortedRecords<Rec>& sort) {
        // One record is already in when Get is tried, so a false answer cannot come from the sort
        // being empty.
        Rec r{'a', 1};
        sort.Put(r);
        gotDuringSend = sort.Get(r);
      },
      KeyLess, [](SortedRecords<Rec>&) {});
  EXPECT_FALSE(gotDuringSend);
}

TEST(ReportsRecordSort, ASortInsideReceiveRunsOnItsOwnRecords) {
  std::string inner, outer;
  RecordSort<Rec>(
      3,
      [](SortedRecords<Rec>& sort) {
        sort.Put({'b', 1});
        sort.Put({'a', 2});
      },
      KeyLess,
      [&](SortedRecords<Rec>& sorted) {
        // The inner sort runs to its end before the outer one hands out its first record. If the
        // two shared storage, 'z' would turn up in outer or "ab" would be lost.
        RecordSort<Rec>(
            1,
            [](SortedRecords<Rec>& sort) {
              sort.Put({'z', 3});
            },
            KeyLess,
            [&](SortedRecords<Rec>& innerSorted) {
              for (Rec r; innerSorted.Get(r);) inner += r.key;
            });
        for (Rec r; sorted.Get(r);) outer += r.key;
      });
  EXPECT_EQ(inner, "z");
  EXPECT_EQ(outer, "ab");
}

}  // namespace
