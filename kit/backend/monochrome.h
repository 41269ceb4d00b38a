// How a cell's DOS attribute shows on a screen without colours, as on a monochrome display: a
// light background is reverse video, a bright foreground bright (bold), the MDA underline
// attribute underlined, and a character in its own background colour hidden. Both screen
// backends show monochrome this way.
#pragma once

#include <cstdint>

struct MonochromeLook {
  bool hidden = false;  // the character shows as a blank
  bool reverse = false;
  bool bright = false;
  bool underline = false;
};

constexpr MonochromeLook MonochromeOf(std::uint8_t attr) {
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x0F;
  MonochromeLook look;
  look.hidden = (fg & 7) == (bg & 7) && !(fg & 8);
  look.reverse = (bg & 7) != 0;
  look.bright = (fg & 8) != 0;
  look.underline = (attr & 0x77) == 0x01;
  return look;
}
