#include "base/system_code_page.h"

#include <iconv.h>

#include <cerrno>
#include <cstddef>
#include <string>

// Each byte alone through glibc's iconv into UTF-32LE, the converter reset before each: a byte
// iconv refuses (EILSEQ) is undefined, a byte it holds back as the start of a sequence (EINVAL)
// makes the code page a multi-byte one.
bool SystemCodePage(std::uint16_t codePage, char32_t (&unicode)[256]) {
  const std::string name = "CP" + std::to_string(codePage);
  iconv_t cd = iconv_open("UTF-32LE", name.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  bool singleByte = true;
  for (int b = 0; b < 256; ++b) {
    char in[1] = {static_cast<char>(b)};
    unsigned char out[16] = {};
    char* inPtr = in;
    std::size_t inLeft = 1;
    char* outPtr = reinterpret_cast<char*>(out);
    std::size_t outLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    const std::size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    const std::size_t produced = sizeof out - outLeft;
    if (r == static_cast<std::size_t>(-1) && errno == EINVAL) {
      singleByte = false;
      break;
    }
    if (r == static_cast<std::size_t>(-1) || produced != 4) {
      unicode[b] = 0xFFFD;
      continue;
    }
    unicode[b] = static_cast<char32_t>(out[0] | (out[1] << 8) | (out[2] << 16) |
                                       (static_cast<std::uint32_t>(out[3]) << 24));
  }
  iconv_close(cd);
  return singleByte;
}
