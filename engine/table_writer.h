// A table written record by record, for tables too large to hold in memory twice: the records
// go into blocks as they come and the blocks to a new file beside the table's place (as
// WriteFileAtomically writes one, file_io.h), which takes that place only when the whole table
// is written; a writer that goes without committing removes it. The file is the one
// WriteTableFile writes for the same records, byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/file_io.h"
#include "engine/table_file.h"

class TableWriter {
 public:
  TableWriter() = default;
  TableWriter(const TableWriter&) = delete;
  TableWriter& operator=(const TableWriter&) = delete;
  ~TableWriter();

  // Starts the table at path with the layout of t (its fields, key, version, code page and
  // autoincrement; its records are not written). replace: the file may replace one there.
  EngineResult Begin(const std::string& path, const TableData& t, bool replace);
  // Appends one record of the layout's size. A keyed table's records must come in key order:
  // a record whose key is below the one before is kEngineBadArgument. kEngineTableFull once
  // the table holds as many records as it can; kEngineCannotWrite when the file cannot take
  // the bytes. After a failure the writer takes nothing more and Commit fails.
  EngineResult Append(const std::uint8_t* record);
  // The records appended so far.
  std::size_t RecordCount() const { return count_; }
  // Writes the header and puts the file in place (MoveFileIntoPlace).
  EngineResult Commit(FileStatus* written = nullptr);

 private:
  EngineResult Flush(bool lastBlockIsLast);
  void Abandon();

  FileWriter file_;  // the new file, while it is not in place
  bool replace_ = false;
  TableData layout_;
  std::string tableName_;
  WrittenTableLayout plan_;
  std::size_t keyBytes_ = 0;
  std::size_t capacity_ = 0;
  std::size_t count_ = 0;
  std::size_t flushedBlocks_ = 0;
  // Records of the blocks not written yet, one after another; the last block may be partial.
  std::vector<std::uint8_t> pending_;
  std::vector<std::uint8_t> lastKey_;
  std::vector<std::uint8_t> blocks_;  // the bytes of the blocks of one write
  EngineResult failed_ = kEngineOk;
  bool begun_ = false;
};
