// A search for wrong answers from damaged tables read by blocks. Seeded damages to the
// structure of large tables (links, last-record offsets, the header's counts and block
// numbers, blocks swapped or copied over others) are each read through the sequences of
// operations the reports make: a whole pass, lookups in ascending and in random order with
// the moves after them, and reads of every record of a key's beginning. The oracle: every
// answer the reader gives is the undamaged table's answer, until an operation gives a sign of
// damage; a sign of damage is the only other answer allowed.
//
// SR_DAMAGE_CASES sets how many cases run (default 3000, 300 under the address sanitizer), SR_DAMAGE_SEED the seed they are
// made from, SR_DAMAGE_ONLY the one case to run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/table_file.h"
#include "engine/table_reader.h"
#include "engine/table_source.h"
#include "engine_test_support.h"
#include "tests/support/table_damage.h"

using namespace enginetest;
using namespace tabledamage;

namespace {

std::string Padded(const char* prefix, int n, int digits) {
  std::string s = std::to_string(n);
  return prefix + std::string(digits > static_cast<int>(s.size()) ? digits - s.size() : 0, '0') + s;
}

// The tables the reports read by blocks, in their shapes: a key of one field with large
// records (Student, Teacher), of two fields (Grades, Class by teacher), of three with small
// records (Attend), and one of few blocks.
struct Shape {
  const char* name;
  TableData table;
  std::size_t prefixBytes;  // bytes of the key's first field: the reads of a key's beginning
};

std::vector<Shape> MakeShapes() {
  std::vector<Shape> shapes;
  {
    std::vector<std::vector<std::string>> rows;
    for (int i = 1; i <= 3000; ++i) rows.push_back({Padded("S", i * 3, 6), "Name", "1"});
    shapes.push_back(
        {"one-field key", MakeTable({{"ID", "A7"}, {"Name", "A185"}, {"G", "S"}}, 1, rows), 7});
  }
  {
    std::vector<std::vector<std::string>> rows;
    for (int c = 0; c < 300; ++c)
      for (int s = 0; s < 1 + (c * 7) % 23; ++s)
        rows.push_back({Padded("C", 100 + 2 * c, 5), Padded("S", 10 + 5 * s, 6), "A"});
    shapes.push_back({"two-field key",
                      MakeTable({{"Class", "A8"}, {"Student", "A7"}, {"Grade", "A40"}}, 2, rows),
                      8});
  }
  {
    std::vector<std::vector<std::string>> rows;
    for (int s = 0; s < 600; ++s)
      for (int d = 0; d < 1 + (s * 5) % 17; ++d)
        rows.push_back({Padded("S", 100 + s, 6), std::to_string(700000 + 3 * d), "C101", "A"});
    shapes.push_back(
        {"three-field key",
         MakeTable({{"Student", "A7"}, {"Date", "D"}, {"Class", "A8"}, {"Code", "A1"}}, 3, rows),
         7});
  }
  {
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < 70; ++i) rows.push_back({Padded("T", 10 + 2 * i, 4), "Teacher"});
    shapes.push_back({"few blocks", MakeTable({{"ID", "A5"}, {"Name", "A190"}}, 1, rows), 5});
  }
  return shapes;
}

// The results that end a report with a message (a search the damaged header's key does not
// allow among them), never with a wrong report.
bool IsSignOfDamage(EngineResult r) {
  return (r >= kEngineHeaderTruncated && r <= kEngineKeysOutOfOrder) || r == kEngineOutOfMemory ||
         r == kEngineBadKeyFieldCount;
}

// What one operation answered: a result, and the record it gave (empty for none).
struct Answer {
  EngineResult result = kEngineOk;
  std::string record;
  bool operator==(const Answer&) const = default;
};

// The steps of one sequence of operations, run on a reader; each gives its answer to note,
// which says whether to go on.
using Note = std::function<bool(const Answer&)>;
using Sequence = std::function<void(TableReader&, const Note&)>;

Answer AnswerOf(TableReader& reader, EngineResult r, const RecordPlace& at, bool found) {
  Answer a{r, {}};
  if (r != kEngineOk || !found) return a;
  const std::uint8_t* record = nullptr;
  std::shared_ptr<const void> keep;
  a.result = reader.Record(at, record, keep);
  if (a.result == kEngineOk)
    a.record.assign(reinterpret_cast<const char*>(record), reader.Layout()->recordSize);
  return a;
}

// Whether a search over n bytes of the key is one the table's key allows: a header that
// counts fewer key fields makes the engine refuse a search over more (kEngineBadKeyFieldCount).
bool KeyHolds(TableReader& reader, std::size_t n) {
  const TableData& layout = *reader.Layout();
  return layout.keyFieldCount > 0 && n <= KeyPrefixBytes(layout, layout.keyFieldCount);
}

// Lower bound of key (n bytes), then up to moves moves.
bool LookUp(TableReader& reader, const std::string& key, std::size_t n, int moves,
            const Note& note) {
  if (!KeyHolds(reader, n)) return note(Answer{kEngineBadKeyFieldCount, {}});
  RecordPlace at;
  bool found = false;
  EngineResult r =
      reader.LowerBound(reinterpret_cast<const std::uint8_t*>(key.data()), n, at, found);
  if (!note(AnswerOf(reader, r, at, found))) return false;
  for (int m = 0; m < moves && r == kEngineOk && found; ++m) {
    r = reader.Next(at, found);
    if (!note(AnswerOf(reader, r, at, found))) return false;
  }
  return true;
}

// Keys to look up: each record's key, one a little above it (not in the table), and the key's
// first field alone.
std::vector<std::string> KeysOf(const TableData& t, std::size_t keyBytes) {
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < t.RecordCount(); ++i) {
    std::string k(reinterpret_cast<const char*>(t.Record(i)), keyBytes);
    keys.push_back(k);
    k.back() = static_cast<char>(k.back() + 1);
    keys.push_back(k);
  }
  keys.push_back(std::string(keyBytes, '\0'));
  keys.push_back(std::string(keyBytes, '\xff'));
  return keys;
}

std::vector<Sequence> SequencesFor(const Shape& shape, std::mt19937& random) {
  const TableData& t = shape.table;
  std::size_t keyBytes = 0;
  for (std::size_t f = 0; f < t.keyFieldCount; ++f) keyBytes += t.fields[f].width;
  std::vector<std::string> keys = KeysOf(t, keyBytes);
  std::vector<Sequence> out;
  // A whole pass.
  out.push_back([](TableReader& reader, const Note& note) {
    RecordPlace at;
    bool found = false;
    EngineResult r = reader.First(at, found);
    if (!note(AnswerOf(reader, r, at, found))) return;
    while (r == kEngineOk && found) {
      r = reader.Next(at, found);
      if (!note(AnswerOf(reader, r, at, found))) return;
    }
  });
  // Lookups in ascending key order, skipping some, each followed by a move or two.
  const std::size_t stride = 1 + random() % 7;
  out.push_back([keys, keyBytes, stride](TableReader& reader, const Note& note) {
    for (std::size_t i = 0; i < keys.size(); i += stride)
      if (!LookUp(reader, keys[i], keyBytes, 2, note)) return;
  });
  // Lookups in random order.
  std::vector<std::string> shuffled = keys;
  std::shuffle(shuffled.begin(), shuffled.end(), random);
  shuffled.resize(std::min<std::size_t>(shuffled.size(), 400));
  out.push_back([shuffled, keyBytes](TableReader& reader, const Note& note) {
    for (const std::string& k : shuffled)
      if (!LookUp(reader, k, keyBytes, 1, note)) return;
  });
  // Every record of each key beginning, as a report reads a class's or a student's records:
  // the beginnings in ascending order, each read until the beginning changes.
  std::vector<std::string> prefixes;
  for (std::size_t i = 0; i < t.RecordCount(); ++i) {
    std::string p(reinterpret_cast<const char*>(t.Record(i)), shape.prefixBytes);
    if (prefixes.empty() || prefixes.back() != p) prefixes.push_back(p);
  }
  const std::size_t every = 1 + random() % 4;
  const std::size_t n = shape.prefixBytes;
  out.push_back([prefixes, every, n](TableReader& reader, const Note& note) {
    for (std::size_t i = 0; i < prefixes.size(); i += every) {
      if (!KeyHolds(reader, n)) {
        note(Answer{kEngineBadKeyFieldCount, {}});
        return;
      }
      RecordPlace at;
      bool found = false;
      EngineResult r = reader.LowerBound(reinterpret_cast<const std::uint8_t*>(prefixes[i].data()),
                                         n, at, found);
      Answer a = AnswerOf(reader, r, at, found);
      if (!note(a)) return;
      while (a.result == kEngineOk && !a.record.empty() &&
             a.record.compare(0, n, prefixes[i]) == 0) {
        r = reader.Next(at, found);
        a = AnswerOf(reader, r, at, found);
        if (!note(a)) return;
      }
    }
  });
  return out;
}

struct Found {
  std::size_t cases = 0, wrong = 0, damaged = 0, opened = 0;
  std::vector<std::string> firstWrong;
};

void RunCase(const Shape& shape, const std::vector<std::uint8_t>& bytes,
             const std::vector<Sequence>& sequences, const std::vector<std::vector<Answer>>& truth,
             const std::string& what, Found& found) {
  bool sawDamage = false;
  for (std::size_t s = 0; s < sequences.size(); ++s) {
    std::shared_ptr<TableReader> reader;
    const EngineResult opened = TableReader::Open(MemorySource(bytes), reader, 0, true);
    if (opened != kEngineOk) {
      if (!IsSignOfDamage(opened) && found.firstWrong.size() < 20)
        found.firstWrong.push_back(what + ": open gave " + std::to_string(opened));
      found.wrong += !IsSignOfDamage(opened);
      sawDamage = true;
      break;
    }
    ++found.opened;
    std::size_t i = 0;
    bool wrong = false;
    sequences[s](*reader, [&](const Answer& a) {
      if (a.result != kEngineOk && IsSignOfDamage(a.result)) {
        sawDamage = true;
        return false;
      }
      if (i >= truth[s].size() || !(a == truth[s][i])) {
        wrong = true;
        if (std::getenv("SR_DAMAGE_DEBUG") != nullptr)
          std::fprintf(stderr, "%s seq %zu answer %zu: got %d '%.12s' want %d '%.12s'\n",
                       what.c_str(), s, i, a.result, a.record.c_str(),
                       i < truth[s].size() ? truth[s][i].result : -1,
                       i < truth[s].size() ? truth[s][i].record.c_str() : "");
        return false;
      }
      ++i;
      return true;
    });
    if (!wrong && !sawDamage && i != truth[s].size()) wrong = true;
    if (wrong) {
      ++found.wrong;
      if (found.firstWrong.size() < 20)
        found.firstWrong.push_back(std::string(shape.name) + ", " + what + ": sequence " +
                                   std::to_string(s) + " differs at answer " + std::to_string(i));
      break;
    }
  }
  found.damaged += sawDamage;
}

TEST(DamageSearch, EveryAnswerIsTheUndamagedOneOrASignOfDamage) {
  const std::vector<Shape> shapes = MakeShapes();
  const std::vector<Damage> damages = Damages();
  const std::size_t cases = FromEnvironment("SR_DAMAGE_CASES", kSanitized ? 300 : 3000);
  const std::size_t seed = FromEnvironment("SR_DAMAGE_SEED", 1);
  struct Prepared {
    std::vector<std::uint8_t> bytes;
    std::vector<Sequence> sequences;
    std::vector<std::vector<Answer>> truth;
  };
  std::vector<Prepared> prepared;
  std::mt19937 setup(static_cast<std::mt19937::result_type>(seed));
  for (const Shape& shape : shapes) {
    Prepared p;
    p.bytes = BytesOf(shape.table);
    ASSERT_GT(Blocks(p.bytes), 2u) << shape.name;
    p.sequences = SequencesFor(shape, setup);
    // The undamaged answers, which must come with no sign of damage at all.
    for (const Sequence& sequence : p.sequences) {
      std::shared_ptr<TableReader> reader;
      ASSERT_EQ(TableReader::Open(MemorySource(p.bytes), reader, 0, true), kEngineOk);
      std::vector<Answer> answers;
      sequence(*reader, [&](const Answer& a) {
        answers.push_back(a);
        return a.result == kEngineOk;
      });
      ASSERT_FALSE(answers.empty());
      ASSERT_EQ(answers.back().result, kEngineOk) << shape.name;
      p.truth.push_back(std::move(answers));
    }
    prepared.push_back(std::move(p));
  }
  Found found;
  // SR_DAMAGE_ONLY=N runs case N alone (as the failures name it), to look at it.
  const std::size_t only = FromEnvironment("SR_DAMAGE_ONLY", static_cast<std::size_t>(-1));
  for (std::size_t c = 0; c < cases; ++c) {
    if (only != static_cast<std::size_t>(-1) && c != only) continue;
    std::mt19937 random(static_cast<std::mt19937::result_type>(seed * 1000003 + c));
    const std::size_t s = Pick(random, 0, shapes.size() - 1);
    const Damage& damage = damages[Pick(random, 0, damages.size() - 1)];
    std::vector<std::uint8_t> bytes = prepared[s].bytes;
    std::ostringstream said;
    said << "case " << c << " (" << damage.what << ": ";
    damage.apply(bytes, random, said);
    said << ")";
    if (bytes == prepared[s].bytes) continue;
    ++found.cases;
    RunCase(shapes[s], bytes, prepared[s].sequences, prepared[s].truth, said.str(), found);
  }
  std::string list;
  for (const std::string& w : found.firstWrong) list += "\n  " + w;
  EXPECT_EQ(found.wrong, 0u) << found.wrong << " of " << found.cases
                             << " damaged tables gave a wrong answer:" << list;
  // The search must reach both outcomes, or it tests nothing.
  if (only == static_cast<std::size_t>(-1)) {
    EXPECT_GT(found.damaged, found.cases / 10);
    EXPECT_GT(found.opened, found.cases / 2);
  }
  RecordProperty("cases", static_cast<int>(found.cases));
}

}  // namespace
