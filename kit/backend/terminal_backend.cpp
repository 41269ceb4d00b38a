#include "kit/backend/terminal_backend.h"

#include <fcntl.h>
#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <deque>
#include <string>

#include "base/file_descriptor.h"
#include "base/signal_end.h"
#include "kit/backend/curses_library.h"
#include "kit/cp437.h"
#include "kit/kit.h"
#include "kit/screen.h"

namespace {

constexpr char kEnlargeMessage[] = "Please enlarge the terminal to at least 80x25";
constexpr char kLeaveMessage[] = "or press Esc or Ctrl+C to leave the program";
// Button-event mouse tracking (press, release, motion while a button is held) and the keyboard
// protocol that tells Ctrl+Enter from Enter; both are switched off again on every way out.
constexpr int kMouseRepeatMs = 100;
constexpr char kModesOn[] = "\033[?1002h\033[>4;1m";
constexpr char kModesOff[] = "\033[?1002l\033[?1003l\033[?1006l\033[?1000l\033[>4m";

// What a signal handler needs to put the terminal back, prepared while the backend starts.
volatile std::sig_atomic_t terminalActive = 0;
struct termios savedTermios;
bool haveSavedTermios = false;
char resetSequence[256];
std::size_t resetLength = 0;

struct SavedSignal {
  int signal;
  struct sigaction action;
};
SavedSignal savedSignals[] = {{SIGTERM, {}}, {SIGHUP, {}},  {SIGINT, {}},
                              {SIGQUIT, {}}, {SIGSEGV, {}}, {SIGBUS, {}},
                              {SIGFPE, {}},  {SIGILL, {}},  {SIGABRT, {}}};

// Async-signal-safe: only write and tcsetattr.
void RestoreTerminalRaw() {
  if (!terminalActive) return;
  terminalActive = 0;
  WriteAll(STDOUT_FILENO, resetSequence, resetLength);  // only write: safe in a handler
  if (haveSavedTermios) ::tcsetattr(STDIN_FILENO, TCSANOW, &savedTermios);
}

// The program then ends through the handler the signal had before the terminal started (the
// removal of the files a run was writing), or by the signal's default action.
void OnFatalSignal(int sig) {
  RestoreTerminalRaw();
  for (const SavedSignal& saved : savedSignals) {
    if (saved.signal != sig) continue;
    const bool handler = (saved.action.sa_flags & SA_SIGINFO) == 0 &&
                         saved.action.sa_handler != SIG_DFL && saved.action.sa_handler != SIG_IGN &&
                         saved.action.sa_handler != OnFatalSignal;
    if (handler) {
      ::sigaction(sig, &saved.action, nullptr);
      std::raise(sig);
      return;
    }
  }
  std::signal(sig, SIG_DFL);
  EndBySignal(sig);
}

TerminalBackend* activeBackend = nullptr;

void AtExitRestore() {
  if (activeBackend != nullptr) activeBackend->Stop();
}

// The library's calls, once Start has loaded it.
const CursesLibrary* curses = nullptr;

bool TooSmall(WINDOW* window) {
  int h = 0, w = 0;
  getmaxyx(window, h, w);
  return h < kScreenHeight || w < kScreenWidth;
}

void ShowEnlargeMessage(WINDOW* window) {
  curses->wmove(window, 0, 0);
  curses->waddnstr(window, kEnlargeMessage, -1);
  int h = 0, w = 0;
  getmaxyx(window, h, w);
  (void)w;
  if (h < 2) return;
  curses->wmove(window, 1, 0);
  curses->waddnstr(window, kLeaveMessage, -1);
}

void AppendCap(const char* name) {
  char* cap = curses->tigetstr(const_cast<char*>(name));
  if (cap == nullptr || cap == reinterpret_cast<char*>(-1)) return;
  const std::size_t n = std::strlen(cap);
  if (resetLength + n >= sizeof resetSequence) return;
  std::memcpy(resetSequence + resetLength, cap, n);
  resetLength += n;
}

bool LocaleIsUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr &&
         (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// Only the character type follows the environment: numbers and dates in the reports must not
// change with the user's locale.
void UseUtf8Locale() {
  std::setlocale(LC_CTYPE, "");
  if (LocaleIsUtf8()) return;
  for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
    if (std::setlocale(LC_CTYPE, name) != nullptr && LocaleIsUtf8()) return;
  }
}

}  // namespace

struct TerminalBackend::State {
  std::string problem;  // why the last Start failed, when the terminal is not to blame
  SCREEN* screen = nullptr;
  bool running = false;
  bool colors = false;
  bool brightColors = false;
  bool mouse = false;
  bool tooSmall = false;
  bool leftDown = false;
  int mouseRow = 1, mouseCol = 1;  // where the mouse was last reported
  bool valid = false;              // shown[] matches the terminal
  Cell shown[kScreenHeight * kScreenWidth];
  ScreenGrid last;  // the screen as last presented, for redrawing after a resize
  bool haveLast = false;
  short pairs[16][16] = {};
  short nextPair = 1;
  std::deque<Event> queue;
  // Function-key codes ncurses assigns at run time to the Ctrl-modified keys.
  struct Extra {
    int code;
    KeyCode key;
  };
  std::vector<Extra> extras;
};

TerminalBackend::TerminalBackend() : state_(std::make_unique<State>()) {}

TerminalBackend::~TerminalBackend() {
  Stop();
}

bool TerminalBackend::Running() const {
  return state_->running;
}

const std::string& TerminalBackend::StartProblem() const {
  return state_->problem;
}

bool TerminalBackend::Start() {
  State& s = *state_;
  if (s.running) return true;
  s.problem.clear();
  UseUtf8Locale();
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) return false;
  curses = LoadCursesLibrary(s.problem);
  if (curses == nullptr) return false;
  const CursesLibrary& c = *curses;
  haveSavedTermios = ::tcgetattr(STDIN_FILENO, &savedTermios) == 0;
  s.screen = c.newterm(nullptr, stdout, stdin);
  if (s.screen == nullptr) return false;
  c.set_term(s.screen);
  WINDOW* const window = c.Screen();
  c.raw();
  c.noecho();
  c.nonl();
  c.keypad(window, TRUE);
  c.meta(window, TRUE);
  c.set_escdelay(25);
  c.curs_set(0);
  c.leaveok(window, FALSE);

  const char* noColor = std::getenv("NO_COLOR");
  if (c.has_colors() && (noColor == nullptr || *noColor == '\0')) {
    c.start_color();
    s.colors = true;
    s.brightColors = *c.colors >= 16;
  }
  s.mouse =
      c.mousemask(BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON3_PRESSED | REPORT_MOUSE_POSITION,
                  nullptr) != 0;
  c.mouseinterval(0);

  for (const auto& [name, key] :
       {std::pair{"kLFT5", kKeyCtrlLeft}, std::pair{"kRIT5", kKeyCtrlRight},
        std::pair{"kHOM5", kKeyCtrlHome}, std::pair{"kEND5", kKeyCtrlEnd},
        std::pair{"kPRV5", kKeyCtrlPgUp}, std::pair{"kNXT5", kKeyCtrlPgDn}}) {
    char* seq = c.tigetstr(const_cast<char*>(name));
    if (seq == nullptr || seq == reinterpret_cast<char*>(-1)) continue;
    const int code = c.key_defined(seq);
    if (code > 0) s.extras.push_back(State::Extra{code, key});
  }

  resetLength = 0;
  std::memcpy(resetSequence, kModesOff, sizeof kModesOff - 1);
  resetLength = sizeof kModesOff - 1;
  AppendCap("sgr0");
  AppendCap("cnorm");
  AppendCap("rmcup");

  struct sigaction fatal {};
  fatal.sa_handler = OnFatalSignal;
  sigemptyset(&fatal.sa_mask);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  for (SavedSignal& sig : savedSignals)
    ::sigaction(sig.signal, sig.signal == SIGINT ? &ignore : &fatal, &sig.action);

  static bool atExitRegistered = false;
  if (!atExitRegistered) {
    std::atexit(AtExitRestore);
    atExitRegistered = true;
  }
  activeBackend = this;
  terminalActive = 1;
  s.running = true;
  std::fputs(kModesOn, stdout);
  std::fflush(stdout);

  s.tooSmall = TooSmall(window);
  c.wclear(window);
  if (s.tooSmall) ShowEnlargeMessage(window);
  c.wrefresh(window);
  s.valid = false;
  return true;
}

void TerminalBackend::Stop() {
  State& s = *state_;
  if (!s.running) return;
  s.running = false;
  std::fputs(kModesOff, stdout);
  std::fflush(stdout);
  const CursesLibrary& c = *curses;
  c.mousemask(0, nullptr);
  c.curs_set(1);
  c.endwin();
  terminalActive = 0;
  for (SavedSignal& sig : savedSignals) ::sigaction(sig.signal, &sig.action, nullptr);
  c.delscreen(s.screen);
  s.screen = nullptr;
  if (activeBackend == this) activeBackend = nullptr;
}

bool TerminalBackend::HasColors() const {
  return state_->colors;
}
bool TerminalBackend::HasMouse() const {
  return state_->mouse;
}

// The bell sounds as long as the terminal makes it; the pause after it keeps the beep its
// 100 ms, so that two beeps in a row (a message too wide for its box) are heard as two.
void TerminalBackend::Beep() {
  if (!state_->running) return;
  curses->beep();
  curses->napms(100);
}

namespace {

// DOS colour numbers (blue 1, green 2, cyan 3, red 4, magenta 5, brown 6) to curses colours.
constexpr short kCursesColor[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                   COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

}  // namespace

void TerminalBackend::Present(const ScreenGrid& screen) {
  State& s = *state_;
  if (!s.running) return;
  s.last = screen;
  s.haveLast = true;
  if (s.tooSmall) return;
  const CursesLibrary& lib = *curses;
  WINDOW* const window = lib.Screen();
  const bool colour = s.colors && !TheKit().UseMonochrome();
  for (int r = 1; r <= kScreenHeight; ++r) {
    for (int c = 1; c <= kScreenWidth; ++c) {
      const Cell cell = screen.At(r, c);
      Cell& old = s.shown[(r - 1) * kScreenWidth + (c - 1)];
      if (s.valid && old == cell) continue;
      old = cell;
      const int fg = cell.attr & 0x0F;
      const int bg = (cell.attr >> 4) & 0x0F;
      attr_t attrs = A_NORMAL;
      short pair = 0;
      wchar_t glyph[2] = {static_cast<wchar_t>(CellGlyph(cell)), L'\0'};
      if (colour) {
        int cfg = kCursesColor[fg & 7], cbg = kCursesColor[bg & 7];
        if (s.brightColors) {
          if (fg & 8) cfg += 8;
          if (bg & 8) cbg += 8;
        } else if (fg & 8) {
          attrs |= A_BOLD;
        }
        short& p = s.pairs[fg][bg];
        if (p == 0 && s.nextPair < *lib.colorPairs) {
          lib.init_pair(s.nextPair, static_cast<short>(cfg), static_cast<short>(cbg));
          p = s.nextPair++;
        }
        pair = p;
      } else {
        // Monochrome: a light background is reverse video, a bright foreground bold, the MDA
        // underline attribute underlined, and a character in its own background colour hidden.
        if ((fg & 7) == (bg & 7) && !(fg & 8)) glyph[0] = L' ';
        if ((bg & 7) != 0) attrs |= A_REVERSE;
        if (fg & 8) attrs |= A_BOLD;
        if ((cell.attr & 0x77) == 0x01) attrs |= A_UNDERLINE;
      }
      cchar_t cc;
      lib.setcchar(&cc, glyph, attrs, pair, nullptr);
      lib.wmove(window, r - 1, c - 1);
      lib.wadd_wch(window, &cc);
    }
  }
  s.valid = true;
  if (screen.CursorVisible()) {
    lib.wmove(window, screen.CursorRow() - 1, screen.CursorCol() - 1);
    lib.curs_set(1);
  } else {
    lib.wmove(window, kScreenHeight - 1, kScreenWidth - 1);
    lib.curs_set(0);
  }
  lib.wrefresh(window);
}

namespace {

KeyCode FromModified(int code, int modifier) {
  const int mods = modifier - 1;  // 1 shift, 2 alt, 4 ctrl
  const bool alt = (mods & 2) != 0, ctrl = (mods & 4) != 0;
  if (code == 13) return ctrl ? kKeyCtrlEnter : kKeyEnter;
  if (code == 9) return (mods & 1) ? kKeyShiftTab : kKeyTab;
  if (code == 27) return kKeyEsc;
  if (code == 127 || code == 8) return kKeyBackspace;
  if (code >= 32 && code < 127) {
    if (ctrl && ((code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z')))
      return CtrlKey(static_cast<char>(code));
    if (alt) return AltKey(static_cast<char>(code));
    return CharKey(static_cast<unsigned char>(code));
  }
  if (code >= 128) {
    const std::uint8_t c = UnicodeToText(static_cast<char32_t>(code), 0);
    if (c != 0) return alt ? AltKey(static_cast<char>(c)) : CharKey(c);
    if (!alt) return kKeyNoSuchChar;
  }
  return kKeyNone;
}

// Reads one wide character with a short wait; false when none came.
bool ReadSoon(wint_t& ch, int& kind, int ms) {
  WINDOW* const window = curses->Screen();
  curses->wtimeout(window, ms);
  kind = curses->wget_wch(window, &ch);
  curses->wtimeout(window, -1);
  return kind != ERR;
}

}  // namespace

bool TerminalBackend::NextEvent(Event& event) {
  State& s = *state_;
  if (!s.running) return false;
  const CursesLibrary& lib = *curses;
  WINDOW* const window = lib.Screen();
  for (;;) {
    if (!s.queue.empty()) {
      event = s.queue.front();
      s.queue.pop_front();
      return true;
    }
    wint_t ch = 0;
    errno = 0;
    // While the left button is held, the mouse is reported again every kMouseRepeatMs as if
    // it moved where it is, so that holding the button on a scroll arrow keeps scrolling.
    const bool held = s.leftDown && s.mouse;
    if (held) lib.wtimeout(window, kMouseRepeatMs);
    const int kind = lib.wget_wch(window, &ch);
    if (held) lib.wtimeout(window, -1);
    if (kind == ERR) {
      if (errno == EINTR && s.running) continue;  // interrupted by a signal: wait again
      if (held && errno == 0) {                   // no input while the button is held
        event = Event::Mouse(EventType::kMouseLeftDrag, s.mouseRow, s.mouseCol);
        return true;
      }
      return false;  // the terminal is gone: no event will come
    }
    // A key means the button is no longer held, even when its release was never reported
    // (released outside the window), so that the repeats stop.
    if (!(kind == KEY_CODE_YES && (ch == KEY_MOUSE || ch == KEY_RESIZE))) s.leftDown = false;
    if (kind == KEY_CODE_YES) {
      if (ch == KEY_RESIZE) {
        s.tooSmall = TooSmall(window);
        lib.wclear(window);
        s.valid = false;
        if (s.tooSmall) {
          ShowEnlargeMessage(window);
          lib.wrefresh(window);
        } else if (s.haveLast) {
          const ScreenGrid last = s.last;
          Present(last);
        }
        continue;
      }
      if (s.tooSmall) continue;  // nothing but a resize counts while the screen does not fit
      if (ch == KEY_MOUSE) {
        MEVENT m{};
        if (lib.getmouse(&m) != OK) continue;
        const int row = m.y + 1, col = m.x + 1;
        s.mouseRow = row;
        s.mouseCol = col;
        if (m.bstate & BUTTON1_PRESSED) {
          s.leftDown = true;
          event = Event::Mouse(EventType::kMouseLeftPress, row, col);
        } else if (m.bstate & BUTTON1_RELEASED) {
          s.leftDown = false;
          event = Event::Mouse(EventType::kMouseLeftRelease, row, col);
        } else if (m.bstate & BUTTON3_PRESSED) {
          event = Event::Mouse(
              s.leftDown ? EventType::kMouseBothPress : EventType::kMouseRightPress, row, col);
        } else if ((m.bstate & REPORT_MOUSE_POSITION) && s.leftDown) {
          event = Event::Mouse(EventType::kMouseLeftDrag, row, col);
        } else {
          continue;
        }
        return true;
      }
      KeyCode k = kKeyNone;
      switch (ch) {
        case KEY_UP:
          k = kKeyUp;
          break;
        case KEY_DOWN:
          k = kKeyDown;
          break;
        case KEY_LEFT:
          k = kKeyLeft;
          break;
        case KEY_RIGHT:
          k = kKeyRight;
          break;
        case KEY_HOME:
          k = kKeyHome;
          break;
        case KEY_END:
          k = kKeyEnd;
          break;
        case KEY_PPAGE:
          k = kKeyPgUp;
          break;
        case KEY_NPAGE:
          k = kKeyPgDn;
          break;
        case KEY_IC:
          k = kKeyIns;
          break;
        case KEY_DC:
          k = kKeyDel;
          break;
        case KEY_BACKSPACE:
          k = kKeyBackspace;
          break;
        case KEY_BTAB:
          k = kKeyShiftTab;
          break;
        case KEY_ENTER:
          k = kKeyEnter;
          break;
        default:
          if (ch >= KEY_F(1) && ch <= KEY_F(10)) k = FunctionKey(static_cast<int>(ch - KEY_F(0)));
          for (const State::Extra& x : s.extras)
            if (static_cast<int>(ch) == x.code) k = x.key;
      }
      if (k == kKeyNone) continue;
      event = Event::Key(k);
      return true;
    }
    // A character.
    KeyCode k = kKeyNone;
    if (ch == 27) {
      wint_t next = 0;
      int nextKind = 0;
      if (!ReadSoon(next, nextKind, 25)) {
        k = kKeyEsc;
      } else if (nextKind == OK && next == '[') {
        // A sequence ncurses does not know: CSI 27;mod;code~ or CSI code;mod u.
        std::string seq;
        wint_t c = 0;
        int ck = 0;
        while (seq.size() < 16 && ReadSoon(c, ck, 25) && ck == OK) {
          seq.push_back(static_cast<char>(c));
          if (c >= 0x40 && c <= 0x7E) break;
        }
        int a = 0, b = 0, d = 0;
        if (std::sscanf(seq.c_str(), "27;%d;%d~", &a, &b) == 2)
          k = FromModified(b, a);
        else if (std::sscanf(seq.c_str(), "%d;%du", &d, &a) == 2)
          k = FromModified(d, a);
        else if (std::sscanf(seq.c_str(), "%du", &d) == 1)
          k = FromModified(d, 1);
      } else if (nextKind == OK && next >= 32 && next != 127) {
        k = next < 127 ? AltKey(static_cast<char>(next)) : FromModified(static_cast<int>(next), 3);
      } else {
        lib.unget_wch(static_cast<wchar_t>(next));
        k = kKeyEsc;
      }
    } else if (ch == 13) {
      k = kKeyEnter;
    } else if (ch == 10) {
      k = kKeyCtrlEnter;  // Ctrl+Enter sends a line feed, as on the PC
    } else if (ch == 9) {
      k = kKeyTab;
    } else if (ch == 8 || ch == 127) {
      k = kKeyBackspace;
    } else if (ch >= 1 && ch <= 26) {
      k = CtrlKey(static_cast<char>('A' + ch - 1));
    } else if (ch >= 32 && ch < 127) {
      k = CharKey(static_cast<unsigned char>(ch));
    } else if (ch >= 128) {
      const std::uint8_t c = UnicodeToText(static_cast<char32_t>(ch), 0);
      k = c != 0 ? CharKey(c) : kKeyNoSuchChar;
    }
    if (s.tooSmall) {
      // Nothing else counts while the screen does not fit.
      if (k == kKeyEsc || k == CtrlKey('C')) LeaveTooSmall();
      continue;
    }
    if (k == kKeyNone) continue;
    event = Event::Key(k);
    return true;
  }
}

void TerminalBackend::LeaveTooSmall() {
  int h = 0, w = 0;
  getmaxyx(curses->Screen(), h, w);
  Stop();
  std::fprintf(stderr, "%s: ended: the terminal is %dx%d, the screen needs 80x25\n",
               program_invocation_short_name, w, h);
  std::exit(1);
}

void TerminalBackend::DiscardMouseEvents() {
  State& s = *state_;
  std::erase_if(s.queue, [](const Event& e) { return e.IsMouse(); });
}
