// Code page 437, the character set of the screen's drawing cells, and the text code page, that
// of its text cells (437 unless the program sets the school's own); their translation to
// Unicode for the terminal, and of typed characters back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The Unicode character the terminal shows for a code page 437 byte. Every one of the 256
// codes has its glyph: 0x01..0x1F and 0x7F are the graphic symbols (☺ ► ◄ ↑ ↓ ⌂ ...), not
// control characters; 0x00 and 0xFF show as blanks.
char32_t Cp437ToUnicode(std::uint8_t code);

// The code page 437 byte for a Unicode character, or `fallback` when it has none. ASCII maps
// to itself, the box, block and shade characters and the markers to their glyph codes.
std::uint8_t UnicodeToCp437(char32_t ch, std::uint8_t fallback = '?');

// Whole texts: code page 437 bytes to UTF-8, and UTF-8 to code page 437 (characters without a
// code page 437 glyph become '?'; malformed UTF-8 bytes become '?').
std::string Cp437ToUtf8(std::string_view cp437);
std::string Utf8ToCp437(std::string_view utf8);

// The text code page: byte -> Unicode for the bytes 0x80..0xFF (U+FFFD where it leaves one
// undefined); the bytes below 0x80 are code page 437's in every code page. Without a call, or
// after ResetTextCodePage, the text code page is 437.
void SetTextCodePage(const char32_t (&unicode)[256]);
void ResetTextCodePage();
// The Unicode character of a text cell's byte (an undefined byte shows as its 437 glyph).
char32_t TextToUnicode(std::uint8_t code);
// The text code page's byte for a typed character, or `fallback` when it has none.
std::uint8_t UnicodeToText(char32_t ch, std::uint8_t fallback = '?');
