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
#include <string>
#include <vector>

#include "base/file_descriptor.h"
#include "base/signal_end.h"
#include "kit/backend/curses_library.h"
#include "kit/backend/input_parser.h"
#include "kit/backend/monochrome.h"
#include "kit/backend/screen_backend.h"
#include "kit/backend/too_small_screen.h"
#include "kit/cp437.h"
#include "kit/kit.h"
#include "kit/screen.h"

namespace {

// What the user knows the window as, in the too-small screen's words.
constexpr char kWindowName[] = "terminal";
// Button-event mouse tracking (press, release, motion while a button is held) reported in the SGR
// encoding, and the keyboard protocol that tells Ctrl+Enter from Enter; all are switched off
// again on every way out.
constexpr int kMouseRepeatMs = 100;
constexpr char kModesOn[] = "\033[?1002h\033[?1006h\033[>4;1m";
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

// The library's calls, once Start has loaded it.
const CursesLibrary* curses = nullptr;

bool TooSmall(WINDOW* window) {
  int h = 0, w = 0;
  getmaxyx(window, h, w);
  return h < kScreenHeight || w < kScreenWidth;
}

void ShowEnlargeMessage(WINDOW* window) {
  int h = 0, w = 0;
  getmaxyx(window, h, w);
  (void)w;
  int row = 0;
  for (const std::string& line : TooSmallScreenLines(kWindowName)) {
    if (row >= h) break;
    curses->wmove(window, row++, 0);
    curses->waddnstr(window, line.c_str(), -1);
  }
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

struct ScreenBackend::State {
  SCREEN* screen = nullptr;
  bool brightColors = false;
  bool tooSmall = false;
  bool valid = false;  // shown[] matches the terminal
  Cell shown[kScreenHeight * kScreenWidth];
  ScreenGrid last;  // the screen as last presented, for redrawing after a resize
  bool haveLast = false;
  short pairs[16][16] = {};
  short nextPair = 1;
  InputParser parser;  // the keys and mouse reports in what the terminal sends
};

ScreenBackend::ScreenBackend() : state_(std::make_unique<State>()) {}

ScreenBackend::~ScreenBackend() {
  Stop();
}

bool ScreenBackend::Start() {
  State& s = *state_;
  if (running_) return true;
  problem_.clear();
  UseUtf8Locale();
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) return false;
  curses = LoadCursesLibrary(problem_);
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
  c.keypad(window, FALSE);  // the escape sequences are read by InputParser
  c.meta(window, TRUE);
  c.curs_set(0);
  c.leaveok(window, FALSE);

  const char* noColor = std::getenv("NO_COLOR");
  if (c.has_colors() && (noColor == nullptr || *noColor == '\0')) {
    c.start_color();
    colors_ = true;
    s.brightColors = *c.colors >= 16;
  }
  mouse_ = c.mousemask(BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON3_PRESSED | REPORT_MOUSE_POSITION,
                       nullptr) != 0;
  c.mouseinterval(0);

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

  StopAtExit();
  terminalActive = 1;
  running_ = true;
  std::fputs(kModesOn, stdout);
  std::fflush(stdout);

  s.tooSmall = TooSmall(window);
  c.wclear(window);
  if (s.tooSmall) ShowEnlargeMessage(window);
  c.wrefresh(window);
  s.valid = false;
  return true;
}

void ScreenBackend::Stop() {
  State& s = *state_;
  if (!running_) return;
  running_ = false;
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
  ForgetAtExit();
}

// The bell sounds as long as the terminal makes it; the pause after it keeps the beep its
// 100 ms, so that two beeps in a row (a message too wide for its box) are heard as two.
void ScreenBackend::Beep() {
  if (!running_) return;
  curses->beep();
  curses->napms(100);
}

namespace {

// DOS colour numbers (blue 1, green 2, cyan 3, red 4, magenta 5, brown 6) to curses colours.
constexpr short kCursesColor[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                   COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

}  // namespace

void ScreenBackend::Present(const ScreenGrid& screen) {
  State& s = *state_;
  if (!running_) return;
  s.last = screen;
  s.haveLast = true;
  if (s.tooSmall) return;
  const CursesLibrary& lib = *curses;
  WINDOW* const window = lib.Screen();
  const bool colour = colors_ && !TheKit().UseMonochrome();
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
        const MonochromeLook look = MonochromeOf(cell.attr);
        if (look.hidden) glyph[0] = L' ';
        if (look.reverse) attrs |= A_REVERSE;
        if (look.bright) attrs |= A_BOLD;
        if (look.underline) attrs |= A_UNDERLINE;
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

// The wait for the rest of an escape sequence: a lone Esc answers after it.
constexpr int kEscapeWaitMs = 25;

}  // namespace

bool ScreenBackend::NextEvent(Event& event) {
  State& s = *state_;
  if (!running_) return false;
  const CursesLibrary& lib = *curses;
  WINDOW* const window = lib.Screen();
  std::vector<Event> parsed;
  for (;;) {
    if (TakeQueued(event)) return true;
    wint_t ch = 0;
    errno = 0;
    // While the left button is held, the mouse is reported again every kMouseRepeatMs as if
    // it moved where it is, so that holding the button on a scroll arrow keeps scrolling.
    const bool pending = s.parser.Pending();
    const bool held = !pending && s.parser.LeftDown() && mouse_;
    if (pending || held) lib.wtimeout(window, pending ? kEscapeWaitMs : kMouseRepeatMs);
    const int kind = lib.wget_wch(window, &ch);
    if (pending || held) lib.wtimeout(window, -1);
    parsed.clear();
    if (kind == ERR) {
      if (errno == EINTR && running_) continue;  // interrupted by a signal: wait again
      if (pending && errno == 0) {               // the rest of a sequence did not come
        s.parser.Flush(parsed);
      } else if (held && errno == 0) {  // no input while the button is held
        event = Event::Mouse(EventType::kMouseLeftDrag, s.parser.MouseRow(), s.parser.MouseCol());
        return true;
      } else {
        return false;  // the terminal is gone: no event will come
      }
    } else if (kind == KEY_CODE_YES) {
      if (ch != KEY_RESIZE) continue;  // keypad decoding is off: nothing else comes this way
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
    } else {
      s.parser.Feed(static_cast<char32_t>(ch), parsed);
    }
    QueueEvents(parsed, s.tooSmall);
  }
}

void ScreenBackend::LeaveTooSmall() {
  int h = 0, w = 0;
  getmaxyx(curses->Screen(), h, w);
  Stop();
  std::fprintf(stderr, "%s\n",
               TooSmallEndLine(program_invocation_short_name, kWindowName, w, h).c_str());
  std::exit(1);
}
