// The system's texts: a fixed-capacity, length-counted string of at most N characters
// (N up to 255), stored as one length byte followed by N character positions, so that a
// Text<30> takes exactly 31 bytes and can stand in a fixed-length sort record.
//
// Storing a longer value cuts it to the capacity; nothing ever runs past the slot.
// Comparison is by unsigned character codes, the shorter text first when one begins the
// other, without case folding; equality is byte by byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "base/compare_bytes.h"

// Three-way comparison of two texts by unsigned character codes: -1, 0 or 1.
inline int CompareText(std::string_view a, std::string_view b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  const int byBytes = CompareBytes(a.data(), b.data(), n);  // as unsigned chars
  if (byBytes != 0) return byBytes;
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

template <std::size_t N>
class Text {
  static_assert(N >= 1 && N <= 255, "a text holds 1 to 255 characters");

 public:
  static constexpr std::size_t kCapacity = N;

  Text() = default;
  Text(std::string_view s) { Assign(s); }  // NOLINT: implicit on purpose, like the texts it models
  Text(const char* s) { Assign(std::string_view(s)); }
  template <std::size_t M>
  Text(const Text<M>& other) {
    Assign(other.view());
  }

  Text& operator=(std::string_view s) {
    Assign(s);
    return *this;
  }
  Text& operator=(const char* s) {
    Assign(std::string_view(s));
    return *this;
  }
  template <std::size_t M>
  Text& operator=(const Text<M>& other) {
    Assign(other.view());
    return *this;
  }

  void Assign(std::string_view s) {
    const std::size_t n = s.size() < N ? s.size() : N;
    if (n) std::memmove(data_, s.data(), n);
    length_ = static_cast<std::uint8_t>(n);
  }
  void Clear() { length_ = 0; }
  // Sets the text in place: fill(data, N, n) writes up to N characters at data, puts their
  // count in n and says whether it did; the text is left as it was when it did not.
  template <typename Fill>
  bool AssignWith(Fill fill) {
    std::size_t n = 0;
    if (!fill(data_, N, n)) return false;
    length_ = static_cast<std::uint8_t>(n < N ? n : N);
    return true;
  }

  // Appends as much of s as fits.
  Text& Append(std::string_view s) {
    const std::size_t room = N - length_;
    const std::size_t n = s.size() < room ? s.size() : room;
    if (n) std::memmove(data_ + length_, s.data(), n);
    length_ = static_cast<std::uint8_t>(length_ + n);
    return *this;
  }

  std::size_t size() const { return length_; }
  bool empty() const { return length_ == 0; }
  const char* data() const { return data_; }
  std::string_view view() const { return std::string_view(data_, length_); }
  std::string str() const { return std::string(data_, length_); }
  operator std::string_view() const { return view(); }  // NOLINT
  char operator[](std::size_t i) const { return data_[i]; }

  friend bool operator==(const Text& a, const Text& b) { return a.view() == b.view(); }
  friend bool operator==(const Text& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const Text& a, const char* b) { return a.view() == std::string_view(b); }
  friend bool operator<(const Text& a, const Text& b) { return CompareText(a, b) < 0; }

 private:
  std::uint8_t length_ = 0;
  char data_[N] = {};
};

// The widths the system keeps.
using IdText = Text<9>;        // teacher and student IDs
using ClassIdText = Text<12>;  // class IDs
using NameText = Text<30>;     // names, subjects, schedules, locations, descriptions
using LongText = Text<255>;    // the engine's texts

// The value followed by blanks up to n characters; a longer value is given whole.
inline std::string PadRight(std::string_view value, std::size_t n) {
  std::string s(value);
  if (s.size() < n) s.append(n - s.size(), ' ');
  return s;
}
