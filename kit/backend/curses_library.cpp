/*
 * Opens the terminal library at run time and fills a table of pointers by symbol name. It is all
 * or nothing: the caller gets the table only when each symbol was found. The outcome is kept in
 * statics, so later calls repeat the first answer, good or bad. The library is not closed after a
 * successful load, as the pointers lead into it.
 */
#include "kit/backend/curses_library.h"

#include <dlfcn.h>

namespace {

// T is deduced from the member, so each pointer takes its declared type. Only the first name not
// found is kept, for the message.
template <typename T>
bool Resolve(void* library, const char* name, T& out, std::string& missing) {
  out = reinterpret_cast<T>(::dlsym(library, name));
  if (out == nullptr && missing.empty()) missing = name;
  return out != nullptr;
}

// Goes through the whole list even after a miss; missing must come in empty, since its being empty
// at the end means success.
bool ResolveAll(void* library, CursesLibrary& c, std::string& missing) {
#define SR_RESOLVE(member, name) Resolve(library, name, c.member, missing)
  SR_RESOLVE(newterm, "newterm");
  SR_RESOLVE(set_term, "set_term");
  SR_RESOLVE(delscreen, "delscreen");
  SR_RESOLVE(endwin, "endwin");
  SR_RESOLVE(raw, "raw");
  SR_RESOLVE(noecho, "noecho");
  SR_RESOLVE(nonl, "nonl");
  SR_RESOLVE(keypad, "keypad");
  SR_RESOLVE(meta, "meta");
  SR_RESOLVE(set_escdelay, "set_escdelay");
  SR_RESOLVE(curs_set, "curs_set");
  SR_RESOLVE(leaveok, "leaveok");
  SR_RESOLVE(has_colors, "has_colors");
  SR_RESOLVE(start_color, "start_color");
  SR_RESOLVE(init_pair, "init_pair");
  SR_RESOLVE(mousemask, "mousemask");
  SR_RESOLVE(mouseinterval, "mouseinterval");
  SR_RESOLVE(getmouse, "getmouse");
  SR_RESOLVE(tigetstr, "tigetstr");
  SR_RESOLVE(key_defined, "key_defined");
  SR_RESOLVE(wclear, "wclear");
  SR_RESOLVE(wmove, "wmove");
  SR_RESOLVE(waddnstr, "waddnstr");
  SR_RESOLVE(wadd_wch, "wadd_wch");
  SR_RESOLVE(setcchar, "setcchar");
  SR_RESOLVE(wrefresh, "wrefresh");
  SR_RESOLVE(wtimeout, "wtimeout");
  SR_RESOLVE(wget_wch, "wget_wch");
  SR_RESOLVE(unget_wch, "unget_wch");
  SR_RESOLVE(beep, "beep");
  SR_RESOLVE(napms, "napms");
  // For variables dlsym gives the address, so values the library sets later, once a screen is
  // started, are seen through these pointers.
  SR_RESOLVE(standardScreen, "stdscr");
  SR_RESOLVE(colors, "COLORS");
  SR_RESOLVE(colorPairs, "COLOR_PAIRS");
#undef SR_RESOLVE
  return missing.empty();
}

}  // namespace

const CursesLibrary* LoadCursesLibrary(std::string& problem) {
  static CursesLibrary library{};
  static bool loaded = false;
  static std::string loadProblem;
  static bool tried = false;
  if (!tried) {
    tried = true;
    // RTLD_NOW makes unresolved functions fail here rather than at their first call.
    void* handle = ::dlopen(SR_CURSES_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    std::string missing;
    if (handle == nullptr) {
      // dlerror clears its message when read, so it is called once and the result kept.
      const char* why = ::dlerror();
      loadProblem = std::string("the terminal library cannot be loaded: ") +
                    (why != nullptr ? why : SR_CURSES_LIBRARY);
    } else if (!ResolveAll(handle, library, missing)) {
      loadProblem = std::string("the terminal library " SR_CURSES_LIBRARY " lacks ") + missing;
    } else {
      loaded = true;
    }
  }
  problem = loadProblem;
  return loaded ? &library : nullptr;
}
