/*
 * Reads field values that lie outside the record, in the memo file beside the table.
 * ReadMemoFieldValue decodes the reference in the record and, unless it is blank, gets the file
 * from the MemoSource and reads the value there. The MemoSource tries to open the file once and
 * keeps the outcome, good or bad, for later calls.
 */
#include "tools/field_values.h"

#include <sys/stat.h>

#include "engine/bcd_value.h"
#include "engine/engine.h"
#include "engine/memo_file.h"
#include "tools/school_tables_files.h"
#include "tools/school_tables_values.h"

const TableSource* MemoSource::File(std::string& why) {
  if (!tried_) {
    tried_ = true;
    path_ = FindMemoFileFor(tablePath_);
    if (path_.empty()) {
      const std::size_t dot = tablePath_.rfind('.');
      problem_ = "the memo file " + tablePath_.substr(0, dot) + ".MB is missing";
    } else {
      struct stat st;
      const EngineResult r = OpenFileSource(path_, file_, st);
      if (r != kEngineOk) problem_ = "cannot read " + path_ + ": " + EngineErrorText(r);
    }
  }
  if (!problem_.empty()) {
    why = problem_;
    return nullptr;
  }
  return file_.get();
}

bool ReadMemoFieldValue(const FieldInfo& f, const std::uint8_t* p, MemoSource& memos,
                        std::string& value, bool& isText, std::string& why) {
  value.clear();
  isText = f.type == FieldType::kMemo || f.type == FieldType::kFormattedMemo;
  if (!IsBlobField(f.type) || f.width < kBlobReferenceBytes) {
    why = "a field type this tool cannot read";
    return false;
  }
  const BlobReference ref = DecodeBlobReference(p, f.width);
  // Returns before the file is asked for, so a table whose memos are all blank can be read without
  // its memo file.
  if (ref.length == 0) return true;
  const TableSource* file = memos.File(why);
  if (!file) return false;
  const auto read = [file](std::uint64_t offset, std::uint8_t* out, std::size_t n) {
    return file->ReadAt(offset, out, n);
  };
  if (!ReadBlobValue(read, file->Size(), ref, value, why)) return false;
  if (f.type == FieldType::kGraphic) {
    if (value.size() < kGraphicHeaderBytes) {
      why = "a picture shorter than its own header";
      return false;
    }
    // A picture of nothing but its header leaves an empty value, which ReadFieldValue reports as a
    // blank.
    value.erase(0, kGraphicHeaderBytes);
  }
  return true;
}
