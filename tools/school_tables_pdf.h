// school_tables pdf: a report (a file such as QJ.OUT, or standard input) made into a PDF laid
// out as a printer lays out its sheets, written to --output or to standard output. Usable as
// a printer port's command (LPT3='|school_tables pdf --output roster.pdf').
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// words are the arguments after "pdf"; in is read when no file is named. Exit code 0 when the
// PDF is written, 1 when it is not (the reason on err), 2 for arguments it cannot understand.
int PdfCommand(const std::vector<std::string>& words, std::FILE* in, std::FILE* out,
               std::FILE* err);
