#include "base/printer_device.h"

namespace {

// The register's lines that are active low (LP_PERRORP, LP_PACK of linux/lp.h).
constexpr int kLpErrorLine = 0x08;
constexpr int kLpAcknowledgeLine = 0x40;

}  // namespace

std::uint8_t BiosStatusFromLp(int lpStatus) {
  return static_cast<std::uint8_t>((lpStatus & 0xF8) ^ (kLpErrorLine | kLpAcknowledgeLine));
}
