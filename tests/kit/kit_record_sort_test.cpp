/*
 * Checks RecordSort through plain callbacks that talk to the tests by the globals below. Send
 * offers g_toSend to SortPut in order and stops at the first refusal, KeyLess ranks two records by
 * key alone, and Receive drains SortGet into g_received. The globals outlive a test, so Reset has
 * to come before each sort; the call counts then show which phases ran.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kit/record_sort.h"

namespace {

struct Rec {
  char key;
  int serial;
};

std::vector<Rec> g_toSend;
std::vector<Rec> g_received;
int g_sendCalls = 0;
int g_receiveCalls = 0;
int g_accepted = 0;

void Send() {
  ++g_sendCalls;
  for (const Rec& r : g_toSend) {
    if (!SortPut(&r)) return;
    ++g_accepted;
  }
}

bool KeyLess(const void* a, const void* b) {
  return static_cast<const Rec*>(a)->key < static_cast<const Rec*>(b)->key;
}

void Receive() {
  ++g_receiveCalls;
  Rec r;
  while (SortGet(&r)) g_received.push_back(r);
}

// Takes its argument by value, so Reset(many) leaves the caller's vector whole and it can be
// extended for a second sort.
void Reset(std::vector<Rec> records) {
  g_toSend = std::move(records);
  g_received.clear();
  g_sendCalls = g_receiveCalls = g_accepted = 0;
}

}  // namespace

TEST(KitRecordSort, OrdersByTheLessFunction) {
  // The serials of the two 'a' records are not compared, so the order among equal keys is left
  // open.
  Reset({{'c', 1}, {'a', 2}, {'b', 3}, {'a', 4}});
  EXPECT_EQ(RecordSort(10, sizeof(Rec), Send, KeyLess, Receive), kSortOk);
  ASSERT_EQ(g_received.size(), 4u);
  EXPECT_EQ(g_received[0].key, 'a');
  EXPECT_EQ(g_received[1].key, 'a');
  EXPECT_EQ(g_received[2].key, 'b');
  EXPECT_EQ(g_received[3].key, 'c');
}

TEST(KitRecordSort, ReceiveRunsAlsoWhenNothingWasSent) {
  Reset({});
  EXPECT_EQ(RecordSort(5, sizeof(Rec), Send, KeyLess, Receive), kSortOk);
  EXPECT_EQ(g_sendCalls, 1);
  EXPECT_EQ(g_receiveCalls, 1);
  EXPECT_TRUE(g_received.empty());
}

TEST(KitRecordSort, MoreRecordsThanTheMaximumGiveStatus2AndNoReceive) {
  Reset({{'a', 1}, {'b', 2}, {'c', 3}});
  EXPECT_EQ(RecordSort(2, sizeof(Rec), Send, KeyLess, Receive), kSortTooMany);
  EXPECT_EQ(g_accepted, 2);  // the third was refused and sending stopped
  EXPECT_EQ(g_receiveCalls, 0);
}

TEST(KitRecordSort, ExactlyTheMaximumIsAccepted) {
  Reset({{'b', 1}, {'a', 2}});
  EXPECT_EQ(RecordSort(2, sizeof(Rec), Send, KeyLess, Receive), kSortOk);
  EXPECT_EQ(g_received.size(), 2u);
}

TEST(KitRecordSort, MaximumZeroMeans65535) {
  std::vector<Rec> many(65535, Rec{'x', 0});
  Reset(many);
  EXPECT_EQ(RecordSort(0, sizeof(Rec), Send, KeyLess, Receive), kSortOk);
  EXPECT_EQ(g_received.size(), 65535u);
  // This is record 65536, one above the limit that 0 stands for.
  many.push_back(Rec{'y', 1});
  Reset(many);
  EXPECT_EQ(RecordSort(0, sizeof(Rec), Send, KeyLess, Receive), kSortTooMany);
}

TEST(KitRecordSort, PutAndGetOutsideASortFail) {
  Rec r{'a', 1};
  EXPECT_FALSE(SortPut(&r));
  EXPECT_FALSE(SortGet(&r));
}
