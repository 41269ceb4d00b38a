// The screen a terminal or console window smaller than 80x25 shows instead of the program's,
// until it is large enough, and the way out of it. Both screen backends show the same words,
// naming the window as the user knows it ("terminal", "console window").
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kit/backend.h"

// The lines shown from the top-left corner: how large the window must be, how to enlarge it
// when the system has a way to tell (howToEnlarge, empty for none), and how to leave.
std::vector<std::string> TooSmallScreenLines(std::string_view window,
                                             std::string_view howToEnlarge = {});

// Esc and Ctrl+C, the only keys the screen takes, leave the program.
bool LeavesTooSmallScreen(const Event& event);

// The line on standard error as the program leaves (with exit status 1), without its newline:
// "<program>: ended: the <window> is <width>x<height>, the screen needs 80x25".
std::string TooSmallEndLine(std::string_view program, std::string_view window, int width,
                            int height);
