// The full check of a table's files (school_tables check): the header, every block of the
// chain with its links both ways and its record count, the record counts against the header,
// the key order, the memo file's blocks and every reference into them. It makes each check the
// readers make through the same function (table_checks.h, memo_file.h), so that it finds what
// they would find with the same message, and it goes on past a problem wherever the rest can
// still be read, so that it names every problem rather than the first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct TableProblem {
  std::string place;  // "header", "block 12", "record 40 (block 5)", "memo file block at 8192"
  std::string what;
};

struct TableCheck {
  std::vector<TableProblem> problems;  // in the order met, at most kMaxProblems
  std::size_t moreProblems = 0;        // found after the first kMaxProblems
  std::size_t records = 0;             // along the chain
  std::size_t blocks = 0;              // in the chain

  static constexpr std::size_t kMaxProblems = 25;
  bool Sound() const { return problems.empty(); }
  void Add(std::string place, std::string what);
};

// Where the memo file of a table is, for the check.
struct MemoFileBytes {
  const std::vector<std::uint8_t>* bytes = nullptr;  // null when there is none
  std::string name;                                  // its file name, or the one it would have
};

// Checks a table file's bytes, with its memo file when it has one.
TableCheck CheckTableStructure(const std::uint8_t* data, std::size_t size,
                               const MemoFileBytes& memo);
