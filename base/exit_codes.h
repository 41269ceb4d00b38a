// The exit codes the suite's programs share: done, failed, a command line that cannot be
// understood, and a report file that could not be written (the DOS programs' disk write
// error, which the report programs end with).
#pragma once

inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsageError = 2;
inline constexpr int kExitFileWriteError = 101;
