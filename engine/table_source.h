// Where the bytes of a table file come from for the block reader (table_reader.h): an open
// file read at offsets (pread, never a memory map, so a file cut short by another program
// gives a short read rather than a signal), or bytes held in memory (tests, the fuzzer).
//
// A reader asks whether the file changed after each read of blocks, unless the reads are
// checked when asked (SetChecksWhenAsked): then ReadAfterChange tells, later, whether
// anything read since the last question may have come from a changed file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/file_status.h"
#include "engine/engine.h"

class TableSource {
 public:
  virtual ~TableSource() = default;
  // The size the source had when it was opened.
  virtual std::uint64_t Size() const = 0;
  // Reads up to n bytes at offset into out; gives how many it read (fewer at the end of the
  // source or when it was cut short since), or -1 on a read error.
  virtual std::int64_t ReadAt(std::uint64_t offset, std::uint8_t* out, std::size_t n) const = 0;
  // Whether the source has changed since it was opened (size or times); false for memory.
  virtual bool ChangedSinceOpened() const = 0;
  // Whether something was read since the last ChangedSinceOpened or ReadAfterChange and the
  // source has changed since it was opened; the status is asked only when something was read.
  virtual bool ReadAfterChange() const = 0;
};

// Whether a reader checks the file's status after every read of blocks (the default), or
// leaves the checks to ReadAfterChange (when asked is true).
void SetChecksWhenAsked(bool whenAsked);
bool ChecksAfterEveryRead();

// Opens the regular file at path for reading. st receives its status, taken on the open file.
// kEngineTableNotFound when there is no such file, kEngineCannotRead when it cannot be opened
// or is not a regular file.
EngineResult OpenFileSource(const std::string& path, std::shared_ptr<const TableSource>& source,
                            FileStatus& st);

// A source over a copy of bytes.
std::shared_ptr<const TableSource> MemorySource(std::vector<std::uint8_t> bytes);

// Every file source counts the bytes it reads and its reads in TheStatistics().

// The pause before reading again a file found changing while it was read (another program
// writing it): a few pauses growing from 10 ms, about a second in all, taken through
// TheEngineClock(). attempt counts from 0;
// false, without pausing, once they are used up.
bool PauseBeforeReadingAgain(int attempt);
