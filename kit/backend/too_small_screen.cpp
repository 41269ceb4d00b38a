/*
 * Builds the texts for a window that cannot hold the screen and decides which keys leave it. The
 * needed size comes from kScreenWidth and kScreenHeight through ScreenSize, so the request to
 * enlarge and the closing line agree.
 */
#include "kit/backend/too_small_screen.h"

#include "kit/screen.h"

namespace {

std::string ScreenSize() {
  return std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight);
}

}  // namespace

std::vector<std::string> TooSmallScreenLines(std::string_view window,
                                             std::string_view howToEnlarge) {
  std::vector<std::string> lines;
  lines.push_back("Please enlarge the " + std::string(window) + " to at least " + ScreenSize());
  // An empty hint adds no line: the result then has two lines, otherwise three.
  if (!howToEnlarge.empty()) lines.emplace_back(howToEnlarge);
  lines.emplace_back("or press Esc or Ctrl+C to leave the program");
  return lines;
}

bool LeavesTooSmallScreen(const Event& event) {
  return event.type == EventType::kKey && (event.key == kKeyEsc || event.key == CtrlKey('C'));
}

std::string TooSmallEndLine(std::string_view program, std::string_view window, int width,
                            int height) {
  return std::string(program) + ": ended: the " + std::string(window) + " is " +
         std::to_string(width) + "x" + std::to_string(height) + ", the screen needs " +
         ScreenSize();
}
