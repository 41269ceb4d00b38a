// The message window: a framed, centred box with a title, one line of text and an "&OK"
// button, shown until the user closes it.
#pragma once

#include <string_view>

// Builds the message window; true when it exists and may be run. Beeps and gives false when
// the text is too wide for the screen or the window cannot be built.
bool OpenMessageWindow(std::string_view title, std::string_view message);

// Shows the box and returns when the user has closed it (or at once when it cannot be built).
void MessageBox(std::string_view title, std::string_view message);
