// The frame both programs run: start-up, the menu bar with its " Options " pull-down, the
// help line on the bottom row, the main loop and the exit sequence. Each program gives its
// own title, item table, reference table and actions.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "kit/created.h"
#include "kit/menu_bar.h"

// Each program names its menu items with an enum class over MenuItemId; ItemId gives the
// number the menu bar stores. Id 0 is the bar item that only opens its pull-down: it is never
// acted on.
template <typename Item>
requires std::is_enum_v<Item> && std::is_same_v<std::underlying_type_t<Item>, MenuItemId>
constexpr MenuItemId ItemId(Item item) {
  return static_cast<MenuItemId>(item);
}
inline constexpr MenuItemId kPullDownOnlyItem = 0;

struct ReportsMenuItem {
  const char* label;
  bool inPullDown;  // an item of the " Options " pull-down (which follows the first bar item)
  int position;     // column in the bar, or row in the pull-down, from 1
  int hotkeyPos;    // position of the hotkey in the label, from 1
  MenuItemId id;
  const char* help;
};

struct ReportsMenuItems {
  const ReportsMenuItem* items;
  int count;
};

struct ReportsProgram {
  const char* title;         // " Database Reports Menu "
  ReportsMenuItems options;  // " Options " and its pull-down, the same in both programs
  ReportsMenuItems reports;  // the program's own bar items, " Main Menu " last
  std::function<void()> readReferenceTable;  // ReadGradeTable or ReadAttendanceCodes
  std::function<void()>
      readStoredSettings;                  // at start-up, after the reference table (may be empty)
  MenuItemId quitId;                       // the " Main Menu " item
  std::function<void(MenuItemId id)> act;  // every other chosen item
};

// Builds the menu; its status, when it fails, is why it could not be created at all, or the
// menu's error status after building.
Created<MenuBar> BuildReportsMenu(const ReportsProgram& program);

// The help line: row 25, from column 1 to the screen width, no frame.
Created<Window> OpenHelpLine();

// What the menu's item-change callback shows: the current item's help text, padded to the
// help line's width.
void ShowItemHelp(const MenuItem* current, Window& helpLine);

// Why the terminal could not be taken, for the one line on standard error: input or output
// that is not a terminal, TERM unset, or a TERM the terminal database does not know.
std::string TerminalProblem(bool inputIsTerminal, bool outputIsTerminal, const char* term);

// Runs the program from start-up to its exit code: 0 after " Main Menu ", 1 when the menu or
// the help line cannot be built.
int RunReportsProgram(int argc, char** argv, const ReportsProgram& program);

// The part after the engine and the terminal are set up, for tests on the headless backend
// (the engine works without being started); it stops the engine at the end.
int RunReportsProgramOnKit(int argc, char** argv, const ReportsProgram& program);
