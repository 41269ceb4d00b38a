#include "engine/code_page.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "base/system_code_page.h"
#include "engine/code_page_tables.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The maps of one code page plus the reverse of its Unicode map, for UTF-8 input.
struct FullMaps : CodePageMaps {
  std::vector<std::pair<char32_t, unsigned char>> byUnicode;  // sorted by code point
  unsigned char upper[256] = {};

  bool Find(char32_t c, unsigned char& byte) const {
    auto it = std::lower_bound(byUnicode.begin(), byUnicode.end(), std::make_pair(c, '\0'),
                               [](const auto& a, const auto& b) { return a.first < b.first; });
    if (it == byUnicode.end() || it->first != c) return false;
    byte = it->second;
    return true;
  }
};

// The code point of every byte of a code page: from the program's own table of it, or else as
// the system decodes it. False when neither knows the code page as a single-byte one.
bool DecodeBytes(std::uint16_t codePage, char32_t (&unicode)[256]) {
  for (const BuiltInCodePage& page : BuiltInCodePages()) {
    if (page.codePage != codePage) continue;
    std::copy(std::begin(page.unicode), std::end(page.unicode), unicode);
    return true;
  }
  return SystemCodePage(codePage, unicode);
}

void BuildReverse(FullMaps& m) {
  m.byUnicode.clear();
  for (int b = 255; b >= 0; --b) {  // the lowest byte wins when two share a character
    if (m.unicode[b] == kReplacement) continue;
    m.byUnicode.emplace_back(m.unicode[b], static_cast<unsigned char>(b));
  }
  std::stable_sort(m.byUnicode.begin(), m.byUnicode.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // Keep one entry per code point: the last of each run, which is the lowest byte.
  std::vector<std::pair<char32_t, unsigned char>> unique;
  for (std::size_t i = 0; i < m.byUnicode.size(); ++i) {
    if (i + 1 < m.byUnicode.size() && m.byUnicode[i + 1].first == m.byUnicode[i].first) continue;
    unique.push_back(m.byUnicode[i]);
  }
  m.byUnicode = std::move(unique);
}

// Each byte of from as the byte of to with the same character: ASCII as itself, '?' where to
// lacks the character or from leaves the byte undefined.
void MapCharacters(const FullMaps& from, const FullMaps& to, unsigned char (&out)[256]) {
  for (int b = 0; b < 256; ++b) {
    unsigned char c = '?';
    if (b < 128 && from.unicode[b] == static_cast<char32_t>(b)) {
      c = static_cast<unsigned char>(b);
    } else if (from.unicode[b] == kReplacement || !to.Find(from.unicode[b], c)) {
      c = '?';
    }
    out[b] = c;
  }
}

// The capital of a small letter of the scripts the DOS code pages hold (Latin-1, Latin
// Extended-A, Greek, Cyrillic); 0 for every other character.
char32_t CapitalOf(char32_t c) {
  if (c >= U'a' && c <= U'z') return c - 0x20;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;  // à..þ, not ÷
  if (c == 0xFF) return 0x178;                               // ÿ
  if (c == 0x131) return U'I';                               // dotless ı
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return (c & 1) ? c - 1 : 0;
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? 0 : c - 1;
  if (c >= 0x3B1 && c <= 0x3C9) return c == 0x3C2 ? 0x3A3 : c - 0x20;  // α..ω, final ς
  if (c == 0x3AC) return 0x386;
  if (c >= 0x3AD && c <= 0x3AF) return c - 0x25;
  if (c == 0x3CA || c == 0x3CB) return c - 0x20;
  if (c == 0x3CC) return 0x38C;
  if (c == 0x3CD || c == 0x3CE) return c - 0x3F;
  if (c >= 0x430 && c <= 0x44F) return c - 0x20;  // а..я
  if (c >= 0x450 && c <= 0x45F) return c - 0x50;  // ѐ..џ
  if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF)) return (c & 1) ? c - 1 : 0;
  return 0;
}

bool IsGreek(char32_t c) {
  return c >= 0x370 && c <= 0x3FF;
}

void BuildUpperCase(FullMaps& m) {
  // Greek counts as letters only in a Greek code page: one that holds λ (437's few Greek
  // letters are mathematical symbols, and it has no λ).
  unsigned char lambda = 0;
  const bool greek = m.Find(0x3BB, lambda);
  for (int b = 0; b < 256; ++b) {
    m.upper[b] = static_cast<unsigned char>(b);
    const char32_t c = m.unicode[b];
    if (c == kReplacement || (IsGreek(c) && !greek)) continue;
    const char32_t capital = CapitalOf(c);
    unsigned char byte = 0;
    if (capital != 0 && m.Find(capital, byte)) m.upper[b] = byte;
  }
}

// Code page 437 itself, one of the program's own tables.
FullMaps MakeCp437() {
  FullMaps m;
  m.codePage = 437;
  m.identity = true;
  DecodeBytes(437, m.unicode);
  for (int b = 0; b < 256; ++b) {
    m.toCp437[b] = static_cast<unsigned char>(b);
    m.fromCp437[b] = static_cast<unsigned char>(b);
  }
  BuildReverse(m);
  BuildUpperCase(m);
  return m;
}

class MapRegistry {
 public:
  const FullMaps& Get(std::uint16_t codePage) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (codePage == 0 || codePage == 437) return cp437_;
    auto it = maps_.find(codePage);
    if (it != maps_.end()) return it->second ? *it->second : cp437_;
    auto m = std::make_unique<FullMaps>();
    if (!DecodeBytes(codePage, m->unicode)) {
      maps_.emplace(codePage, nullptr);  // unknown or multi-byte: texts taken as 437
      return cp437_;
    }
    m->codePage = codePage;
    m->identity = false;
    BuildReverse(*m);
    MapCharacters(*m, cp437_, m->toCp437);
    MapCharacters(cp437_, *m, m->fromCp437);
    BuildUpperCase(*m);
    const FullMaps& ref = *m;
    maps_.emplace(codePage, std::move(m));
    return ref;
  }

 private:
  std::mutex mutex_;
  FullMaps cp437_ = MakeCp437();
  std::map<std::uint16_t, std::unique_ptr<FullMaps>> maps_;
};

MapRegistry& Registry() {
  static MapRegistry registry;
  return registry;
}

class TranslationRegistry {
 public:
  const CodePageTranslation& Get(std::uint16_t source, std::uint16_t target) {
    // A code page into itself needs no maps: the common case of a school in 437.
    const auto as437 = [](std::uint16_t cp) { return cp == 0 || cp == 437; };
    const FullMaps* from = nullptr;
    const FullMaps* to = nullptr;
    if (source != target && !(as437(source) && as437(target))) {
      from = &Registry().Get(source);
      to = &Registry().Get(target);
      source = from->codePage;
      target = to->codePage;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    auto& slot = pairs_[{source, target}];
    if (!slot) {
      slot = std::make_unique<CodePageTranslation>();
      slot->identity = from == nullptr || source == target;
      if (slot->identity) {
        for (int b = 0; b < 256; ++b)
          slot->forward[b] = slot->back[b] = static_cast<unsigned char>(b);
      } else {
        MapCharacters(*from, *to, slot->forward);
        MapCharacters(*to, *from, slot->back);
      }
    }
    return *slot;
  }

 private:
  std::mutex mutex_;
  std::map<std::pair<std::uint16_t, std::uint16_t>, std::unique_ptr<CodePageTranslation>> pairs_;
};

std::string MapBytes(std::string_view text, const unsigned char (&map)[256]) {
  std::string out(text.size(), '\0');
  for (std::size_t i = 0; i < text.size(); ++i)
    out[i] = static_cast<char>(map[static_cast<unsigned char>(text[i])]);
  return out;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Decodes one UTF-8 sequence at text[i]; returns its length, or 0 when it is malformed
// (overlong forms, surrogates and values past U+10FFFF included).
std::size_t DecodeUtf8(std::string_view text, std::size_t i, char32_t& c) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  std::size_t n;
  char32_t min;
  if (b0 < 0x80) {
    c = b0;
    return 1;
  } else if ((b0 & 0xE0) == 0xC0) {
    n = 2, c = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    n = 3, c = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    n = 4, c = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (i + n > text.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    c = (c << 6) | (b & 0x3F);
  }
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return n;
}

}  // namespace

std::uint16_t EffectiveCodePage(std::uint16_t codePage) {
  return Registry().Get(codePage).codePage;
}

const CodePageMaps& MapsForCodePage(std::uint16_t codePage) {
  return Registry().Get(codePage);
}

const CodePageTranslation& TranslationBetween(std::uint16_t source, std::uint16_t target) {
  static TranslationRegistry registry;
  return registry.Get(source, target);
}

const unsigned char* UpperCaseTable(std::uint16_t codePage) {
  return Registry().Get(codePage).upper;
}

std::string ToCp437(std::string_view text, std::uint16_t codePage) {
  return MapBytes(text, Registry().Get(codePage).toCp437);
}

std::string FromCp437(std::string_view text, std::uint16_t codePage) {
  return MapBytes(text, Registry().Get(codePage).fromCp437);
}

std::string CodePageToUtf8(std::string_view text, std::uint16_t codePage) {
  std::string out;
  out.reserve(text.size());
  AppendCodePageAsUtf8(Registry().Get(codePage), text, out);
  return out;
}

std::string Utf8ToCodePage(std::string_view utf8, std::uint16_t codePage, std::size_t* replaced) {
  const FullMaps& m = Registry().Get(codePage);
  std::string out;
  out.reserve(utf8.size());
  std::size_t count = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t c = 0;
    const std::size_t n = DecodeUtf8(utf8, i, c);
    unsigned char byte = '?';
    if (n == 0 || !m.Find(c, byte)) {
      byte = '?';
      ++count;
    }
    out += static_cast<char>(byte);
    i += n ? n : 1;
  }
  if (replaced) *replaced = count;
  return out;
}

Utf8Encoder::Utf8Encoder(std::uint16_t codePage) : maps_(&Registry().Get(codePage)) {}

std::uint16_t Utf8Encoder::CodePage() const {
  return maps_->codePage;
}

bool Utf8Encoder::Append(std::string_view utf8, std::string& out, std::size_t& failedAt) const {
  const auto& m = static_cast<const FullMaps&>(*maps_);
  const std::size_t n = utf8.size();
  for (std::size_t i = 0; i < n;) {
    // Runs of ASCII, the same in every code page, go over as they are.
    std::size_t ascii = i;
    while (ascii < n && static_cast<unsigned char>(utf8[ascii]) < 0x80) ++ascii;
    if (ascii > i) {
      out.append(utf8.data() + i, ascii - i);
      i = ascii;
      continue;
    }
    char32_t c = 0;
    const std::size_t length = DecodeUtf8(utf8, i, c);
    unsigned char byte = 0;
    if (length == 0 || !m.Find(c, byte)) {
      failedAt = i;
      return false;
    }
    out += static_cast<char>(byte);
    i += length;
  }
  return true;
}

bool DecodeUtf8At(std::string_view text, std::size_t at, char32_t& c) {
  if (at >= text.size()) return false;
  char32_t decoded = 0;
  if (DecodeUtf8(text, at, decoded) == 0) return false;
  c = decoded;
  return true;
}

void AppendCodePageAsUtf8(const CodePageMaps& maps, std::string_view text, std::string& out) {
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n;) {
    // Runs of ASCII (the same in every code page this system takes) go over as they are.
    std::size_t ascii = i;
    while (ascii < n && static_cast<unsigned char>(text[ascii]) < 0x80 &&
           maps.unicode[static_cast<unsigned char>(text[ascii])] ==
               static_cast<unsigned char>(text[ascii]))
      ++ascii;
    if (ascii > i) {
      out.append(text.data() + i, ascii - i);
      i = ascii;
      continue;
    }
    AppendUtf8(out, maps.unicode[static_cast<unsigned char>(text[i++])]);
  }
}

bool IsWellFormedUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = 0;
    const std::size_t n = DecodeUtf8(text, i, c);
    if (n == 0) return false;
    i += n;
  }
  return true;
}
