// The values school_tables reads from a table's memo file (NAME.MB): the memo, binary,
// formatted memo, OLE and graphic fields, as export and sqlite both carry them.
#pragma once

#include <memory>
#include <string>

#include "engine/table_file.h"
#include "engine/table_source.h"

// The memo file beside a table, opened when a field first needs it and read a value at a time.
class MemoSource {
 public:
  explicit MemoSource(std::string tablePath) : tablePath_(std::move(tablePath)) {}

  // The file, or null with the reason in why (the same reason each time).
  const TableSource* File(std::string& why);

 private:
  std::string tablePath_, path_, problem_;
  bool tried_ = false;
  std::shared_ptr<const TableSource> file_;
};

// The value of the memo-file field f (IsBlobField) of the record at p: its bytes as stored
// (a graphic's picture without the header kept before it), empty for a blank, with isText
// true for the texts (memo and formatted memo, in the table's code page). False with the
// reason in why when it cannot be read.
bool ReadMemoFieldValue(const FieldInfo& f, const std::uint8_t* p, MemoSource& memos,
                        std::string& value, bool& isText, std::string& why);
