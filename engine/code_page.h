// Translation of texts between the code page a table declares and the ones around it: code
// page 437 (what the programs show and print) and UTF-8 (what the table tool exports and
// imports). All character set knowledge of the engine lives in code_page.cpp: the school code
// pages from the program's own tables (code_page_tables.h), any other single-byte code page a
// table declares (1250, 1251, 1252, 737, ...) as the system decodes it (base/system_code_page.h),
// asked for once, when a table first declares it.
//
// A declared code page of 0, or one neither knows, is taken as 437. A character with no
// equivalent in the target becomes '?'.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The code page texts are taken in: 437 for 0 and for a code page that is neither built in
// nor one the system decodes as a single-byte character set (multi-byte code pages included);
// otherwise codePage itself.
std::uint16_t EffectiveCodePage(std::uint16_t codePage);

// Byte maps between a single-byte code page and code page 437, built once per code page.
struct CodePageMaps {
  std::uint16_t codePage = 437;
  bool identity = true;               // the code page is 437: no translation
  unsigned char toCp437[256] = {};    // table byte -> 437 byte
  unsigned char fromCp437[256] = {};  // 437 byte -> table byte
  char32_t unicode[256] = {};         // table byte -> Unicode, U+FFFD where undefined
};
// The maps for a code page (EffectiveCodePage applied); valid for the life of the program.
const CodePageMaps& MapsForCodePage(std::uint16_t codePage);

// Byte maps between two single-byte code pages: a character the target lacks becomes '?'.
struct CodePageTranslation {
  bool identity = true;             // the same code page (after EffectiveCodePage): bytes unchanged
  unsigned char forward[256] = {};  // source byte -> target byte
  unsigned char back[256] = {};     // target byte -> source byte
};
// Built once per pair; valid for the life of the program.
const CodePageTranslation& TranslationBetween(std::uint16_t source, std::uint16_t target);

// The code page's own upper case: each small letter whose capital the code page holds maps to
// that capital, every other byte to itself. ASCII a to z as ever; the Greek letters of the
// Latin code pages (0xE0 to 0xEF of 437, 850, ...) are mathematical symbols there and keep
// their case, so code page 437 upper-cases exactly ü é ä å ç æ ö ñ beyond ASCII.
const unsigned char* UpperCaseTable(std::uint16_t codePage);

// Table code page -> 437, and back.
std::string ToCp437(std::string_view text, std::uint16_t codePage);
std::string FromCp437(std::string_view text, std::uint16_t codePage);

// Table code page -> UTF-8: every character kept. A byte the code page leaves undefined
// becomes U+FFFD.
std::string CodePageToUtf8(std::string_view text, std::uint16_t codePage);
// UTF-8 -> table code page: a character the code page lacks, and each byte of a malformed
// UTF-8 sequence, becomes '?'; replaced (when given) receives how many did.
std::string Utf8ToCodePage(std::string_view utf8, std::uint16_t codePage,
                           std::size_t* replaced = nullptr);

// UTF-8 into one code page with every character kept, or not at all: what the import writes.
class Utf8Encoder {
 public:
  explicit Utf8Encoder(std::uint16_t codePage);
  // The code page the texts go into (EffectiveCodePage of the one asked for).
  std::uint16_t CodePage() const;
  // Appends utf8 to out in the code page. False when utf8 holds a character the code page
  // lacks, or bytes that are not well-formed UTF-8: failedAt then receives the offset of that
  // character (or byte) in utf8, and out holds the characters before it.
  bool Append(std::string_view utf8, std::string& out, std::size_t& failedAt) const;

 private:
  const CodePageMaps* maps_;
};

// The character that starts text[at], as code point; false (c untouched) when the bytes there
// are not a well-formed UTF-8 sequence.
bool DecodeUtf8At(std::string_view text, std::size_t at, char32_t& c);

// Appends text of the code page to out as UTF-8, as CodePageToUtf8 gives it.
void AppendCodePageAsUtf8(const CodePageMaps& maps, std::string_view text, std::string& out);

// True when text is well-formed UTF-8 (no stray continuation bytes, no overlong or cut
// sequences, nothing above U+10FFFF, no surrogates).
bool IsWellFormedUtf8(std::string_view text);
