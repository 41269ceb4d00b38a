// ASCII letter case: upper-casing and case-blind comparison of the letters a-z and A-Z only.
//
// Every other byte, the code page's accented letters included, stays as it is and compares
// by itself, whatever the locale says. Names of files and tables, type codes and hot keys are
// matched this way throughout the system.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The byte upper-cased if it is one of a-z, else the byte itself.
constexpr unsigned char UpperAscii(unsigned char c) {
  return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}
constexpr char UpperAscii(char c) {
  return static_cast<char>(UpperAscii(static_cast<unsigned char>(c)));
}

// A copy of s with a-z upper-cased.
inline std::string UpperAsciiCopy(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = UpperAscii(c);
  return u;
}

// Whether a and b are the same length and the same bytes once a-z are upper-cased.
constexpr bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  }
  return true;
}
