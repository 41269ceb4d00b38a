/*
 * Brings up the kit's display and mouse, and starts and stops the engine. The display mode is set
 * before the arrows and the mouse, which is touched only when present.
 */
#include "core/start_up.h"

#include <string>

#include "core/status.h"
#include "engine/engine.h"
#include "kit/kit.h"

namespace {

// A switch is "/" and a letter, of which at most the first three characters count.
void ReadDisplaySwitches(int argc, char** argv, Kit& kit) {
  kit.SetDisplayMode(DisplayMode::kAutomatic);
  for (int i = 1; i < argc; ++i) {
    // "/color" is cut to "/co", and its second character, upper-cased, selects colour. With
    // several switches the last one wins, since each sets the mode again.
    const std::string arg = std::string(argv[i]).substr(0, 3);
    if (arg.size() < 2 || arg[0] != '/') continue;
    const char c = static_cast<char>(UpperAscii(static_cast<unsigned char>(arg[1])));
    if (c == 'C') kit.SetDisplayMode(DisplayMode::kColor);
    if (c == 'M') kit.SetDisplayMode(DisplayMode::kMonochrome);
  }
}

}  // namespace

void StartUp(int argc, char** argv) {
  Kit& kit = TheKit();
  ReadDisplaySwitches(argc, argv, kit);
  kit.SetScrollBarArrows({0x11, 0x10, 0x1E, 0x1F});  // ◄ ► ▲ ▼
  if (kit.MousePresent()) {
    kit.SetMousePointer(0xFFFF, 0x7700);
    kit.ShowMousePointer();
    kit.SetMouseSupport(true);
  }
}

void StartEngine() {
  EngineCheck(EngineStart("", 1, "QJUser"));
}

void ShutDown() {
  EngineCheck(EngineStop());
}
