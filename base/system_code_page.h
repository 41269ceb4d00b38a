// The system's own decoding of a single-byte code page: iconv's "CPn" on POSIX,
// MultiByteToWideChar with the code page number on Windows. For the code pages a program does
// not carry tables of; each call asks the system anew, so a caller keeps what it gets.
#pragma once

#include <cstdint>

// Fills unicode with the code point of each of the 256 bytes of code page codePage, U+FFFD for
// a byte the code page leaves undefined. False (unicode then unspecified) when the system does
// not know the code page or it is not a single-byte one (some byte opens a longer sequence).
bool SystemCodePage(std::uint16_t codePage, char32_t (&unicode)[256]);
