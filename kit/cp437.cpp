/*
 * Translates character bytes to Unicode and back through one 256-entry glyph table, and whole
 * strings through UTF-8. Going to Unicode is an index into the table; going back is a search
 * through it. Text cells use a second, program-wide table once SetTextCodePage has installed one
 * that differs from code page 437, while drawing cells stay with the fixed glyphs. The reverse
 * functions answer ASCII before searching and give the fallback when nothing matches.
 */
#include "kit/cp437.h"

#include <array>

#include "kit/screen.h"

namespace {

// The glyph of every code page 437 byte, as the PC's character generator draws it.
constexpr char32_t kGlyphs[256] = {
    // 0x00
    U' ',
    U'☺',
    U'☻',
    U'♥',
    U'♦',
    U'♣',
    U'♠',
    U'•',
    U'◘',
    U'○',
    U'◙',
    U'♂',
    U'♀',
    U'♪',
    U'♫',
    U'☼',
    // 0x10
    U'►',
    U'◄',
    U'↕',
    U'‼',
    U'¶',
    U'§',
    U'▬',
    U'↨',
    U'↑',
    U'↓',
    U'→',
    U'←',
    U'∟',
    U'↔',
    U'▲',
    U'▼',
    // 0x20
    U' ',
    U'!',
    U'"',
    U'#',
    U'$',
    U'%',
    U'&',
    U'\'',
    U'(',
    U')',
    U'*',
    U'+',
    U',',
    U'-',
    U'.',
    U'/',
    // 0x30
    U'0',
    U'1',
    U'2',
    U'3',
    U'4',
    U'5',
    U'6',
    U'7',
    U'8',
    U'9',
    U':',
    U';',
    U'<',
    U'=',
    U'>',
    U'?',
    // 0x40
    U'@',
    U'A',
    U'B',
    U'C',
    U'D',
    U'E',
    U'F',
    U'G',
    U'H',
    U'I',
    U'J',
    U'K',
    U'L',
    U'M',
    U'N',
    U'O',
    // 0x50
    U'P',
    U'Q',
    U'R',
    U'S',
    U'T',
    U'U',
    U'V',
    U'W',
    U'X',
    U'Y',
    U'Z',
    U'[',
    U'\\',
    U']',
    U'^',
    U'_',
    // 0x60
    U'`',
    U'a',
    U'b',
    U'c',
    U'd',
    U'e',
    U'f',
    U'g',
    U'h',
    U'i',
    U'j',
    U'k',
    U'l',
    U'm',
    U'n',
    U'o',
    // 0x70
    U'p',
    U'q',
    U'r',
    U's',
    U't',
    U'u',
    U'v',
    U'w',
    U'x',
    U'y',
    U'z',
    U'{',
    U'|',
    U'}',
    U'~',
    U'⌂',
    // 0x80
    U'Ç',
    U'ü',
    U'é',
    U'â',
    U'ä',
    U'à',
    U'å',
    U'ç',
    U'ê',
    U'ë',
    U'è',
    U'ï',
    U'î',
    U'ì',
    U'Ä',
    U'Å',
    // 0x90
    U'É',
    U'æ',
    U'Æ',
    U'ô',
    U'ö',
    U'ò',
    U'û',
    U'ù',
    U'ÿ',
    U'Ö',
    U'Ü',
    U'¢',
    U'£',
    U'¥',
    U'₧',
    U'ƒ',
    // 0xA0
    U'á',
    U'í',
    U'ó',
    U'ú',
    U'ñ',
    U'Ñ',
    U'ª',
    U'º',
    U'¿',
    U'⌐',
    U'¬',
    U'½',
    U'¼',
    U'¡',
    U'«',
    U'»',
    // 0xB0
    U'░',
    U'▒',
    U'▓',
    U'│',
    U'┤',
    U'╡',
    U'╢',
    U'╖',
    U'╕',
    U'╣',
    U'║',
    U'╗',
    U'╝',
    U'╜',
    U'╛',
    U'┐',
    // 0xC0
    U'└',
    U'┴',
    U'┬',
    U'├',
    U'─',
    U'┼',
    U'╞',
    U'╟',
    U'╚',
    U'╔',
    U'╩',
    U'╦',
    U'╠',
    U'═',
    U'╬',
    U'╧',
    // 0xD0
    U'╨',
    U'╤',
    U'╥',
    U'╙',
    U'╘',
    U'╒',
    U'╓',
    U'╫',
    U'╪',
    U'┘',
    U'┌',
    U'█',
    U'▄',
    U'▌',
    U'▐',
    U'▀',
    // 0xE0
    U'α',
    U'ß',
    U'Γ',
    U'π',
    U'Σ',
    U'σ',
    U'µ',
    U'τ',
    U'Φ',
    U'Θ',
    U'Ω',
    U'δ',
    U'∞',
    U'φ',
    U'ε',
    U'∩',
    // 0xF0
    U'≡',
    U'±',
    U'≥',
    U'≤',
    U'⌠',
    U'⌡',
    U'÷',
    U'≈',
    U'°',
    U'∙',
    U'·',
    U'√',
    U'ⁿ',
    U'²',
    U'■',
    U'\u00A0',
};

// The size of c picks one to four bytes: the first carries the length mark and the top bits, each
// further byte 0x80 plus six bits. U+2592 (▒) becomes E2 96 92.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

char32_t Cp437ToUnicode(std::uint8_t code) {
  return kGlyphs[code];
}

std::uint8_t UnicodeToCp437(char32_t ch, std::uint8_t fallback) {
  // 0x7F is outside the shortcut because that byte draws ⌂. Control characters are not in the
  // table, so they end as the fallback.
  if (ch >= 0x20 && ch < 0x7F) return static_cast<std::uint8_t>(ch);
  // 0x00 also shows as a blank; a blank maps back to 0x20 (handled above).
  for (int i = 1; i < 256; ++i) {
    if (kGlyphs[i] == ch) return static_cast<std::uint8_t>(i);
  }
  return fallback;
}

std::string Cp437ToUtf8(std::string_view cp437) {
  std::string out;
  // Only a starting size: a byte above 0x7F becomes two or three bytes, and the string then grows.
  out.reserve(cp437.size());
  // The cast keeps the index in 0..255 where char is signed; without it 0x80 and up would index
  // before the table.
  for (char c : cp437) AppendUtf8(out, kGlyphs[static_cast<unsigned char>(c)]);
  return out;
}

// The lead byte tells how many bytes follow and gives the top bits; each following byte adds six
// more. C3 A9 starts with 3, becomes 0xE9 (é), and comes out as byte 0x82.
std::string Utf8ToCp437(std::string_view utf8) {
  std::string out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    int extra = 0;
    char32_t c = 0;
    if (b < 0x80) {
      c = b;
    } else if ((b & 0xE0) == 0xC0) {
      extra = 1;
      c = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
      extra = 2;
      c = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
      extra = 3;
      c = b & 0x07;
    } else {
      out.push_back('?');
      ++i;
      continue;
    }
    // This test must come before the loop below, which reads `extra` bytes after i without
    // checking the end itself. A single-byte character passes, since i is still inside the text.
    if (i + static_cast<std::size_t>(extra) >= utf8.size()) {  // cut short at the end
      out.push_back('?');
      break;
    }
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      const auto cb = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
      if ((cb & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      c = (c << 6) | (cb & 0x3F);
    }
    if (!ok) {
      out.push_back('?');
      // Only the lead byte is skipped, so the byte that broke the sequence is read again as a
      // possible start: C3 41 gives "?A".
      ++i;
      continue;
    }
    i += static_cast<std::size_t>(extra) + 1;
    // Values below 0x80 bypass the lookup, so that line ends and other control characters survive;
    // UnicodeToCp437 would turn them into '?'.
    out.push_back(static_cast<char>(c < 0x80 ? static_cast<std::uint8_t>(c) : UnicodeToCp437(c)));
  }
  return out;
}

namespace {

// The glyphs count only while is437 is false, so their zero start values are not shown.
struct TextCodePage {
  bool is437 = true;
  char32_t glyphs[256] = {};
};

// The one page that the setter, the reset and both lookups share, built at the first call.
TextCodePage& TheTextCodePage() {
  static TextCodePage page;
  return page;
}

}  // namespace

// Rebuilds all 256 entries, so nothing of an earlier page remains. is437 starts true and falls at
// the first difference; a table equal to code page 437 therefore keeps using the fixed glyphs.
void SetTextCodePage(const char32_t (&unicode)[256]) {
  TextCodePage& page = TheTextCodePage();
  page.is437 = true;
  for (int b = 0; b < 256; ++b) {
    // The caller's entries below 0x80 are ignored, and an undefined one (U+FFFD) takes its 437
    // glyph, so each byte has something to show.
    const char32_t c = b < 0x80 || unicode[b] == 0xFFFD ? kGlyphs[b] : unicode[b];
    page.glyphs[b] = c;
    if (c != kGlyphs[b]) page.is437 = false;
  }
}

void ResetTextCodePage() {
  // The flag alone is enough: the old glyphs stay in the page but are not read until
  // SetTextCodePage has overwritten them.
  TheTextCodePage().is437 = true;
}

char32_t TextToUnicode(std::uint8_t code) {
  const TextCodePage& page = TheTextCodePage();
  return page.is437 ? kGlyphs[code] : page.glyphs[code];
}

// Works like UnicodeToCp437 but searches the installed page. When two bytes show the same
// character, for instance because an undefined byte took its 437 glyph, the lower byte wins.
std::uint8_t UnicodeToText(char32_t ch, std::uint8_t fallback) {
  const TextCodePage& page = TheTextCodePage();
  if (page.is437) return UnicodeToCp437(ch, fallback);
  if (ch >= 0x20 && ch < 0x7F) return static_cast<std::uint8_t>(ch);
  for (int i = 1; i < 256; ++i) {
    if (page.glyphs[i] == ch) return static_cast<std::uint8_t>(i);
  }
  return fallback;
}

char32_t CellGlyph(const Cell& cell) {
  // Drawing cells bypass the text code page, so that frames and shades keep their shapes whatever
  // page the program sets.
  return cell.kind == CellKind::kDrawing ? kGlyphs[cell.ch] : TextToUnicode(cell.ch);
}
