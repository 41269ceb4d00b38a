// The in-memory record sort that the reports run their records through.
//
// RecordSort reserves room for maxRecords records of recordLength bytes first (status 1 and
// nothing called when that fails), then calls send, in which the program hands records over
// with SortPut. With status 0 the records are ordered ascending by less (records of which
// neither is less come back in no defined order) and receive is called, also when nothing
// was sent; in it SortGet copies the records out in order. Any other status skips receive.
#pragma once

#include <cstdint>

inline constexpr std::uint16_t kSortOk = 0;
inline constexpr std::uint16_t kSortNoMemory = 1;
inline constexpr std::uint16_t kSortTooMany = 2;

using SortSendProc = void (*)();
using SortLessFunc = bool (*)(const void* a, const void* b);
using SortReceiveProc = void (*)();

// maxRecords 0 means 65535.
std::uint16_t RecordSort(std::uint16_t maxRecords, std::uint16_t recordLength, SortSendProc send,
                         SortLessFunc less, SortReceiveProc receive);

// Stores one record of the running sort's length. False when the maximum is reached
// (status 2) or memory runs out (status 1); the program then stops sending.
bool SortPut(const void* record);

// Copies the next record in order into record; false after the last.
bool SortGet(void* record);
