// BCD values and the memo file reader on bytes made by hand from the format: sign byte,
// 32 digit nibbles; memo blocks of 4096 bytes, single-value (2) and shared (3) blocks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/bcd_value.h"
#include "engine/memo_file.h"

namespace {

// 17 bytes: the sign byte, then the 32 digits given as text (right-aligned), complemented
// for a negative value.
std::vector<std::uint8_t> Bcd(bool positive, int places, const std::string& digits) {
  std::vector<std::uint8_t> b(17, 0);
  b[0] = static_cast<std::uint8_t>((positive ? 0x80 : 0) | places);
  const std::string all = std::string(32 - digits.size(), '0') + digits;
  for (int i = 0; i < 32; ++i) {
    int nibble = all[i] - '0';
    if (!positive) nibble = 15 - nibble;
    b[1 + i / 2] |= static_cast<std::uint8_t>(i % 2 == 0 ? nibble << 4 : nibble);
  }
  return b;
}

TEST(EngineBcd, DecimalValues) {
  const struct {
    bool positive;
    int places;
    const char* digits;
    const char* text;
  } cases[] = {
      {true, 6, "40000000", "40"},
      {false, 6, "40000000", "-40"},
      {true, 6, "13123457", "13.123457"},
      {false, 2, "5", "-0.05"},
      {true, 0, "0", "0"},
      {false, 6, "0", "0"},  // a negative zero: every digit nibble 0xF
      {true, 32, "1", "0.00000000000000000000000000000001"},
      {true, 0, "99999999999999999999999999999999", "99999999999999999999999999999999"},
  };
  for (const auto& c : cases) {
    std::string text;
    EXPECT_EQ(DecodeBcd(Bcd(c.positive, c.places, c.digits).data(), text), BcdDecode::kValue)
        << c.text;
    EXPECT_EQ(text, c.text);
  }
}

TEST(EngineBcd, BlanksAndBadBytes) {
  std::vector<std::uint8_t> b(17, 0);
  std::string text = "unchanged";
  EXPECT_EQ(DecodeBcd(b.data(), text), BcdDecode::kBlank);
  b[0] = 0x06;  // places without a sign over zero digits: how a blank is stored too
  EXPECT_EQ(DecodeBcd(b.data(), text), BcdDecode::kBlank);
  EXPECT_EQ(text, "unchanged");
  b = Bcd(true, 2, "12");
  b[16] = 0x1A;  // a nibble that is no digit
  EXPECT_EQ(DecodeBcd(b.data(), text), BcdDecode::kBad);
  b = Bcd(true, 33, "12");
  EXPECT_EQ(DecodeBcd(b.data(), text), BcdDecode::kBad);
}

// A memo file: the header block, a shared block at 4096 holding "short" as entry 1 at
// byte 16 * 100, and a single-value block at 8192 holding `single`.
struct MemoFixture {
  std::vector<std::uint8_t> file = std::vector<std::uint8_t>(4 * 4096, 0);
  std::string single = std::string(5000, 'x');
  MemoFixture() {
    std::uint8_t* shared = file.data() + 4096;
    shared[0] = 3;
    std::uint8_t* entry = shared + 12 + 5 * 1;
    entry[0] = 100;  // start / 16
    entry[1] = 1;    // 16-byte units
    entry[4] = 5;    // length % 16
    std::memcpy(shared + 1600, "short", 5);
    std::uint8_t* own = file.data() + 8192;
    own[0] = 2;
    const std::uint32_t n = static_cast<std::uint32_t>(single.size());
    for (int i = 0; i < 4; ++i) own[3 + i] = static_cast<std::uint8_t>(n >> (8 * i));
    std::memcpy(own + 9, single.data(), single.size());
  }
};

BlobReference Ref(std::uint32_t pointer, std::uint32_t length) {
  BlobReference r;
  r.pointer = pointer;
  r.length = length;
  return r;
}

TEST(EngineMemoFile, ReadsBothKindsOfBlock) {
  MemoFixture m;
  std::string value, why;
  ASSERT_TRUE(ReadBlobValue(m.file, Ref(4096 + 1, 5), value, why)) << why;
  EXPECT_EQ(value, "short");
  ASSERT_TRUE(ReadBlobValue(m.file, Ref(8192 + 0xFF, 5000), value, why)) << why;
  EXPECT_EQ(value, m.single);
  ASSERT_TRUE(ReadBlobValue(m.file, Ref(0, 0), value, why));
  EXPECT_EQ(value, "");

  // The reference in a record: leader, pointer, length, modification, little-endian.
  const std::uint8_t field[13] = {'a', 'b', 'c', 0x01, 0x10, 0, 0, 5, 0, 0, 0, 7, 0};
  const BlobReference r = DecodeBlobReference(field, sizeof field);
  EXPECT_EQ(r.leader, "abc");
  EXPECT_EQ(r.pointer, 0x1001u);
  EXPECT_EQ(r.length, 5u);
  EXPECT_EQ(r.modification, 7);
}

TEST(EngineMemoFile, RefusesReferencesTheFileDoesNotHold) {
  MemoFixture m;
  const struct {
    BlobReference ref;
    const char* words;
  } cases[] = {
      {Ref(0x00FF, 5), "no block at 0"},         // the header block
      {Ref(0x10FF + 0x100, 5), "no block at"},   // not on a block boundary
      {Ref(0x100000 + 0xFF, 5), "no block at"},  // past the end
      {Ref(4096 + 0xFF, 5), "holds no value"},   // a shared block taken as a single one
      {Ref(8192 + 1, 5), "holds no small values"},
      {Ref(8192 + 0xFF, 4999), "holds 5000 bytes, where the record says 4999"},
      {Ref(4096 + 1, 17), "does not hold 17 bytes"},
      {Ref(4096 + 2, 5), "does not hold 5 bytes"},  // an empty entry
  };
  for (const auto& c : cases) {
    std::string value = "old", why;
    EXPECT_FALSE(ReadBlobValue(m.file, c.ref, value, why)) << c.words;
    EXPECT_NE(why.find(c.words), std::string::npos) << c.words << ": " << why;
  }
  // A single value cut short by the end of the file.
  m.file.resize(8192 + 9 + 100);
  std::string value, why;
  EXPECT_FALSE(ReadBlobValue(m.file, Ref(8192 + 0xFF, 5000), value, why));
  EXPECT_NE(why.find("runs past the end"), std::string::npos) << why;
}

}  // namespace
