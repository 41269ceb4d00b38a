#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/backend/input_parser.h"
#include "kit_events.h"

using namespace std::string_literals;

namespace {

// What the terminal sends, in pieces: the escape wait runs out after each piece.
std::vector<Event> Parse(const std::vector<std::u32string>& pieces) {
  InputParser parser;
  std::vector<Event> events;
  for (const std::u32string& piece : pieces) {
    for (const char32_t ch : piece) parser.Feed(ch, events);
    parser.Flush(events);
  }
  return events;
}

}  // namespace

TEST(KitInputParser, TurnsWhatTheTerminalSendsIntoEvents) {
  const struct {
    const char* what;
    std::vector<std::u32string> pieces;
    std::vector<Event> expected;
  } cases[] = {
      // Characters and control keys.
      {"text", {U"aZ5 "}, {K(CharKey('a')), K(CharKey('Z')), K(CharKey('5')), K(CharKey(' '))}},
      {"code page 437 and beyond", {U"ü€"}, {K(CharKey(0x81)), K(kKeyNoSuchChar)}},
      {"enter, line feed, tab", {U"\r\n\t"}, {K(kKeyEnter), K(kKeyCtrlEnter), K(kKeyTab)}},
      {"both backspaces", {U"\x7f\b"}, {K(kKeyBackspace), K(kKeyBackspace)}},
      {"ctrl letters", {U"\x01\x03\x19"}, {K(CtrlKey('A')), K(CtrlKey('C')), K(CtrlKey('Y'))}},
      {"nul and the other controls", {U"\x00\x1c\x1f"s}, {}},
      // Cursor keys, normal and application mode, and their Ctrl variants.
      {"arrows",
       {U"\x1b[A\x1b[B\x1b[C\x1b[D"},
       {K(kKeyUp), K(kKeyDown), K(kKeyRight), K(kKeyLeft)}},
      {"arrows in application mode",
       {U"\x1bOA\x1bOB\x1bOC\x1bOD"},
       {K(kKeyUp), K(kKeyDown), K(kKeyRight), K(kKeyLeft)}},
      {"home and end, all forms",
       {U"\x1b[H\x1b[F\x1bOH\x1bOF\x1b[1~\x1b[4~\x1b[7~\x1b[8~"},
       {K(kKeyHome), K(kKeyEnd), K(kKeyHome), K(kKeyEnd), K(kKeyHome), K(kKeyEnd), K(kKeyHome),
        K(kKeyEnd)}},
      {"editing and page keys",
       {U"\x1b[2~\x1b[3~\x1b[5~\x1b[6~"},
       {K(kKeyIns), K(kKeyDel), K(kKeyPgUp), K(kKeyPgDn)}},
      {"ctrl with cursor keys",
       {U"\x1b[1;5D\x1b[1;5C\x1b[1;5H\x1b[1;5F\x1b[5;5~\x1b[6;5~"},
       {K(kKeyCtrlLeft), K(kKeyCtrlRight), K(kKeyCtrlHome), K(kKeyCtrlEnd), K(kKeyCtrlPgUp),
        K(kKeyCtrlPgDn)}},
      {"ctrl in rxvt's forms",
       {U"\x1bOd\x1bOc\x1b[7^\x1b[5^"},
       {K(kKeyCtrlLeft), K(kKeyCtrlRight), K(kKeyCtrlHome), K(kKeyCtrlPgUp)}},
      {"shift, alt, and ctrl where it means nothing", {U"\x1b[1;2D\x1b[1;3A\x1b[1;5A"}, {}},
      {"shift+tab", {U"\x1b[Z"}, {K(kKeyShiftTab)}},
      {"keypad enter", {U"\x1bOM"}, {K(kKeyEnter)}},
      // Function keys: xterm, VT220 and the Linux console; modified ones mean nothing.
      {"F1 to F4 in SS3",
       {U"\x1bOP\x1bOQ\x1bOR\x1bOS"},
       {K(FunctionKey(1)), K(FunctionKey(2)), K(FunctionKey(3)), K(FunctionKey(4))}},
      {"F5 to F10",
       {U"\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~"},
       {K(FunctionKey(5)), K(FunctionKey(6)), K(FunctionKey(7)), K(FunctionKey(8)),
        K(FunctionKey(9)), K(FunctionKey(10))}},
      {"F1 and F4 of the VT220", {U"\x1b[11~\x1b[14~"}, {K(FunctionKey(1)), K(FunctionKey(4))}},
      {"F1 and F5 of the Linux console",
       {U"\x1b[[A\x1b[[E"},
       {K(FunctionKey(1)), K(FunctionKey(5))}},
      {"modified function keys", {U"\x1b[1;2P\x1b[15;5~\x1b[23~"}, {}},
      // Esc on its own, Esc as Alt.
      {"a lone Esc", {U"\x1b"}, {K(kKeyEsc)}},
      {"Esc twice", {U"\x1b\x1b"}, {K(kKeyEsc), K(kKeyEsc)}},
      {"Esc then a control key", {U"\x1b\r"}, {K(kKeyEsc), K(kKeyEnter)}},
      {"alt+letter via Esc",
       {U"\x1bo", U"\x1bX",
        U"\x1b"
        U"1"},
       {K(AltKey('O')), K(AltKey('X')), K(AltKey('1'))}},
      {"alt+O is not SS3 when nothing follows", {U"\x1bO"}, {K(AltKey('O'))}},
      {"alt+O then a character SS3 does not know", {U"\x1bOx"}, {K(AltKey('O')), K(CharKey('x'))}},
      {"alt with a code page 437 letter", {U"\x1bü"}, {K(AltKey(static_cast<char>(0x81)))}},
      {"Esc and [ alone mean nothing", {U"\x1b["}, {}},
      // The keyboard protocols that tell Ctrl+Enter from Enter.
      {"modifyOtherKeys",
       {U"\x1b[27;5;13~\x1b[27;1;13~\x1b[27;2;9~\x1b[27;3;97~"},
       {K(kKeyCtrlEnter), K(kKeyEnter), K(kKeyShiftTab), K(AltKey('a'))}},
      {"CSI u", {U"\x1b[13;5u\x1b[97;5u\x1b[27u"}, {K(kKeyCtrlEnter), K(CtrlKey('A')), K(kKeyEsc)}},
      {"an unknown or too long sequence is dropped",
       {U"\x1b[99~\x1b[1;2;3;4A\x1b[11111111111111111111A", U"x"},
       {K(CharKey('x'))}},
      // The mouse, SGR encoding: press, drag, release, right, both.
      {"left press, drag and release",
       {U"\x1b[<0;10;3M\x1b[<32;11;4M\x1b[<0;11;4m"},
       {Press(3, 10), Drag(4, 11), Release(4, 11)}},
      {"right button", {U"\x1b[<2;5;6M\x1b[<2;5;6m"}, {Right(6, 5)}},
      {"right while left is held", {U"\x1b[<0;1;1M\x1b[<2;2;2M"}, {Press(1, 1), Both(2, 2)}},
      {"motion without the left button, wheel, middle",
       {U"\x1b[<35;1;1M\x1b[<34;1;1M\x1b[<64;1;1M\x1b[<1;1;1M"},
       {}},
      {"beyond column 223", {U"\x1b[<0;300;25M"}, {Press(25, 300)}},
      // The mouse, X10 encoding (each value plus 32; every release is button 3).
      {"X10 press, drag, release",
       {U"\x1b[M *#\x1b[M@+$\x1b[M#+$"},
       {Press(3, 10), Drag(4, 11), Release(4, 11)}},
      {"X10 right press and its release", {U"\x1b[M\"%&\x1b[M#%&"}, {Right(6, 5)}},
      {"a key ends the held button",
       {U"\x1b[<0;1;1Mq\x1b[<32;2;2M"},
       {Press(1, 1), K(CharKey('q'))}},
      // Pieces that arrive after the escape wait stand apart.
      {"Esc, then [A after the wait",
       {U"\x1b", U"[A"},
       {K(kKeyEsc), K(CharKey('[')), K(CharKey('A'))}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Describe(Parse(c.pieces)), Describe(c.expected)) << c.what;
  }
}

// A sequence split between two reads, within the escape wait, is one event: nothing comes out
// of its first part and the parser waits for the rest.
TEST(KitInputParser, ASequenceSplitBetweenReadsIsOneEvent) {
  const struct {
    std::u32string first, second;
    Event expected;
  } cases[] = {
      {U"\x1b", U"[A", K(kKeyUp)},         {U"\x1b[1;", U"5D", K(kKeyCtrlLeft)},
      {U"\x1bO", U"P", K(FunctionKey(1))}, {U"\x1b[<0;1", U"0;3M", Press(3, 10)},
      {U"\x1b[M ", U"*#", Press(3, 10)},   {U"\x1b[27;5", U";13~", K(kKeyCtrlEnter)},
  };
  for (const auto& c : cases) {
    InputParser parser;
    std::vector<Event> events;
    for (const char32_t ch : c.first) parser.Feed(ch, events);
    EXPECT_TRUE(events.empty()) << Describe(events);
    EXPECT_TRUE(parser.Pending());
    for (const char32_t ch : c.second) parser.Feed(ch, events);
    EXPECT_FALSE(parser.Pending());
    EXPECT_EQ(Describe(events), Describe({c.expected}));
  }
}

// The held left button and the last mouse position, which the backend repeats as a drag while
// no input comes.
TEST(KitInputParser, KeepsTheLeftButtonAndWhereTheMouseWas) {
  InputParser parser;
  std::vector<Event> events;
  for (const char32_t ch : std::u32string(U"\x1b[<0;7;9M")) parser.Feed(ch, events);
  EXPECT_TRUE(parser.LeftDown());
  EXPECT_EQ(parser.MouseRow(), 9);
  EXPECT_EQ(parser.MouseCol(), 7);
  for (const char32_t ch : std::u32string(U"\x1b[<0;8;9m")) parser.Feed(ch, events);
  EXPECT_FALSE(parser.LeftDown());
  EXPECT_EQ(parser.MouseCol(), 8);
  EXPECT_EQ(Describe(ParseTerminalInput(U"\x1b[<0;7;9M\x1b[<32;8;9M")),
            Describe({Press(9, 7), Drag(9, 8)}));
}
