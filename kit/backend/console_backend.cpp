// The screen backend of Windows: the 80x25 screen on the console through its cell calls, on a
// screen buffer of the program's own (the user's buffer, with what it showed, comes back
// untouched at the end), and the keys and the mouse from its input records (console_input.h).
//
// Start saves what the program changes and Stop puts it back: the input mode (the program
// takes the mouse and the window's size changes, with the line editing, echo, quick-edit and
// Ctrl+C's processing off, so that Ctrl+C is a key), the user's buffer's output mode, size,
// window, cursor shape and position, the active buffer and the output code page. They are put
// back on every way out: Stop, exit (atexit), the console's control events (its window closed,
// a log-off, a shutdown, Ctrl+Break: the console is restored, then the next handler takes the
// event, the removal of the files a run was writing, and the system's own ends the program),
// and the C run time's fatal signals (after which the program ends by the signal).
#include <windows.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/signal_end.h"
#include "base/windows/windows_system.h"
#include "kit/backend/console_input.h"
#include "kit/backend/monochrome.h"
#include "kit/backend/screen_backend.h"
#include "kit/backend/too_small_screen.h"
#include "kit/cp437.h"
#include "kit/kit.h"
#include "kit/screen.h"

namespace {

// What the user knows the window as, in the too-small screen's words, and how to enlarge it.
constexpr char kWindowName[] = "console window";
constexpr char kHowToEnlarge[] = "(drag an edge of the window with the mouse, or maximise it)";

// While the left button is held, the mouse is reported again every kMouseRepeatMs as if it
// moved where it is, so that holding the button on a scroll arrow keeps scrolling. The console
// tells of a change of its buffer's size, not always of its window's: the window is looked at
// again every kWindowCheckMs that nothing comes.
constexpr DWORD kMouseRepeatMs = 100;
constexpr DWORD kWindowCheckMs = 250;

// Beep: 700 Hz for 100 ms, the PC speaker's beep.
constexpr DWORD kBeepHz = 700;
constexpr DWORD kBeepMs = 100;

// The input mode while the screen runs: the window's size changes and the mouse as records,
// nothing else (no line editing, echo, processed Ctrl+C, quick-edit, insert mode or virtual
// terminal sequences).
constexpr DWORD kInputMode = ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT | ENABLE_EXTENDED_FLAGS;

// What Start changed, to be put back: prepared while the backend starts, read by the control
// handler (on a thread of its own), the signal handlers and atexit.
struct SavedConsole {
  HANDLE input = INVALID_HANDLE_VALUE;
  HANDLE output = INVALID_HANDLE_VALUE;  // the user's screen buffer
  DWORD inputMode = 0;
  DWORD outputMode = 0;
  CONSOLE_SCREEN_BUFFER_INFO buffer = {};
  CONSOLE_CURSOR_INFO cursor = {};
  UINT outputCodePage = 0;
};
SavedConsole saved;
std::atomic<bool> consoleActive{false};

bool SameWindow(const SMALL_RECT& a, const SMALL_RECT& b) {
  return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

// The user's buffer's size and window as they were. A buffer is never smaller than its window:
// a buffer that grows is set before its window, one that shrinks after it.
void RestoreBufferSize(HANDLE output, const CONSOLE_SCREEN_BUFFER_INFO& was) {
  CONSOLE_SCREEN_BUFFER_INFO now;
  if (!::GetConsoleScreenBufferInfo(output, &now)) return;
  const bool sameSize = now.dwSize.X == was.dwSize.X && now.dwSize.Y == was.dwSize.Y;
  if (sameSize && SameWindow(now.srWindow, was.srWindow)) return;
  if (!::SetConsoleScreenBufferSize(output, was.dwSize)) {
    ::SetConsoleWindowInfo(output, TRUE, &was.srWindow);
    ::SetConsoleScreenBufferSize(output, was.dwSize);
  }
  ::SetConsoleWindowInfo(output, TRUE, &was.srWindow);
}

// Once, by whoever comes first (Stop, exit, a control event, a fatal signal); only console
// calls, so that it is safe from each.
void RestoreConsole() {
  if (!consoleActive.exchange(false)) return;
  ::SetConsoleActiveScreenBuffer(saved.output);
  ::SetConsoleMode(saved.input, saved.inputMode);
  ::SetConsoleMode(saved.output, saved.outputMode);
  RestoreBufferSize(saved.output, saved.buffer);
  ::SetConsoleCursorInfo(saved.output, &saved.cursor);
  ::SetConsoleCursorPosition(saved.output, saved.buffer.dwCursorPosition);
  if (::GetConsoleOutputCP() != saved.outputCodePage) ::SetConsoleOutputCP(saved.outputCodePage);
}

// Ctrl+C is a key while the screen runs. The console gives it as a key record, with its
// processing off; a console that still makes it a control event (Wine's on a terminal) has it
// put into the input as that key record here.
void PutCtrlCKey() {
  INPUT_RECORD keys[2] = {};
  for (int i = 0; i < 2; ++i) {
    keys[i].EventType = KEY_EVENT;
    KEY_EVENT_RECORD& key = keys[i].Event.KeyEvent;
    key.bKeyDown = i == 0 ? TRUE : FALSE;
    key.wRepeatCount = 1;
    key.wVirtualKeyCode = 'C';
    key.uChar.UnicodeChar = 3;
    key.dwControlKeyState = LEFT_CTRL_PRESSED;
  }
  DWORD written = 0;
  ::WriteConsoleInputW(saved.input, keys, 2, &written);
}

// The other events end the program: the console is restored first, then the next handler
// takes the event.
BOOL WINAPI OnConsoleControl(DWORD event) {
  if (event == CTRL_C_EVENT) {
    if (consoleActive) PutCtrlCKey();
    return TRUE;
  }
  RestoreConsole();
  return FALSE;
}

// The C run time's fatal signals. The program then ends through the action the signal had
// before the screen started, or by the signal's default action.
struct SavedSignal {
  int signal;
  void (*action)(int);
};
SavedSignal savedSignals[] = {{SIGTERM, SIG_DFL},
                              {SIGSEGV, SIG_DFL},
                              {SIGFPE, SIG_DFL},
                              {SIGILL, SIG_DFL},
                              {SIGABRT, SIG_DFL}};

void OnFatalSignal(int sig) {
  RestoreConsole();
  for (const SavedSignal& s : savedSignals) {
    if (s.signal != sig) continue;
    if (s.action != SIG_DFL && s.action != SIG_IGN && s.action != OnFatalSignal) {
      std::signal(sig, s.action);
      std::raise(sig);
      return;
    }
  }
  std::signal(sig, SIG_DFL);
  EndBySignal(sig);
}

// The program's name as the user typed it: its file's, without ".exe".
std::string ProgramName() {
  wchar_t path[MAX_PATH];
  const DWORD n = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring name(path, n < MAX_PATH ? n : 0);
  const std::size_t slash = name.find_last_of(L"\\/");
  if (slash != std::wstring::npos) name.erase(0, slash + 1);
  if (name.size() > 4 && _wcsicmp(name.c_str() + name.size() - 4, L".exe") == 0)
    name.resize(name.size() - 4);
  return Utf8FromWide(name);
}

std::string SystemProblem(const char* what) {
  return std::string("cannot ") + what + " (Windows error " + std::to_string(::GetLastError()) +
         ")";
}

}  // namespace

struct ScreenBackend::State {
  HANDLE screen = INVALID_HANDLE_VALUE;  // the program's own screen buffer
  bool tooSmall = false;
  int windowWidth = 0, windowHeight = 0;
  int bufferWidth = 0;
  bool valid = false;  // shown[] matches the console
  Cell shown[kScreenHeight * kScreenWidth];
  ScreenGrid last;  // the screen as last presented, for drawing again after a resize
  bool haveLast = false;
  bool cursorShown = false;
  ConsoleInput input;  // the keys and the mouse in the console's records

  // Looks at the console's window: true when its size changed since the last look (the
  // screen is then drawn anew, or the too-small screen shown).
  bool CheckWindow();
  void ShowTooSmall();
  void ShowCursor(bool shown);
};

bool ScreenBackend::State::CheckWindow() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!::GetConsoleScreenBufferInfo(screen, &info)) return false;
  const int width = info.srWindow.Right - info.srWindow.Left + 1;
  const int height = info.srWindow.Bottom - info.srWindow.Top + 1;
  const bool atTopLeft = info.srWindow.Left == 0 && info.srWindow.Top == 0;
  if (!atTopLeft) {
    // The screen stands at the top-left of the buffer: the window is taken back there.
    const SMALL_RECT window = {0, 0, static_cast<SHORT>(width - 1), static_cast<SHORT>(height - 1)};
    ::SetConsoleWindowInfo(screen, TRUE, &window);
  }
  if (atTopLeft && width == windowWidth && height == windowHeight) return false;
  windowWidth = width;
  windowHeight = height;
  bufferWidth = info.dwSize.X;
  tooSmall = width < kScreenWidth || height < kScreenHeight;
  const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  DWORD written = 0;
  ::FillConsoleOutputCharacterW(screen, L' ', cells, COORD{0, 0}, &written);
  ::FillConsoleOutputAttribute(screen, 0x07, cells, COORD{0, 0}, &written);
  valid = false;
  return true;
}

void ScreenBackend::State::ShowTooSmall() {
  ShowCursor(false);
  SHORT row = 0;
  for (const std::string& line : TooSmallScreenLines(kWindowName, kHowToEnlarge)) {
    if (row >= windowHeight) break;
    // Cut at the buffer's edge, where the console would go on on the next row.
    std::wstring text = WideFromUtf8(line);
    if (text.size() > static_cast<std::size_t>(bufferWidth)) text.resize(bufferWidth);
    DWORD written = 0;
    ::WriteConsoleOutputCharacterW(screen, text.data(), static_cast<DWORD>(text.size()),
                                   COORD{0, row++}, &written);
  }
}

void ScreenBackend::State::ShowCursor(bool shown) {
  CONSOLE_CURSOR_INFO cursor = saved.cursor;
  cursor.bVisible = shown ? TRUE : FALSE;
  if (cursor.dwSize == 0) cursor.dwSize = 25;
  ::SetConsoleCursorInfo(screen, &cursor);
  cursorShown = shown;
}

ScreenBackend::ScreenBackend() : state_(std::make_unique<State>()) {}

ScreenBackend::~ScreenBackend() {
  Stop();
}

bool ScreenBackend::Start() {
  State& s = *state_;
  if (running_) return true;
  problem_.clear();
  const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  // Standard input and output both the console, or no screen.
  DWORD inputMode = 0, outputMode = 0;
  if (!::GetConsoleMode(input, &inputMode) || !::GetConsoleMode(output, &outputMode)) return false;
  SavedConsole was;
  was.input = input;
  was.output = output;
  was.inputMode = inputMode;
  was.outputMode = outputMode;
  was.outputCodePage = ::GetConsoleOutputCP();
  if (!::GetConsoleScreenBufferInfo(output, &was.buffer) ||
      !::GetConsoleCursorInfo(output, &was.cursor)) {
    problem_ = SystemProblem("read the console's screen buffer");
    return false;
  }
  s.screen =
      ::CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
  if (s.screen == INVALID_HANDLE_VALUE) {
    problem_ = SystemProblem("make a screen buffer of the console");
    return false;
  }
  // The program's buffer as large as the window, so that the window shows all of it.
  const SMALL_RECT& window = was.buffer.srWindow;
  const COORD size = {static_cast<SHORT>(window.Right - window.Left + 1),
                      static_cast<SHORT>(window.Bottom - window.Top + 1)};
  const SMALL_RECT topLeft = {0, 0, static_cast<SHORT>(size.X - 1), static_cast<SHORT>(size.Y - 1)};
  if (!::SetConsoleScreenBufferSize(s.screen, size)) {
    ::SetConsoleWindowInfo(s.screen, TRUE, &topLeft);
    ::SetConsoleScreenBufferSize(s.screen, size);
  }
  ::SetConsoleWindowInfo(s.screen, TRUE, &topLeft);

  saved = was;
  for (SavedSignal& sig : savedSignals) sig.action = std::signal(sig.signal, OnFatalSignal);
  ::SetConsoleCtrlHandler(OnConsoleControl, TRUE);
  StopAtExit();
  consoleActive = true;
  running_ = true;
  ::SetConsoleMode(input, kInputMode);
  ::SetConsoleActiveScreenBuffer(s.screen);

  const char* noColor = std::getenv("NO_COLOR");
  colors_ = noColor == nullptr || *noColor == '\0';
  DWORD buttons = 0;
  mouse_ = ::GetNumberOfConsoleMouseButtons(&buttons) && buttons > 0;
  s.windowWidth = s.windowHeight = 0;
  s.CheckWindow();
  s.ShowCursor(false);
  if (s.tooSmall) s.ShowTooSmall();
  return true;
}

void ScreenBackend::Stop() {
  State& s = *state_;
  if (!running_) return;
  running_ = false;
  RestoreConsole();
  ::SetConsoleCtrlHandler(OnConsoleControl, FALSE);
  for (SavedSignal& sig : savedSignals) std::signal(sig.signal, sig.action);
  ::CloseHandle(s.screen);
  s.screen = INVALID_HANDLE_VALUE;
  ForgetAtExit();
}

void ScreenBackend::Beep() {
  if (!running_) return;
  ::Beep(kBeepHz, kBeepMs);
}

namespace {

// The console's attribute of a cell: in colour the DOS attribute itself (the console's colours
// are the PC's, in the same bits); in monochrome light grey, reversed, bright or underlined.
WORD ConsoleAttribute(const Cell& cell, bool colour) {
  if (colour) return cell.attr;
  const MonochromeLook look = MonochromeOf(cell.attr);
  WORD attr = look.reverse ? 0x70 : 0x07;
  if (look.bright) attr |= FOREGROUND_INTENSITY;
  if (look.underline) attr |= COMMON_LVB_UNDERSCORE;
  return attr;
}

}  // namespace

void ScreenBackend::Present(const ScreenGrid& screen) {
  State& s = *state_;
  if (!running_) return;
  s.last = screen;
  s.haveLast = true;
  if (s.tooSmall) return;
  const bool colour = colors_ && !TheKit().UseMonochrome();
  CHAR_INFO row[kScreenWidth];
  for (int r = 1; r <= kScreenHeight; ++r) {
    // The cells of the row from its first changed one to its last, in one write.
    int first = 0, lastChanged = 0;
    for (int c = 1; c <= kScreenWidth; ++c) {
      const Cell cell = screen.At(r, c);
      Cell& old = s.shown[(r - 1) * kScreenWidth + (c - 1)];
      if (s.valid && old == cell) continue;
      old = cell;
      if (first == 0) first = c;
      lastChanged = c;
    }
    if (first == 0) continue;
    for (int c = first; c <= lastChanged; ++c) {
      const Cell cell = screen.At(r, c);
      const bool hidden = !colour && MonochromeOf(cell.attr).hidden;
      CHAR_INFO& out = row[c - first];
      out.Char.UnicodeChar = hidden ? L' ' : static_cast<WCHAR>(CellGlyph(cell));
      out.Attributes = ConsoleAttribute(cell, colour);
    }
    const COORD size = {static_cast<SHORT>(lastChanged - first + 1), 1};
    SMALL_RECT region = {static_cast<SHORT>(first - 1), static_cast<SHORT>(r - 1),
                         static_cast<SHORT>(lastChanged - 1), static_cast<SHORT>(r - 1)};
    ::WriteConsoleOutputW(s.screen, row, size, COORD{0, 0}, &region);
  }
  s.valid = true;
  if (screen.CursorVisible()) {
    ::SetConsoleCursorPosition(s.screen, COORD{static_cast<SHORT>(screen.CursorCol() - 1),
                                               static_cast<SHORT>(screen.CursorRow() - 1)});
  }
  if (screen.CursorVisible() != s.cursorShown) s.ShowCursor(screen.CursorVisible());
}

bool ScreenBackend::NextEvent(Event& event) {
  State& s = *state_;
  if (!running_) return false;
  INPUT_RECORD records[32];
  std::vector<Event> events;
  // After the window changed its size: the too-small screen, or the last screen drawn anew.
  const auto redraw = [this, &s] {
    if (s.tooSmall) {
      s.ShowTooSmall();
    } else if (s.haveLast) {
      const ScreenGrid last = s.last;
      Present(last);
    }
  };
  for (;;) {
    if (TakeQueued(event)) return true;
    const bool held = mouse_ && s.input.LeftHeld() && !s.tooSmall;
    const DWORD wait = ::WaitForSingleObject(saved.input, held ? kMouseRepeatMs : kWindowCheckMs);
    if (wait == WAIT_TIMEOUT) {
      if (s.CheckWindow()) {
        redraw();
      } else if (held) {
        event = Event::Mouse(EventType::kMouseLeftDrag, s.input.MouseRow(), s.input.MouseCol());
        return true;
      }
      continue;
    }
    DWORD count = 0;
    if (wait != WAIT_OBJECT_0 || !::ReadConsoleInputW(saved.input, records, 32, &count))
      return false;  // the console is gone: no event will come
    events.clear();
    bool resized = false;
    for (DWORD i = 0; i < count; ++i) {
      const INPUT_RECORD& record = records[i];
      if (record.EventType == KEY_EVENT) {
        s.input.Key(record.Event.KeyEvent, events);
      } else if (record.EventType == MOUSE_EVENT) {
        s.input.Mouse(record.Event.MouseEvent, events);
      } else if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
        resized = true;
      }
    }
    if (resized && s.CheckWindow()) redraw();
    QueueEvents(events, s.tooSmall);
  }
}

void ScreenBackend::LeaveTooSmall() {
  const int width = state_->windowWidth, height = state_->windowHeight;
  Stop();
  std::fprintf(stderr, "%s\n", TooSmallEndLine(ProgramName(), kWindowName, width, height).c_str());
  std::exit(1);
}
