// The report viewer: a file shown whole-screen, read-only, without a status line.
#pragma once

#include <functional>

// Shows the file when it exists as a plain file and is not empty; Esc leaves. A viewer that
// cannot be made or a file it cannot load is told through ComponentError for Memo. loaded,
// when given, is called once the viewer has read the file (or failed to), before it is shown.
void ShowReportFile(const char* fileName, const std::function<void()>& loaded = {});
