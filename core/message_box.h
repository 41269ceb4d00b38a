// The message window: a framed, centred box with a title, one line of text and an "&OK"
// button, shown until the user closes it.
#pragma once

#include <memory>
#include <string_view>

#include "kit/dialog.h"

// Builds the message window, without its button. Beeps and gives nullptr when the text is too
// wide for the screen or the window cannot be built.
std::unique_ptr<Dialog> OpenMessageWindow(std::string_view title, std::string_view message);

// Shows the box and returns when the user has closed it (or at once when it cannot be built).
void MessageBox(std::string_view title, std::string_view message);
