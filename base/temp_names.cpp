/*
 * Builds and recognises the names of writers' temporary files, so the form one function writes
 * must stay the form the other accepts.
 */
#include "base/temp_names.h"

namespace {

constexpr std::string_view kSuffix = ".tmp";

bool AllDigits(std::string_view s) {
  // Ten digits are enough for any 32-bit number, such as 4294967295.
  if (s.empty() || s.size() > 10) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Whether rest is "<pid>.<n>.tmp", what follows ".<name>." in a file of the form above.
bool IsWriterTail(std::string_view rest) {
  if (rest.size() <= kSuffix.size() || rest.substr(rest.size() - kSuffix.size()) != kSuffix)
    return false;
  rest.remove_suffix(kSuffix.size());
  const std::size_t dot = rest.find('.');
  return dot != std::string_view::npos && AllDigits(rest.substr(0, dot)) &&
         AllDigits(rest.substr(dot + 1));
}

}  // namespace

std::string WriterFileName(std::string_view name, unsigned long pid, unsigned n) {
  return "." + std::string(name) + "." + std::to_string(pid) + "." + std::to_string(n) +
         std::string(kSuffix);
}

bool IsWriterFileOf(std::string_view entry, std::string_view name) {
  // The 2 counts the dots around name: for "a.txt" the prefix ".a.txt." takes 7 characters, so the
  // tail starts at index 7.
  const std::size_t prefix = name.size() + 2;
  return !name.empty() && entry.size() > prefix && entry[0] == '.' &&
         entry.substr(1, name.size()) == name && entry[prefix - 1] == '.' &&
         IsWriterTail(entry.substr(prefix));
}
