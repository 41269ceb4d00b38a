#pragma once

#include <cstddef>

// Where a record is. In a table read whole: block 0 and the record's position in key order as
// slot. In a probed or mapped table: the block's number and the record's slot in it. Places
// stay valid for the reader's life: a probed reader that goes over to its map, and a table
// read whole and sorted once its records turn out not to be in key order, find the same
// records for them.
struct RecordPlace {
  static constexpr std::size_t kUnknown = static_cast<std::size_t>(-1);
  std::size_t block = 0;
  std::size_t slot = 0;
  // Records before it in the chain when it was reached from the first record by moves (a
  // whole pass), so that the pass can check the record count at the end, and can go on in key
  // order when the table turns out not to be in it.
  std::size_t ordinal = kUnknown;
};
