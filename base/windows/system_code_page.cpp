#include "base/system_code_page.h"

#include <windows.h>

// The code page must be one Windows has installed with at most one byte a character
// (GetCPInfo's MaxCharSize); each byte then goes alone through MultiByteToWideChar, which with
// MB_ERR_INVALID_CHARS refuses a byte the code page leaves undefined. The numbers 0 to 3 name
// no code page of their own but the system's current ones (CP_ACP, CP_OEMCP, ...): refused.
bool SystemCodePage(std::uint16_t codePage, char32_t (&unicode)[256]) {
  CPINFO info = {};
  if (codePage <= CP_THREAD_ACP || !GetCPInfo(codePage, &info) || info.MaxCharSize != 1)
    return false;
  for (int b = 0; b < 256; ++b) {
    const char in = static_cast<char>(b);
    wchar_t out[2] = {};
    const int n = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, &in, 1, out, 2);
    const bool surrogate = n == 1 && out[0] >= 0xD800 && out[0] <= 0xDFFF;
    unicode[b] = n == 1 && !surrogate ? static_cast<char32_t>(out[0]) : char32_t{0xFFFD};
  }
  return true;
}
