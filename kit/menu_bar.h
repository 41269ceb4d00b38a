// MenuBar: a horizontal menu bar with one level of pull-down menus. Items are added in order;
// an item added between OpenSubMenu and CloseSubMenu belongs to the pull-down of the bar item
// added last before OpenSubMenu.
//
// Process runs until an item is chosen (Select 3: Enter, its hotkey letter, a left click on
// it), Esc or the right button at the bar (Quit 4), F1 (Help 31) or until input runs out
// (Error 5). Choosing a bar item that has a pull-down opens the pull-down and the run goes on;
// choosing a pull-down item closes the pull-down and returns Select with that item current.
// Esc or the right button with the pull-down open closes it and the run goes on.
//
// Keys: Left/Right on the bar (with the pull-down open: to the neighbouring bar item, closing
// the pull-down), Up/Down in the pull-down, Down on a bar item that has a pull-down opens it,
// Home/End to the first and last item of the open level, a letter chooses the first item of
// the open level whose hotkey matches it (compared upper-cased; Alt+letter works the same).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kit/window.h"

using MenuItemId = std::int32_t;

struct MenuItem {
  std::string label;
  int position;   // column of the label inside the bar, or row inside the pull-down, from 1
  int hotkeyPos;  // position of the hotkey character in the label, from 1 (0: none)
  MenuItemId id;
  std::string help;
};

class MenuBar;
// Called whenever the highlighted item changes, with the item now highlighted (nullptr when
// none is).
using ItemChangeProc = std::function<void(const MenuItem* current, MenuBar& menu)>;

class MenuBar : public Window {
 public:
  // The bar's inside on the screen; the status says why when it cannot be created.
  static Created<MenuBar> Create(Rect inside, const ColorSet& colors);
  ~MenuBar() override;

  // Adds an item to the bar, or to the open pull-down. An item that does not fit (label past
  // the inside's edge, position outside it) is not stored: error status kKitBadItem.
  void AddItem(std::string_view label, int position, int hotkeyPos, MenuItemId id,
               std::string_view help);
  // Starts the pull-down of the last bar item: its inside on the screen and its frame.
  // Error status kKitNoSubMenu when no bar item precedes it or a pull-down is already open,
  // kKitBadCoordinates when the pull-down would not lie on the screen.
  void OpenSubMenu(Rect inside, const FrameChars& frame);
  void CloseSubMenu();
  // Ends the item list: the first bar item becomes current. Error status kKitNoSubMenu when a
  // pull-down is still open, kKitBadItem when the bar has no item.
  void EndItems();

  void SetItemChangeProc(ItemChangeProc proc) { itemChange_ = std::move(proc); }

  // The highlighted item (in the open pull-down, if one is open), or nullptr.
  const MenuItem* CurrentItem() const;
  // Its identifier; -1 when there is none.
  MenuItemId CurrentItemId() const;
  bool SubMenuOpen() const { return openSub_ >= 0; }

  // The handler the modal loop runs. A menu without items does not run (Error at once).
  bool BeginRun() override;
  Reply HandleEvent(const Event& event, CommandCode command) override;
  void Draw() override;

 protected:
  MenuBar(Rect inside, const ColorSet& colors);
  void Paint() override;
  const CommandSet& StandardCommands() const override;

 private:
  struct BarEntry {
    MenuItem item;
    std::unique_ptr<Window> pull;  // the pull-down's window, when the item has one
    std::vector<MenuItem> subItems;
  };
  void OpenPull(int index);
  void ClosePull();
  void PaintPull();
  void MoveBar(int index);
  void MoveSub(int index);
  void NotifyChange();
  int HitBar(int row, int col) const;
  int HitPull(int row, int col) const;
  int PullLabelColumn(const MenuItem& item) const;
  // Chooses a bar item: opens its pull-down, or ends the run with Select (true).
  bool ChooseBar(int index);
  // Chooses an item of the open pull-down: closes it; the run ends with Select.
  void ChooseSub(int index);
  // The first item of the open level with this hotkey: chosen; true when the run ends.
  bool Hotkey(unsigned char c);
  Reply HandleKey(const Event& event, CommandCode command);
  Reply HandleMouse(const Event& event, CommandCode command);

  std::vector<BarEntry> bar_;
  bool building_ = false;  // between OpenSubMenu and CloseSubMenu
  int current_ = -1;       // bar index
  int openSub_ = -1;       // bar index whose pull-down is open
  int subCurrent_ = -1;    // index in the open pull-down
  int returnedSub_ = -1;   // the pull-down item chosen last, current until the next run
  ItemChangeProc itemChange_;
  const MenuItem* notified_ = nullptr;
  bool everNotified_ = false;
};
