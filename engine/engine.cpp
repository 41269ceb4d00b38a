// The engine operations over open tables (a parsed table, its file and a cursor) and record
// buffers (one record's bytes, bound to an open table): the methods of the one engine object
// (table_engine.h), and the calls of engine.h that ask it.
#include "engine/engine.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "base/ascii.h"
#include "base/compare_bytes.h"
#include "base/path_parts.h"
#include "engine/code_page.h"
#include "engine/program_code_page.h"
#include "engine/table_cache.h"
#include "engine/table_checks.h"
#include "engine/table_engine.h"
#include "engine/table_file.h"
#include "engine/table_reader.h"

namespace {

constexpr std::size_t kBeforeFirst = static_cast<std::size_t>(-1);
constexpr std::size_t kMaxFieldNameLength = 25;

// Bytes before the first NUL of an alpha field (its width when there is none), eight at a
// time where the field allows, the bytes after the last whole word read in the word that ends
// the field (its lanes before them are known not to be NUL, and a lane that is not NUL never
// marks one after it): this runs for every text the programs read.
inline std::size_t TextLength(const std::uint8_t* p, std::size_t width) {
  std::size_t i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHighs = 0x8080808080808080u;
    auto zerosOf = [&](std::size_t at) {
      std::uint64_t word;
      std::memcpy(&word, p + at, sizeof word);
      return (word - kOnes) & ~word & kHighs;
    };
    for (; i + 8 <= width; i += 8)
      if (const std::uint64_t zeros = zerosOf(i); zeros != 0)
        return i + static_cast<std::size_t>(std::countr_zero(zeros) / 8);
    if (i == width) return width;
    if (width >= 8) {
      const std::size_t known = 8 - (width - i);  // lanes of the last word already read
      const std::uint64_t zeros = zerosOf(width - 8) & (~std::uint64_t{0} << (8 * known));
      return zeros == 0 ? width : width - 8 + static_cast<std::size_t>(std::countr_zero(zeros) / 8);
    }
    if (width >= 4) {  // the same with half words: the first, then the one that ends the field
      auto zerosOf4 = [&](std::size_t at) {
        std::uint32_t word;
        std::memcpy(&word, p + at, sizeof word);
        return (word - 0x01010101u) & ~word & 0x80808080u;
      };
      if (const std::uint32_t zeros = zerosOf4(0); zeros != 0)
        return static_cast<std::size_t>(std::countr_zero(zeros) / 8);
      if (width == 4) return width;
      const std::size_t known = 4 - (width - 4);  // 1 to 3
      const std::uint32_t zeros = zerosOf4(width - 4) & (~std::uint32_t{0} << (8 * known));
      return zeros == 0 ? width : width - 4 + static_cast<std::size_t>(std::countr_zero(zeros) / 8);
    }
  }
  while (i < width && p[i] != 0) ++i;
  return i;
}

// Copies n bytes (a text of a field) without a call for up to 32 of them: words that overlap
// where n is not a multiple of their size, writing nothing outside the n bytes.
inline void CopyText(char* out, const std::uint8_t* from, std::size_t n) {
  auto copy = [&](std::size_t at, auto word) {
    std::memcpy(&word, from + at, sizeof word);
    std::memcpy(out + at, &word, sizeof word);
  };
  if (n >= 8 && n <= 32) {
    const std::size_t last = n - 8;
    for (std::size_t at = 0; at < last; at += 8) copy(at, std::uint64_t{});
    copy(last, std::uint64_t{});
  } else if (n >= 4 && n < 8) {
    copy(0, std::uint32_t{});
    copy(n - 4, std::uint32_t{});
  } else if (n < 4) {
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<char>(from[i]);
  } else {
    std::memcpy(out, from, n);
  }
}

bool SameLayout(const TableData& a, const TableData& b) {
  if (a.recordSize != b.recordSize || a.keyFieldCount != b.keyFieldCount ||
      a.fields.size() != b.fields.size())
    return false;
  for (std::size_t i = 0; i < a.fields.size(); ++i)
    if (a.fields[i].type != b.fields[i].type || a.fields[i].sizeByte != b.fields[i].sizeByte)
      return false;
  return true;
}

// The type code of a new field: "S", "An" (n 1..255), "N", "$", "D", "T", "@", "L", "I", "+",
// in either letter case.
bool ParseTypeCode(std::string_view code, FieldInfo& f) {
  if (code.empty()) return false;
  const char letter = UpperAscii(code[0]);
  if (letter == 'A') {
    if (code.size() < 2 || code.size() > 4) return false;
    int n = 0;
    for (char c : code.substr(1)) {
      if (c < '0' || c > '9') return false;
      n = n * 10 + (c - '0');
    }
    if (n < 1 || n > 255) return false;
    f.type = FieldType::kAlpha;
    f.sizeByte = static_cast<std::uint8_t>(n);
    return true;
  }
  if (code.size() != 1) return false;
  // The other declarable types have one size each.
  const std::optional<FieldType> type = FieldTypeFromLetter(letter);
  if (!type || !TraitsOf(*type).declarable || TraitsOf(*type).sizeRule != SizeRule::kFixed)
    return false;
  f.type = *type;
  f.sizeByte = TraitsOf(*type).size;
  return true;
}

// Gives blank autoincrement fields of a new record the next values.
void NumberNewRecord(TableData& t, std::uint8_t* record) {
  for (const FieldInfo& f : t.fields) {
    if (f.type != FieldType::kAutoInc || !IsBlankValue(record + f.offset, f.width)) continue;
    if (t.autoIncrement >= static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()))
      continue;
    ++t.autoIncrement;
    EncodeLong(record + f.offset, static_cast<std::int32_t>(t.autoIncrement));
  }
}

// The buffer's own bytes, holding its record, for changing it.
template <typename Buffer>
std::uint8_t* OwnBytes(Buffer& b) {
  if (b.viewing) {
    std::memcpy(b.bytes.data(), b.data, b.layout->recordSize);
    b.data = b.bytes.data();
    b.viewing = false;
    b.keep.reset();
  }
  return b.bytes.data();
}

template <typename Buffer>
void SetLayout(Buffer& b, std::shared_ptr<const TableData> layout) {
  assert(layout != nullptr && layout->recordSize == b.bytes.size());
  b.layout = std::move(layout);
  b.fields = b.layout->fields.data();
  b.fieldCount = b.layout->fields.size();
}

template <typename Buffer>
void CloseBuffer(Buffer& b) {
  b.open = false;
  b.table = 0;
  b.layout.reset();
  b.maps = nullptr;
  b.fields = nullptr;
  b.fieldCount = 0;
  b.data = nullptr;
  b.viewing = false;
  b.keep.reset();
}

// The position in data (key order) of the record at t's cursor, found by its key; false when
// it cannot be read.
template <typename Table>
bool PositionByKey(Table& t, const TableData& data, std::size_t& at) {
  const std::uint8_t* record = nullptr;
  std::shared_ptr<const void> keep;
  if (data.keyFieldCount == 0 || t.reader->Record(t.place, record, keep) != kEngineOk) return false;
  at = LowerBoundOfKey(data.records.data(), data.RecordCount(), data.recordSize, record,
                       KeyPrefixBytes(data, data.keyFieldCount));
  return at < data.RecordCount();
}

// Puts the cursor on the first record (first) or the one after it. A read that fails on the
// way is kept for GetRecord, as a search keeps it.
template <typename Table>
EngineResult MoveTo(Table& t, bool first) {
  RecordPlace at = t.place;
  bool found = false;
  const EngineResult r = first ? t.reader->First(at, found) : t.reader->Next(at, found);
  if (r != kEngineOk) {
    t.failed = r;
    t.onRecord = true;
    return kEngineOk;
  }
  if (!found) return first ? kEngineTableEmpty : kEngineEndOfTable;
  t.onRecord = true;
  t.place = at;
  return kEngineOk;
}

}  // namespace

TableEngine& TheTableEngine() {
  // Never destroyed: whatever closes a table on the way out of the program finds it there.
  static TableEngine* const engine = new TableEngine;
  return *engine;
}

bool TableEngine::TableHolds(const Table& t) const {
  return t.open && t.reader != nullptr && t.maps != nullptr && !t.path.empty();
}

bool TableEngine::BufferHolds(const Buffer& b) const {
  if (!b.open || b.table < 1 || b.table > kEngineMaxOpenTables) return false;
  const Table& t = tables_[b.table - 1];
  return t.open && b.layout != nullptr && b.maps == t.maps && b.fields == b.layout->fields.data() &&
         b.fieldCount == b.layout->fields.size() && b.bytes.size() == b.layout->recordSize &&
         b.data != nullptr && (b.viewing || b.data == b.bytes.data());
}

inline TableEngine::Table* TableEngine::TableOf(TableHandle handle) {
  lastTable_ = handle;
  if (handle < 1 || handle > kEngineMaxOpenTables) return nullptr;
  Table& t = tables_[handle - 1];
  if (!t.open) return nullptr;
  assert(TableHolds(t));
  return &t;
}

inline TableEngine::Buffer* TableEngine::BufferOf(RecordHandle handle) {
  lastTable_ = kNoTable;
  if (handle < 1 || handle > kEngineMaxRecordBuffers) return nullptr;
  Buffer& b = buffers_[handle - 1];
  if (!b.open) return nullptr;
  // An open buffer is bound to an open table, whose layout it holds: checked whole where a
  // buffer is opened or given a record (BufferHolds), and here, on the way to every field (a
  // whole pass reads hundreds of thousands), only as far as the buffer itself tells.
  assert(b.table >= 1 && b.table <= kEngineMaxOpenTables && b.layout != nullptr);
  lastTable_ = b.table;
  return &b;
}

// The buffer and its field, checked to be of the type.
inline EngineResult TableEngine::FieldOf(RecordHandle record, std::int16_t field, FieldType type,
                                         Buffer*& buffer, const FieldInfo*& info) {
  buffer = BufferOf(record);
  if (buffer == nullptr) return kEngineBadRecordHandle;
  if (field < 1 || static_cast<std::size_t>(field) > buffer->fieldCount)
    return kEngineFieldOutOfRange;
  info = buffer->fields + (field - 1);
  assert(info->offset + info->width <= buffer->layout->recordSize);
  if (info->type != type) return kEngineWrongFieldType;
  return kEngineOk;
}

inline EngineResult TableEngine::TableAndBuffer(TableHandle table, RecordHandle record, Table*& t,
                                                Buffer*& b) {
  t = TableOf(table);
  if (t == nullptr) return kEngineBadTableHandle;
  b = BufferOf(record);
  if (b == nullptr) return kEngineBadRecordHandle;
  if (b->table != table) return kEngineBufferOfOtherTable;
  return kEngineOk;
}

void TableEngine::CloseEverything() {
  for (Table& t : tables_) t = Table{};
  for (Buffer& b : buffers_) CloseBuffer(b);
  cache_.Clear();
}

// After a write to path: every open table of that file reads the new content. A record
// inserted at `inserted` moves the cursors behind it; kBeforeFirst puts them all before the
// first record. A cursor on a block of a probed table goes to its record's key.
void TableEngine::ShareWrittenTable(const std::string& path,
                                    const std::shared_ptr<const TableData>& data,
                                    std::size_t inserted) {
  assert(data != nullptr);
  const std::shared_ptr<TableReader> reader = TableReader::FromData(data);
  for (Table& t : tables_) {
    if (!t.open || t.path != path) continue;
    if (inserted == kBeforeFirst || !t.onRecord) {
      t.onRecord = false;
    } else if (t.place.block != 0) {
      std::size_t at = 0;
      t.onRecord = PositionByKey(t, *data, at);
      t.place = RecordPlace{0, at};
    } else if (t.place.slot >= inserted) {
      ++t.place.slot;
    }
    t.reader = reader;
    t.failed = kEngineOk;
  }
  // Their buffers take the new table too, so that the old records can go.
  for (Buffer& b : buffers_)
    if (b.open && tables_[b.table - 1].path == path) {
      OwnBytes(b);  // the record it shows may belong to the old table
      SetLayout(b, data);
    }
}

EngineResult TableEngine::NoteFailedTable(std::string_view table, const std::string& path,
                                          EngineResult r) {
  lastTable_ = 0;
  failedTableFile_ = path.empty() ? NewTableFileName(table) : std::string(LastPathPart(path));
  return r;
}

const std::string& TableEngine::FailedTableFile() {
  if (lastTable_ == 0) return failedTableFile_;
  const bool open = lastTable_ <= kEngineMaxOpenTables && tables_[lastTable_ - 1].open;
  namedTableFile_ = open ? std::string(LastPathPart(tables_[lastTable_ - 1].path)) : std::string();
  return namedTableFile_;
}

EngineResult TableEngine::TableExists(std::string_view table, bool& exists) {
  const EngineResult r = cache_.TableFileExists(table, exists);
  if (r != kEngineOk) return NoteFailedTable(table, {}, r);
  return r;
}

EngineResult TableEngine::CreateTableFromCodes(std::string_view table, std::int16_t fieldCount,
                                               const std::string_view fieldNames[],
                                               const std::string_view fieldTypes[]) {
  EngineResult r = CheckTableName(table);
  if (r != kEngineOk) return r;
  if (fieldCount < 1 || fieldCount > kMaxFields) return kEngineBadFieldCount;
  if (fieldNames == nullptr || fieldTypes == nullptr) return kEngineBadArgument;

  TableData t;
  t.versionByte = kDefaultVersionByte;
  t.codePage = EngineProgramCodePage();
  t.sortOrder = "ascii";
  for (int i = 0; i < fieldCount; ++i) {
    FieldInfo f;
    const std::string_view name = fieldNames[i];
    if (name.empty() || name.size() > kMaxFieldNameLength ||
        name.find('\0') != std::string_view::npos)
      return kEngineBadFieldName;
    f.name = std::string(name);
    for (const FieldInfo& other : t.fields)
      if (EqualIgnoringAsciiCase(other.name, f.name)) return kEngineBadFieldName;
    if (!ParseTypeCode(fieldTypes[i], f)) return kEngineBadFieldTypeCode;
    t.fields.push_back(std::move(f));
  }
  LayOutFields(t);
  std::uint32_t size = 0;
  for (const FieldInfo& f : t.fields) size += f.width;
  if (size + 6 > 32 * 1024) return kEngineRecordTooLarge;

  std::string existing;
  FileStatus st;
  r = cache_.FindTableFile(table, existing, st);
  if (r == kEngineOk) return NoteFailedTable(table, existing, kEngineTableExists);
  if (r != kEngineTableNotFound) return r;
  const std::string path = NewTableFileName(table);
  r = CreateTableFile(path, t);
  cache_.ForgetTableFile(path);
  return r;
}

EngineResult TableEngine::CreateTable(std::string_view table, std::int16_t fieldCount,
                                      const std::string_view fieldNames[],
                                      const std::string_view fieldTypes[]) {
  lastTable_ = 0;
  failedTableFile_.clear();
  const EngineResult r = CreateTableFromCodes(table, fieldCount, fieldNames, fieldTypes);
  if (r != kEngineOk && failedTableFile_.empty()) return NoteFailedTable(table, {}, r);
  return r;
}

EngineResult TableEngine::EmptyTable(std::string_view table) {
  std::string path;
  std::shared_ptr<const TableData> current;
  EngineResult r = cache_.LoadTableByName(table, path, current);
  if (r != kEngineOk) return NoteFailedTable(table, path, r);
  auto emptied = std::make_shared<TableData>();
  emptied->versionByte = current->versionByte;
  emptied->codePage = current->codePage;
  emptied->keyFieldCount = current->keyFieldCount;
  emptied->fields = current->fields;
  emptied->recordSize = current->recordSize;
  emptied->autoIncrement = current->autoIncrement;
  emptied->sortOrder = "ascii";
  FileStatus written;
  r = WriteTableFile(path, *emptied, &written);
  if (r != kEngineOk) return NoteFailedTable(table, path, r);
  std::shared_ptr<const TableData> data = std::move(emptied);
  cache_.RememberWrittenTable(path, written, data);
  ShareWrittenTable(path, data, kBeforeFirst);
  return kEngineOk;
}

EngineResult TableEngine::TryOpenTable(std::string_view table, TableHandle& handle, bool& found) {
  found = false;
  // A table of this name closed in the run's present state, or else a free slot: one that
  // keeps no such table, where there is one.
  const std::uint64_t state = cache_.RunState();
  Table* slot = nullptr;
  for (Table& t : tables_) {
    if (t.open) continue;
    if (state != 0 && t.closedIn == state && t.name == table) {
      // Its name was checked when it was opened.
      found = true;
      slot = &t;
      break;
    }
    if (slot == nullptr || (slot->closedIn == state && t.closedIn != state)) slot = &t;
  }
  if (!found) {
    EngineResult r = CheckTableName(table);
    if (r != kEngineOk) return NoteFailedTable(table, {}, r);
    if (slot == nullptr) return NoteFailedTable(table, {}, kEngineTooManyTables);
    Table t;
    r = cache_.OpenTableByName(table, t.path, t.reader, found);
    if (r != kEngineOk) return NoteFailedTable(table, t.path, r);
    if (!found) return kEngineOk;
    t.name.assign(table);
    *slot = std::move(t);
  }
  failedTableFile_.clear();
  slot->maps = &ProgramTranslation(slot->reader->Layout()->codePage);
  slot->onRecord = false;
  slot->failed = kEngineOk;
  slot->closedIn = 0;
  slot->open = true;
  assert(TableHolds(*slot));
  handle = static_cast<TableHandle>(slot - tables_.data() + 1);
  lastTable_ = handle;
  return kEngineOk;
}

EngineResult TableEngine::OpenTable(std::string_view table, TableHandle& handle,
                                    std::int16_t indexId) {
  EngineResult r = CheckTableName(table);
  if (r != kEngineOk) return NoteFailedTable(table, {}, r);
  if (indexId != 0) return NoteFailedTable(table, {}, kEngineNoSuchIndex);
  bool found = false;
  r = TryOpenTable(table, handle, found);
  if (r != kEngineOk) return r;
  return found ? kEngineOk : NoteFailedTable(table, {}, kEngineTableNotFound);
}

EngineResult TableEngine::CloseTable(TableHandle table) {
  Table* t = TableOf(table);
  if (t == nullptr) return kEngineBadTableHandle;
  for (Buffer& b : buffers_) {
    if (t->buffers == 0) break;
    if (b.open && b.table == table) {
      CloseBuffer(b);
      --t->buffers;
    }
  }
  t->open = false;
  t->failed = kEngineOk;
  t->onRecord = false;
  // Within a run its reader stays, for opening it again (see Table).
  t->closedIn = cache_.RunState();
  if (t->closedIn == 0) *t = Table{};
  return kEngineOk;
}

EngineResult TableEngine::RecordCount(TableHandle table, std::int32_t& count) {
  const Table* t = TableOf(table);
  if (t == nullptr) return kEngineBadTableHandle;
  const std::size_t n = t->reader->RecordCount();
  count = static_cast<std::int32_t>(
      std::min<std::size_t>(n, static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())));
  return kEngineOk;
}

EngineResult TableEngine::TextsAsStored(TableHandle table, bool& asStored) {
  const Table* t = TableOf(table);
  if (t == nullptr) return kEngineBadTableHandle;
  asStored = t->maps->identity;
  return kEngineOk;
}

EngineResult TableEngine::OpenRecordBuffer(TableHandle table, RecordHandle& record) {
  Table* t = TableOf(table);
  if (t == nullptr) return kEngineBadTableHandle;
  auto slot =
      std::find_if(buffers_.begin(), buffers_.end(), [](const Buffer& b) { return !b.open; });
  if (slot == buffers_.end()) return kEngineTooManyRecordBuffers;
  try {
    slot->bytes.assign(t->reader->Layout()->recordSize, 0);
  } catch (const std::bad_alloc&) {
    return kEngineOutOfMemory;
  }
  slot->open = true;
  slot->table = table;
  SetLayout(*slot, t->reader->Layout());
  slot->maps = t->maps;
  slot->data = slot->bytes.data();
  slot->viewing = false;
  ++t->buffers;
  assert(BufferHolds(*slot));
  record = static_cast<RecordHandle>(slot - buffers_.begin() + 1);
  return kEngineOk;
}

EngineResult TableEngine::CloseRecordBuffer(RecordHandle record) {
  Buffer* b = BufferOf(record);
  if (b == nullptr) return kEngineBadRecordHandle;
  --tables_[b->table - 1].buffers;
  CloseBuffer(*b);
  return kEngineOk;
}

EngineResult TableEngine::ClearRecordBuffer(RecordHandle record) {
  Buffer* b = BufferOf(record);
  if (b == nullptr) return kEngineBadRecordHandle;
  std::fill(b->bytes.begin(), b->bytes.end(), 0);
  b->data = b->bytes.data();
  b->viewing = false;
  b->keep.reset();
  return kEngineOk;
}

EngineResult TableEngine::FirstRecord(TableHandle table) {
  Table* t = TableOf(table);
  if (t == nullptr) return kEngineBadTableHandle;
  if (t->reader->RecordCount() == 0) return kEngineTableEmpty;
  return MoveTo(*t, true);
}

EngineResult TableEngine::NextRecord(TableHandle table) {
  Table* t = TableOf(table);
  if (t == nullptr) return kEngineBadTableHandle;
  if (t->reader->RecordCount() == 0) return kEngineTableEmpty;
  return MoveTo(*t, !t->onRecord);
}

EngineResult TableEngine::SearchKey(TableHandle table, RecordHandle record, std::int16_t fieldCount,
                                    std::int16_t mode) {
  Table* t;
  Buffer* b;
  EngineResult r = TableAndBuffer(table, record, t, b);
  if (r != kEngineOk) return r;
  if (mode != 0) return kEngineBadSearchMode;
  TableReader& reader = *t->reader;
  const TableData& layout = *reader.Layout();
  if (fieldCount < 1 || fieldCount > layout.keyFieldCount) return kEngineBadKeyFieldCount;
  const std::size_t keyBytes = KeyPrefixBytes(layout, fieldCount);
  assert(keyBytes <= b->layout->recordSize);
  const std::uint8_t* key = b->data;  // stays put while b->keep holds it
  // The first record whose key prefix is not below the buffer's.
  RecordPlace at;
  bool there = false;
  const std::uint8_t* found = nullptr;
  std::shared_ptr<const void> keep;
  r = reader.LowerBound(key, keyBytes, at, there);
  if (r == kEngineOk && there) r = reader.Record(at, found, keep);
  if (r != kEngineOk) {
    t->failed = r;
    t->onRecord = true;
    t->place = at;
    return kEngineOk;
  }
  if (found == nullptr || CompareBytes(found, key, keyBytes) != 0) return kEngineRecordNotFound;
  t->onRecord = true;
  t->place = at;
  return kEngineOk;
}

EngineResult TableEngine::GetRecord(TableHandle table, RecordHandle record) {
  Table* t;
  Buffer* b;
  EngineResult r = TableAndBuffer(table, record, t, b);
  if (r != kEngineOk) return r;
  if (t->failed != kEngineOk) return t->failed;
  if (!t->onRecord) return kEngineNoCurrentRecord;
  const std::uint8_t* data = nullptr;
  r = t->reader->Record(t->place, data, b->keep);
  if (r != kEngineOk) {
    t->failed = r;
    return r;
  }
  assert(data != nullptr);
  b->data = data;
  b->viewing = true;
  assert(BufferHolds(*b));
  return kEngineOk;
}

[[gnu::always_inline]] inline EngineResult TableEngine::GetTextInto(RecordHandle record,
                                                                    std::int16_t field, char* out,
                                                                    std::size_t capacity,
                                                                    std::size_t& length) {
  length = 0;
  Buffer* b;
  const FieldInfo* f;
  const EngineResult r = FieldOf(record, field, FieldType::kAlpha, b, f);
  if (r != kEngineOk) [[unlikely]]
    return r;
  assert(out != nullptr || capacity == 0);
  const std::uint8_t* stored = b->data + f->offset;
  const std::size_t n = TextLength(stored, std::min<std::size_t>(f->width, capacity));
  if (b->maps->identity) [[likely]] {
    CopyText(out, stored, n);
  } else {
    const unsigned char* map = b->maps->forward;
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<char>(map[stored[i]]);
  }
  length = n;
  return kEngineOk;
}

EngineResult TableEngine::PutText(RecordHandle record, std::int16_t field, std::string_view value) {
  Buffer* b;
  const FieldInfo* f;
  const EngineResult r = FieldOf(record, field, FieldType::kAlpha, b, f);
  if (r != kEngineOk) return r;
  const auto nul = value.find('\0');
  if (nul != std::string_view::npos) value = value.substr(0, nul);
  const std::size_t n = std::min<std::size_t>(value.size(), f->width);
  if (b->maps->identity) {  // the bytes as they are
    EncodeAlpha(OwnBytes(*b) + f->offset, f->width, value.substr(0, n));
    return kEngineOk;
  }
  char text[255];
  const unsigned char* map = b->maps->back;
  for (std::size_t i = 0; i < n; ++i)
    text[i] = static_cast<char>(map[static_cast<unsigned char>(value[i])]);
  EncodeAlpha(OwnBytes(*b) + f->offset, f->width, std::string_view(text, n));
  return kEngineOk;
}

EngineResult TableEngine::GetShort(RecordHandle record, std::int16_t field, std::int16_t& value) {
  Buffer* b;
  const FieldInfo* f;
  const EngineResult r = FieldOf(record, field, FieldType::kShort, b, f);
  if (r != kEngineOk) return r;
  std::int16_t v = 0;
  DecodeShort(b->data + f->offset, v);  // blank reads as 0
  value = v;
  return kEngineOk;
}

EngineResult TableEngine::PutShort(RecordHandle record, std::int16_t field, std::int16_t value) {
  Buffer* b;
  const FieldInfo* f;
  const EngineResult r = FieldOf(record, field, FieldType::kShort, b, f);
  if (r != kEngineOk) return r;
  // -32768 would be stored as the blank value and read back as 0.
  if (value == std::numeric_limits<std::int16_t>::min()) return kEngineValueOutOfRange;
  EncodeShort(OwnBytes(*b) + f->offset, value);
  return kEngineOk;
}

// Writes the table to path and makes every open table of that file read it (see
// ShareWrittenTable for inserted).
EngineResult TableEngine::WriteAndShareTable(const std::string& path,
                                             std::shared_ptr<TableData> table,
                                             std::size_t inserted) {
  FileStatus written;
  const EngineResult r = WriteTableFile(path, *table, &written);
  if (r != kEngineOk) return r;
  table->sortOrder = "ascii";  // what the writer declares
  std::shared_ptr<const TableData> data = std::move(table);
  cache_.RememberWrittenTable(path, written, data);
  ShareWrittenTable(path, data, inserted);
  return kEngineOk;
}

EngineResult TableEngine::AppendRecord(TableHandle table, RecordHandle record) {
  Table* t;
  Buffer* b;
  EngineResult r = TableAndBuffer(table, record, t, b);
  if (r != kEngineOk) return r;

  // Start from the file as it is now, so that nothing written meanwhile is lost.
  std::shared_ptr<const TableData> current;
  r = cache_.LoadTableByPath(t->path, current);
  if (r != kEngineOk) return r;
  if (!SameLayout(*current, *t->reader->Layout())) return kEngineTableChanged;

  auto updated = std::make_shared<TableData>();
  try {
    *updated = *current;
  } catch (const std::bad_alloc&) {
    return kEngineOutOfMemory;
  }
  TableData& d = *updated;
  assert(d.recordSize == b->layout->recordSize);
  std::vector<std::uint8_t> rec(b->data, b->data + d.recordSize);
  NumberNewRecord(d, rec.data());
  std::size_t at = d.RecordCount();
  if (d.keyFieldCount > 0) {
    const std::size_t keyBytes = KeyPrefixBytes(d, d.keyFieldCount);
    const std::size_t lo =
        LowerBoundOfKey(d.records.data(), d.RecordCount(), d.recordSize, rec.data(), keyBytes);
    if (lo < d.RecordCount() && std::memcmp(d.Record(lo), rec.data(), keyBytes) == 0)
      return kEngineKeyViolation;
    at = lo;
  }
  try {
    d.records.insert(d.records.begin() + static_cast<std::ptrdiff_t>(at * d.recordSize),
                     rec.begin(), rec.end());
  } catch (const std::bad_alloc&) {
    return kEngineOutOfMemory;
  }
  r = WriteAndShareTable(t->path, std::move(updated), at);
  if (r != kEngineOk) return r;
  t->onRecord = true;  // on the new record
  t->place = RecordPlace{0, at};
  return kEngineOk;
}

EngineResult TableEngine::ReplaceRecords(TableHandle table, const RecordHandle records[],
                                         std::int16_t count) {
  Table* t = TableOf(table);
  if (t == nullptr) return kEngineBadTableHandle;
  if (count < 0 || (count > 0 && records == nullptr)) return kEngineBadArgument;
  for (std::int16_t i = 0; i < count; ++i) {
    const Buffer* b = BufferOf(records[i]);
    if (b == nullptr) return kEngineBadRecordHandle;
    if (b->table != table) return kEngineBufferOfOtherTable;
  }

  // The layout of the file as it is now, which must still be the one the buffers have.
  std::shared_ptr<const TableData> current;
  EngineResult r = cache_.LoadTableByPath(t->path, current);
  if (r != kEngineOk) return r;
  if (!SameLayout(*current, *t->reader->Layout())) return kEngineTableChanged;

  auto updated = std::make_shared<TableData>();
  TableData& d = *updated;
  d.versionByte = current->versionByte;
  d.codePage = current->codePage;
  d.keyFieldCount = current->keyFieldCount;
  d.fields = current->fields;
  d.recordSize = current->recordSize;
  d.autoIncrement = current->autoIncrement;
  try {
    d.records.reserve(static_cast<std::size_t>(count) * d.recordSize);
    for (std::int16_t i = 0; i < count; ++i) {
      const std::uint8_t* data = BufferOf(records[i])->data;
      const std::size_t at = d.records.size();
      d.records.insert(d.records.end(), data, data + d.recordSize);
      NumberNewRecord(d, d.records.data() + at);
    }
  } catch (const std::bad_alloc&) {
    return kEngineOutOfMemory;
  }
  if (d.keyFieldCount > 0) {
    SortRecordsByKey(d);
    if (CheckKeysDistinct(d.records.data(), d.RecordCount(), d.recordSize,
                          KeyPrefixBytes(d, d.keyFieldCount)) != kEngineOk)
      return kEngineKeyViolation;
  }
  return WriteAndShareTable(t->path, std::move(updated), kBeforeFirst);
}

void TableEngine::EndRun() {
  cache_.EndRun();
  // The tables closed in the run go with it.
  if (cache_.RunDepth() == 0)
    for (Table& t : tables_)
      if (!t.open) t = Table{};
}

EngineResult TableEngine::CheckRunTables() {
  std::string path;
  const EngineResult r = cache_.CheckRunTables(path);
  if (r != kEngineOk) return NoteFailedTable({}, path, r);
  return kEngineOk;
}

// The calls of engine.h, each asking the one engine (through a pointer kept once it is made:
// the field calls run hundreds of thousands of times in a pass).

namespace {

TableEngine* madeEngine = nullptr;

inline TableEngine& Engine() {
  if (madeEngine == nullptr) [[unlikely]]
    madeEngine = &TheTableEngine();
  return *madeEngine;
}

}  // namespace

const std::string& EngineFailedTableFile() {
  return Engine().FailedTableFile();
}

EngineResult EngineStart(std::string_view, std::int16_t, std::string_view) {
  Engine().CloseEverything();
  return kEngineOk;
}

EngineResult EngineStop() {
  Engine().CloseEverything();
  return kEngineOk;
}

EngineResult EngineTableExists(std::string_view table, bool& exists) {
  return Engine().TableExists(table, exists);
}

EngineResult EngineCreateTable(std::string_view table, std::int16_t fieldCount,
                               const std::string_view fieldNames[],
                               const std::string_view fieldTypes[]) {
  return Engine().CreateTable(table, fieldCount, fieldNames, fieldTypes);
}

EngineResult EngineEmptyTable(std::string_view table) {
  return Engine().EmptyTable(table);
}

EngineResult EngineTryOpenTable(std::string_view table, TableHandle& handle, bool& found) {
  return Engine().TryOpenTable(table, handle, found);
}

EngineResult EngineOpenTable(std::string_view table, TableHandle& handle, std::int16_t indexId,
                             bool) {
  return Engine().OpenTable(table, handle, indexId);
}

EngineResult EngineCloseTable(TableHandle table) {
  return Engine().CloseTable(table);
}

EngineResult EngineRecordCount(TableHandle table, std::int32_t& count) {
  return Engine().RecordCount(table, count);
}

EngineResult EngineTextsAsStored(TableHandle table, bool& asStored) {
  return Engine().TextsAsStored(table, asStored);
}

EngineResult EngineOpenRecordBuffer(TableHandle table, RecordHandle& record) {
  return Engine().OpenRecordBuffer(table, record);
}

EngineResult EngineCloseRecordBuffer(RecordHandle record) {
  return Engine().CloseRecordBuffer(record);
}

EngineResult EngineClearRecordBuffer(RecordHandle record) {
  return Engine().ClearRecordBuffer(record);
}

EngineResult EngineFirstRecord(TableHandle table) {
  return Engine().FirstRecord(table);
}

EngineResult EngineNextRecord(TableHandle table) {
  return Engine().NextRecord(table);
}

EngineResult EngineSearchKey(TableHandle table, RecordHandle record, std::int16_t fieldCount,
                             std::int16_t mode) {
  return Engine().SearchKey(table, record, fieldCount, mode);
}

EngineResult EngineGetRecord(TableHandle table, RecordHandle record) {
  return Engine().GetRecord(table, record);
}

EngineResult EngineGetText(RecordHandle record, std::int16_t field, LongText& value) {
  // Straight into the text: a field that cannot be read writes nothing and leaves it as it was.
  EngineResult r = kEngineOk;
  value.AssignWith([&](char* data, std::size_t capacity, std::size_t& n) {
    r = Engine().GetTextInto(record, field, data, capacity, n);
    return r == kEngineOk;
  });
  return r;
}

EngineResult EngineGetTextInto(RecordHandle record, std::int16_t field, char* out,
                               std::size_t capacity, std::size_t& length) {
  return Engine().GetTextInto(record, field, out, capacity, length);
}

EngineResult EnginePutText(RecordHandle record, std::int16_t field, std::string_view value) {
  return Engine().PutText(record, field, value);
}

EngineResult EngineGetShort(RecordHandle record, std::int16_t field, std::int16_t& value) {
  return Engine().GetShort(record, field, value);
}

EngineResult EnginePutShort(RecordHandle record, std::int16_t field, std::int16_t value) {
  return Engine().PutShort(record, field, value);
}

EngineResult EngineAppendRecord(TableHandle table, RecordHandle record) {
  return Engine().AppendRecord(table, record);
}

EngineResult EngineReplaceRecords(TableHandle table, const RecordHandle records[],
                                  std::int16_t count) {
  return Engine().ReplaceRecords(table, records, count);
}

void EngineBeginRun() {
  Engine().BeginRun();
}

void EngineEndRun() {
  Engine().EndRun();
}

std::uint64_t EngineRunState() {
  return Engine().Cache().RunState();
}

void EngineCheckRunTablesWhenAsked(bool whenAsked) {
  Engine().CheckRunTablesWhenAsked(whenAsked);
}

EngineResult EngineCheckRunTables() {
  return Engine().CheckRunTables();
}
