// Shared helpers of the engine tests: the sample tables, a temporary current directory, and
// small tables built from readable rows or in the samples' shapes.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_status.h"
#include "engine/engine.h"
#include "engine/engine_clock.h"
#include "engine/table_file.h"
#include "engine/table_reader.h"
#include "engine/table_source.h"
#include "tests/support/sample_shaped_tables.h"
#include "tests/support/sample_tables.h"
#include "tests/support/test_system.h"

namespace enginetest {

inline std::string SamplePath(const std::string& name) {
  return sampletables::Path(name);
}

inline std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Runs each test in a fresh temporary directory as the current directory, with the engine
// started; the previous directory is restored and the temporary one removed afterwards.
class EngineDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    dir_ = testsystem::NewTempFolder("engine_test");
    ASSERT_FALSE(dir_.empty());
    std::filesystem::current_path(dir_);
    ASSERT_EQ(EngineStart("", 1, "QJUser"), kEngineOk);
  }
  void TearDown() override {
    EngineStop();
    std::filesystem::current_path(previous_);
    std::error_code ec;
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(dir_, ec);
  }
  std::filesystem::path previous_;
  std::filesystem::path dir_;
};

// While it lives, the engine's pauses are only counted (pauses), never waited, and its clock
// stands at the time given, or goes on as the system's when none is.
class CountedPauses {
 public:
  explicit CountedPauses(std::optional<std::int64_t> fixedNow = std::nullopt) {
    SetEngineClock({[fixedNow] { return fixedNow ? *fixedNow : NowAsFileTime(); },
                    [this](std::chrono::milliseconds ms) { pauses.push_back(ms); }});
  }
  ~CountedPauses() { SetEngineClock({}); }
  CountedPauses(const CountedPauses&) = delete;
  CountedPauses& operator=(const CountedPauses&) = delete;

  std::chrono::milliseconds Total() const {
    std::chrono::milliseconds total{0};
    for (const auto ms : pauses) total += ms;
    return total;
  }

  std::vector<std::chrono::milliseconds> pauses;
};

// A field of a fixture table: its name and type code ("A12", "S", "N", "D", "L", "I").
struct FieldSpec {
  std::string name;
  std::string type;
};

inline FieldInfo FieldFromSpec(const FieldSpec& s) {
  const char c = s.type[0];
  switch (c) {
    case 'A':
      return MakeField(s.name, FieldType::kAlpha,
                       static_cast<std::uint8_t>(std::stoi(s.type.substr(1))));
    case 'S':
      return MakeField(s.name, FieldType::kShort, 2);
    case 'N':
      return MakeField(s.name, FieldType::kNumber, 8);
    case 'D':
      return MakeField(s.name, FieldType::kDate, 4);
    case 'L':
      return MakeField(s.name, FieldType::kLogical, 1);
    case 'I':
      return MakeField(s.name, FieldType::kLong, 4);
    default:
      ADD_FAILURE() << "no such type " << s.type;
      return MakeField(s.name, FieldType::kAlpha, 1);
  }
}

// A table of alpha and short fields from rows of texts ("" is blank; shorts in decimal).
inline TableData MakeTable(const std::vector<FieldSpec>& specs, int keyFields,
                           const std::vector<std::vector<std::string>>& rows) {
  TableData t;
  for (const FieldSpec& s : specs) t.fields.push_back(FieldFromSpec(s));
  t.keyFieldCount = static_cast<std::uint16_t>(keyFields);
  LayOutFields(t);
  t.records.assign(rows.size() * t.recordSize, 0);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    std::uint8_t* rec = t.Record(r);
    for (std::size_t f = 0; f < t.fields.size() && f < rows[r].size(); ++f) {
      const FieldInfo& fi = t.fields[f];
      const std::string& v = rows[r][f];
      if (v.empty()) continue;
      if (fi.type == FieldType::kAlpha)
        EncodeAlpha(rec + fi.offset, fi.width, v);
      else if (fi.type == FieldType::kShort)
        EncodeShort(rec + fi.offset, static_cast<std::int16_t>(std::stoi(v)));
      else if (fi.type == FieldType::kLong || fi.type == FieldType::kDate)
        EncodeLong(rec + fi.offset, std::stoi(v));
      else if (fi.type == FieldType::kNumber)
        EncodeDouble(rec + fi.offset, std::stod(v));
      else if (fi.type == FieldType::kLogical)
        EncodeLogical(rec + fi.offset, v == "true");
    }
  }
  return t;
}

// An attendance-like table keyed on class and student: 7 students to a class and 10 records
// to a block, so that most classes cross a block boundary. With classes 850 it is 595 blocks,
// well past what is read whole.
inline TableData ClassTable(int classes, const char* filler = "x") {
  std::vector<std::vector<std::string>> rows;
  for (int c = 0; c < classes; ++c)
    for (int s = 0; s < 7; ++s)
      rows.push_back({"C" + std::to_string(10000 + 2 * c), "S" + std::to_string(100 + s), filler,
                      std::to_string(c % 1000)});
  return MakeTable({{"Class", "A12"}, {"Student", "A9"}, {"Filler", "A180"}, {"N", "S"}}, 2, rows);
}

inline std::vector<std::uint8_t> BytesOf(const TableData& t) {
  std::vector<std::uint8_t> bytes;
  EXPECT_EQ(BuildTableBytes(t, "T.DB", bytes), kEngineOk);
  return bytes;
}

using sampleshaped::CountryTable;
using sampleshaped::EmptyTable;
using sampleshaped::TypesTable;

// The file the writer makes of the table, written at path as another program writes a file:
// in place, through no engine call (a file already there is written over).
inline void WriteTableBytes(const std::string& path, const TableData& t) {
  std::vector<std::uint8_t> bytes;
  ASSERT_EQ(BuildTableBytes(t, std::filesystem::path(path).filename().string(), bytes), kEngineOk);
  WriteBytes(path, bytes);
}

// Reads the bytes as the engine's open tables do, by blocks through the map of the chain
// (never whole), and gives every record in out.
inline EngineResult ReadByBlocks(const std::vector<std::uint8_t>& bytes, TableData& out) {
  out = TableData{};
  std::shared_ptr<TableReader> reader;
  const EngineResult r = TableReader::Open(MemorySource(bytes), reader, 0);
  if (r != kEngineOk) return r;
  return reader->ReadAll(out);
}

// Field f (from 0) of every record, as stored text.
inline std::vector<std::string> AlphaColumn(const TableData& t, std::size_t f) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < t.RecordCount(); ++i)
    out.emplace_back(DecodeAlpha(t.Record(i) + t.fields[f].offset, t.fields[f].width));
  return out;
}

inline void PutLe16(std::vector<std::uint8_t>& b, std::size_t at, unsigned v) {
  b.at(at) = static_cast<std::uint8_t>(v);
  b.at(at + 1) = static_cast<std::uint8_t>(v >> 8);
}
inline void PutLe32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  PutLe16(b, at, v & 0xFFFF);
  PutLe16(b, at + 2, v >> 16);
}
inline unsigned Le16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b.at(at) | b.at(at + 1) << 8;
}

}  // namespace enginetest
