// The Windows console's input records turned into the kit's events: the keys the input parser
// gives for a terminal, and the mouse.
#include <gtest/gtest.h>

#include <vector>

#include "kit/backend/console_input.h"
#include "kit/cp437.h"
#include "kit_events.h"

namespace {

constexpr DWORD kShift = SHIFT_PRESSED;
constexpr DWORD kCtrl = LEFT_CTRL_PRESSED;
constexpr DWORD kAlt = LEFT_ALT_PRESSED;
constexpr DWORD kAltGr = RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED;  // as the console reports it
constexpr DWORD kEnhanced = ENHANCED_KEY;  // the cursor block's keys, not the keypad's

KEY_EVENT_RECORD KeyRecord(bool down, WORD vk, wchar_t ch, DWORD state, WORD repeat) {
  // Zeroing the record first leaves the fields not set here, such as the scan code, at 0.
  KEY_EVENT_RECORD key = {};
  key.bKeyDown = down ? TRUE : FALSE;
  key.wRepeatCount = repeat;
  key.wVirtualKeyCode = vk;
  key.uChar.UnicodeChar = ch;
  key.dwControlKeyState = state;
  return key;
}
// The repeat count is 1 unless a case gives another: a key held down may arrive as one record that
// stands for several presses.
KEY_EVENT_RECORD Down(WORD vk, wchar_t ch, DWORD state = 0, WORD repeat = 1) {
  return KeyRecord(true, vk, ch, state, repeat);
}
KEY_EVENT_RECORD Up(WORD vk, wchar_t ch, DWORD state = 0) {
  return KeyRecord(false, vk, ch, state, 1);
}

// One ConsoleInput takes all the records of a case, so what it must remember between records, such
// as the first half of a character, is kept within the case and not carried into the next.
std::vector<Event> Keys(const std::vector<KEY_EVENT_RECORD>& records) {
  ConsoleInput input;
  std::vector<Event> events;
  for (const KEY_EVENT_RECORD& record : records) input.Key(record, events);
  return events;
}

// A mouse record at the console's column x and row y (from 0).
MOUSE_EVENT_RECORD MouseRecord(SHORT x, SHORT y, DWORD buttons, DWORD flags = 0) {
  // With flags left at 0 the record tells of a button pressed or released; moves, double clicks
  // and the wheel each have a flag.
  MOUSE_EVENT_RECORD mouse = {};
  mouse.dwMousePosition = COORD{x, y};
  mouse.dwButtonState = buttons;
  mouse.dwEventFlags = flags;
  return mouse;
}
constexpr DWORD kLeft = FROM_LEFT_1ST_BUTTON_PRESSED;
constexpr DWORD kRight = RIGHTMOST_BUTTON_PRESSED;

// The key's events alone, given as a terminal sends the same key.
struct KeyCase {
  const char* what;
  std::vector<KEY_EVENT_RECORD> records;
  std::vector<Event> expected;
};

// Compares the events by their descriptions and names the case, so one failing case does not stop
// the others.
void ExpectKeys(const std::vector<KeyCase>& cases) {
  for (const KeyCase& c : cases)
    EXPECT_EQ(Describe(Keys(c.records)), Describe(c.expected)) << c.what;
}

}  // namespace

// Some cases need several records for one key. 0xD83D and 0xDE00 are the UTF-16 halves of U+1F600
// and together give a single kKeyNoSuchChar. With alt and the keypad, the digits give nothing
// themselves; the character comes in the release record of alt, the one release in this table that
// gives a key. A repeat count of 3 gives three events from one record.
TEST(KitConsoleInput, TurnsKeyRecordsIntoTheTerminalsKeys) {
  // The modifiers decide how a character is read. Right alt with left ctrl is AltGr, so its
  // character counts as typed text, while left alt with ctrl gives nothing. Ctrl+Q is known by its
  // virtual key even if the record carries q or 0. A character outside the code page gives
  // kKeyNoSuchChar when typed alone, but no event at all with alt.
  ExpectKeys({
      // Characters, typed and held.
      {"text",
       {Down('A', L'a'), Down('A', L'Z', kShift), Down('5', L'5'), Down(VK_SPACE, L' ')},
       {K(CharKey('a')), K(CharKey('Z')), K(CharKey('5')), K(CharKey(' '))}},
      {"a key held down repeats",
       {Down('A', L'a', 0, 3)},
       {K(CharKey('a')), K(CharKey('a')), K(CharKey('a'))}},
      {"code page 437 and beyond",
       {Down(0, L'ü'), Down(0, L'€')},
       {K(CharKey(0x81)), K(kKeyNoSuchChar)}},
      {"a character beyond 16 bits comes in two halves, one key",
       {Down(0, 0xD83D), Down(0, 0xDE00)},
       {K(kKeyNoSuchChar)}},
      {"AltGr types the layout's characters",
       {Down('Q', L'@', kAltGr), Down('E', L'€', kAltGr)},
       {K(CharKey('@')), K(kKeyNoSuchChar)}},
      {"alt and the keypad's digits give their character as alt goes up",
       {Down(VK_MENU, 0, kAlt), Down(VK_NUMPAD1, 0, kAlt), Down(VK_NUMPAD3, 0, kAlt),
        Up(VK_NUMPAD3, 0, kAlt), Up(VK_MENU, L'é')},
       {K(CharKey(0x82))}},
      // Control keys.
      {"enter, ctrl+enter, the keypad's enter",
       {Down(VK_RETURN, L'\r'), Down(VK_RETURN, L'\n', kCtrl), Down(VK_RETURN, L'\r', kEnhanced)},
       {K(kKeyEnter), K(kKeyCtrlEnter), K(kKeyEnter)}},
      {"esc, tab, shift+tab, backspace",
       {Down(VK_ESCAPE, 27), Down(VK_TAB, L'\t'), Down(VK_TAB, L'\t', kShift), Down(VK_BACK, 8)},
       {K(kKeyEsc), K(kKeyTab), K(kKeyShiftTab), K(kKeyBackspace)}},
      {"ctrl letters, ctrl+c among them",
       {Down('A', 1, kCtrl), Down('C', 3, RIGHT_CTRL_PRESSED), Down('Y', 25, kCtrl | kShift)},
       {K(CtrlKey('A')), K(CtrlKey('C')), K(CtrlKey('Y'))}},
      {"ctrl letters that are other keys on a terminal",
       {Down('H', 8, kCtrl), Down('I', 9, kCtrl), Down('M', 13, kCtrl), Down('J', 10, kCtrl),
        Down(VK_OEM_4, 27, kCtrl)},
       {K(kKeyBackspace), K(kKeyTab), K(kKeyEnter), K(kKeyCtrlEnter), K(kKeyEsc)}},
      {"ctrl letters where the layout leaves the letter, or nothing",
       {Down('Q', L'q', kCtrl), Down('Q', 0, kCtrl)},
       {K(CtrlKey('Q')), K(CtrlKey('Q'))}},
      {"alt with letters and digits",
       {Down('X', L'x', kAlt), Down('X', L'X', kAlt | kShift), Down('1', L'1', kAlt),
        Down('F', 0, kAlt)},
       {K(AltKey('X')), K(AltKey('X')), K(AltKey('1')), K(AltKey('F'))}},
      {"alt with a character of the code page, and without one",
       {Down(0, L'é', kAlt), Down(0, L'€', kAlt)},
       {K(AltKey(static_cast<char>(0x82)))}},
      // Cursor, editing and function keys.
      {"arrows",
       {Down(VK_UP, 0, kEnhanced), Down(VK_DOWN, 0, kEnhanced), Down(VK_RIGHT, 0, kEnhanced),
        Down(VK_LEFT, 0, kEnhanced)},
       {K(kKeyUp), K(kKeyDown), K(kKeyRight), K(kKeyLeft)}},
      {"editing and page keys, of the cursor block and of the keypad",
       {Down(VK_HOME, 0, kEnhanced), Down(VK_END, 0), Down(VK_PRIOR, 0, kEnhanced),
        Down(VK_NEXT, 0), Down(VK_INSERT, 0, kEnhanced), Down(VK_DELETE, 0)},
       {K(kKeyHome), K(kKeyEnd), K(kKeyPgUp), K(kKeyPgDn), K(kKeyIns), K(kKeyDel)}},
      {"ctrl with cursor keys",
       {Down(VK_LEFT, 0, kCtrl), Down(VK_RIGHT, 0, kCtrl), Down(VK_HOME, 0, kCtrl),
        Down(VK_END, 0, kCtrl), Down(VK_PRIOR, 0, kCtrl), Down(VK_NEXT, 0, kCtrl)},
       {K(kKeyCtrlLeft), K(kKeyCtrlRight), K(kKeyCtrlHome), K(kKeyCtrlEnd), K(kKeyCtrlPgUp),
        K(kKeyCtrlPgDn)}},
      {"function keys",
       {Down(VK_F1, 0), Down(VK_F5, 0), Down(VK_F10, 0)},
       {K(FunctionKey(1)), K(FunctionKey(5)), K(FunctionKey(10))}},
      // What gives nothing.
      {"shift, alt, and ctrl where they mean nothing",
       {Down(VK_LEFT, 0, kShift), Down(VK_UP, 0, kAlt), Down(VK_UP, 0, kCtrl),
        Down(VK_DOWN, 0, kCtrl), Down(VK_INSERT, 0, kCtrl), Down(VK_DELETE, 0, kShift),
        Down(VK_F1, 0, kShift), Down(VK_F2, 0, kCtrl), Down(VK_F3, 0, kAlt), Down(VK_F11, 0),
        Down('A', 0, kCtrl | kAlt), Down('A', 1, kCtrl | kAlt)},
       {}},
      {"releases, modifiers alone, keys of no meaning",
       {Up('A', L'a'), Up(VK_RETURN, L'\r'), Down(VK_SHIFT, 0, kShift), Down(VK_CONTROL, 0, kCtrl),
        Down(VK_MENU, 0, kAlt), Down(VK_CAPITAL, 0), Down(VK_CLEAR, 0), Down('2', 0, kCtrl)},
       {}},
  });
}

TEST(KitConsoleInput, TypedCharactersAreBytesOfTheSchoolsCodePage) {
  // The upper half all Cyrillic (U+0400 to U+047F): А is 0x90, Я 0xAF.
  char32_t cyrillic[256] = {};
  // Entry 0x80 + i stands for U+0400 + i: i = 0x10 puts U+0410 at 0x90, and i = 0x2F puts U+042F
  // at 0xAF. The lower 128 entries stay 0, yet the last case still expects a plain a, so ASCII
  // must not depend on this table.
  for (int i = 0; i < 128; ++i) cyrillic[0x80 + i] = static_cast<char32_t>(0x0400 + i);
  // The code page outlives this test's own objects, so it has to be set back at the end or later
  // tests would read their characters with it. ExpectKeys uses only EXPECT, so a failing case does
  // not skip the reset.
  SetTextCodePage(cyrillic);
  ExpectKeys({
      {"the code page's characters",
       {Down(0, L'А'), Down(0, L'Я')},
       {K(CharKey(0x90)), K(CharKey(0xAF))}},
      {"alt with one", {Down(0, L'Я', kAlt)}, {K(AltKey(static_cast<char>(0xAF)))}},
      {"one of code page 437 that this one lacks", {Down(0, L'ü')}, {K(kKeyNoSuchChar)}},
      {"ASCII is the same in every code page", {Down('A', L'a')}, {K(CharKey('a'))}},
  });
  ResetTextCodePage();
}

TEST(KitConsoleInput, KeepsTheButtonsBetweenMouseRecords) {
  // The same object takes every record of the test, because a console record gives the buttons'
  // present state and a press or release shows only against the state before it.
  ConsoleInput input;
  std::vector<Event> events;
  const auto feed = [&](const MOUSE_EVENT_RECORD& mouse) {
    // Clearing first means that each check sees the events of its own record alone.
    events.clear();
    input.Mouse(mouse, events);
    return Describe(events);
  };
  const std::string nothing = Describe({});

  EXPECT_EQ(feed(MouseRecord(10, 3, 0, MOUSE_MOVED)), nothing);  // moved, no button
  // The position is kept even when a record gives no event. The console counts from 0 and the kit
  // from 1, so x 10, y 3 becomes row 4, column 11.
  EXPECT_EQ(input.MouseRow(), 4);
  EXPECT_EQ(input.MouseCol(), 11);
  // The events name the row first: x 4, y 2 is a press at row 3, column 5.
  EXPECT_EQ(feed(MouseRecord(4, 2, kLeft)), Describe({Press(3, 5)}));
  EXPECT_TRUE(input.LeftHeld());
  EXPECT_EQ(feed(MouseRecord(6, 2, kLeft, MOUSE_MOVED)), Describe({Drag(3, 7)}));
  // The left button was already down, so adding the right one gives only the event for both, not a
  // second press.
  EXPECT_EQ(feed(MouseRecord(6, 2, kLeft | kRight)), Describe({Both(3, 7)}));
  // The right button is gone from the state, but its release gives no event; the move with the
  // left button still down is a drag as before.
  EXPECT_EQ(feed(MouseRecord(6, 2, kLeft, MOUSE_MOVED)), Describe({Drag(3, 7)}));  // right up
  EXPECT_EQ(feed(MouseRecord(7, 2, 0)), Describe({Release(3, 8)}));
  EXPECT_FALSE(input.LeftHeld());
  // The right button alone gives its own event on the press and nothing on the release, and it
  // does not count as a drag or a hold.
  EXPECT_EQ(feed(MouseRecord(0, 0, kRight)), Describe({Right(1, 1)}));
  EXPECT_EQ(feed(MouseRecord(0, 0, 0)), nothing);  // the right button's release
  // Left and right pressed at once, and released at once.
  EXPECT_EQ(feed(MouseRecord(1, 1, kLeft | kRight)), Describe({Press(2, 2), Both(2, 2)}));
  // Only the left button has a release event, so letting both go at once gives one event.
  EXPECT_EQ(feed(MouseRecord(1, 1, 0)), Describe({Release(2, 2)}));
  // A double click: its second press is a press again.
  EXPECT_EQ(feed(MouseRecord(2, 5, kLeft)), Describe({Press(6, 3)}));
  EXPECT_EQ(feed(MouseRecord(2, 5, 0)), Describe({Release(6, 3)}));
  // The console marks the second press with DOUBLE_CLICK instead of sending flags of 0; it must
  // still count as a press.
  EXPECT_EQ(feed(MouseRecord(2, 5, kLeft, DOUBLE_CLICK)), Describe({Press(6, 3)}));
  // The wheel, turned with the button held, neither drags nor releases.
  EXPECT_EQ(feed(MouseRecord(2, 5, 0x00780000 | kLeft, MOUSE_WHEELED)), nothing);
  EXPECT_EQ(feed(MouseRecord(2, 5, kLeft, MOUSE_HWHEELED)), nothing);
  // The release is still reported, so the wheel records did not make the input forget that the
  // button was down.
  EXPECT_EQ(feed(MouseRecord(2, 5, 0)), Describe({Release(6, 3)}));
}

// As on a terminal, a key ends the hold of the left button (its release may be lost outside
// the window): no more drags, no more repeats; the release still comes.
TEST(KitConsoleInput, AKeyEndsTheHoldOfTheLeftButton) {
  ConsoleInput input;
  // The events are gathered over the whole test and not cleared between records, so the last check
  // sees the full sequence.
  std::vector<Event> events;
  input.Mouse(MouseRecord(4, 2, kLeft), events);
  ASSERT_TRUE(input.LeftHeld());
  input.Key(Down(VK_SHIFT, 0, kShift), events);  // a modifier alone is no key
  EXPECT_TRUE(input.LeftHeld());
  input.Key(Down(VK_DOWN, 0, kEnhanced), events);
  EXPECT_FALSE(input.LeftHeld());
  // The record still shows the left button down, but the hold has ended, so no drag is added.
  input.Mouse(MouseRecord(5, 2, kLeft, MOUSE_MOVED), events);
  input.Mouse(MouseRecord(5, 3, 0), events);
  // The release comes from x 5, y 3, which is row 4, column 6. No drag stands between the key and
  // the release.
  EXPECT_EQ(Describe(events), Describe({Press(3, 5), K(kKeyDown), Release(4, 6)}));
}
