/*
 * Rewrites text byte by byte into a string of its own; the line writer passes its text, but not
 * its prefix, through that step.
 */
#include "base/control_escape.h"

std::string EscapeControlBytes(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // Where char is signed, 0xE9 would compare as negative, so below 0x20, and be escaped.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) {
      out += c;
    } else if (byte == '\n') {
      out += "\\n";
    } else if (byte == '\r') {
      out += "\\r";
    } else if (byte == '\t') {
      out += "\\t";
    } else {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    }
  }
  return out;
}

void WriteEscapedLine(std::FILE* out, std::string_view prefix, std::string_view text) {
  std::fprintf(out, "%.*s%s\n", static_cast<int>(prefix.size()), prefix.data(),
               EscapeControlBytes(text).c_str());
}
