// What the programs count of their own work, in one place, for tests and diagnostics: the
// table files read and checked, the bytes and reads taken from them, the messages given and
// the last of them. Nothing the programs do depends on these figures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct Statistics {
  std::size_t tableFileReads = 0;       // whole or mapped reads of a table file
  std::size_t tableFileChecks = 0;      // questions to the file system for a table's file
  std::size_t tableDirectoryScans = 0;  // of those, the ones that scanned the directory
  std::uint64_t tableBytesRead = 0;
  std::uint64_t tableReadsMade = 0;  // reads of the system taken from table files
  std::size_t messagesGiven = 0;     // messages through StatusMessage and the engine's checks
  std::string lastMessage;           // the text of the last of them (empty before the first)
};

// The program's one set of figures.
Statistics& TheStatistics();
