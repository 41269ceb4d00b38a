// The report viewer: a file shown whole-screen, read-only, without a status line.
#pragma once

// Shows the file when it exists as a plain file and is not empty; Esc leaves. A viewer that
// cannot be made or a file it cannot load is told through ComponentError for Memo.
void ShowReportFile(const char* fileName);
