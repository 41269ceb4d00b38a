#include "base/system_code_page.h"

#include <windows.h>

// The code page must be one Windows has installed with at most one byte a character
// (GetCPInfo's MaxCharSize); each byte then goes alone through MultiByteToWideChar, which with
// MB_ERR_INVALID_CHARS refuses a byte the code page leaves undefined. The numbers 0 to 3 name
// no code page of their own but the system's current ones (CP_ACP, CP_OEMCP, ...): refused.
// Windows gives the bytes the ANSI code pages leave undefined (0x81, 0x8D, 0x8F, 0x90 and 0x9D of
// 1252) as the C1 control of the same number, where POSIX's iconv refuses them: a C1 control
// (U+0080 to U+009F) is taken as undefined, so that both systems read such a table alike.
bool SystemCodePage(std::uint16_t codePage, char32_t (&unicode)[256]) {
  CPINFO info = {};
  if (codePage <= CP_THREAD_ACP || !GetCPInfo(codePage, &info) || info.MaxCharSize != 1)
    return false;
  for (int b = 0; b < 256; ++b) {
    const char in = static_cast<char>(b);
    wchar_t out[2] = {};
    const int n = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, &in, 1, out, 2);
    const bool surrogate = n == 1 && out[0] >= 0xD800 && out[0] <= 0xDFFF;
    const bool c1Control = n == 1 && out[0] >= 0x80 && out[0] <= 0x9F;
    unicode[b] =
        n == 1 && !surrogate && !c1Control ? static_cast<char32_t>(out[0]) : char32_t{0xFFFD};
  }
  return true;
}
