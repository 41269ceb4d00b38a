// The terminal library (ncursesw), loaded by its run-time name when the screen is first
// started rather than with the program: a run without the screen (a report to a file, a
// printer or standard output, the tools) neither maps nor relocates it.
//
// Only the terminal backend calls the library, and only through these pointers; the program
// itself is not linked against it, so that a direct call cannot slip back in.
#pragma once

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <ncursesw/curses.h>
#include <ncursesw/term.h>

#include <string>

struct CursesLibrary {
  decltype(&::newterm) newterm;
  decltype(&::set_term) set_term;
  decltype(&::delscreen) delscreen;
  decltype(&::endwin) endwin;
  decltype(&::raw) raw;
  decltype(&::noecho) noecho;
  decltype(&::nonl) nonl;
  decltype(&::keypad) keypad;
  decltype(&::meta) meta;
  decltype(&::set_escdelay) set_escdelay;
  decltype(&::curs_set) curs_set;
  decltype(&::leaveok) leaveok;
  decltype(&::has_colors) has_colors;
  decltype(&::start_color) start_color;
  decltype(&::init_pair) init_pair;
  decltype(&::mousemask) mousemask;
  decltype(&::mouseinterval) mouseinterval;
  decltype(&::getmouse) getmouse;
  decltype(&::tigetstr) tigetstr;
  decltype(&::key_defined) key_defined;
  decltype(&::wclear) wclear;
  decltype(&::wmove) wmove;
  decltype(&::waddnstr) waddnstr;
  decltype(&::wadd_wch) wadd_wch;
  decltype(&::setcchar) setcchar;
  decltype(&::wrefresh) wrefresh;
  decltype(&::wtimeout) wtimeout;
  decltype(&::wget_wch) wget_wch;
  decltype(&::unget_wch) unget_wch;
  decltype(&::beep) beep;
  decltype(&::napms) napms;
  // The library's variables: the standard screen and the terminal's colour counts.
  WINDOW** standardScreen;
  int* colors;
  int* colorPairs;

  WINDOW* Screen() const { return *standardScreen; }
};

// The library, loaded at the first call; null when it cannot be loaded or lacks one of the
// calls, problem then saying so (naming the library file).
const CursesLibrary* LoadCursesLibrary(std::string& problem);
