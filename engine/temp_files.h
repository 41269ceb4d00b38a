// The files written beside a file for its next content, and the removal of those left behind.
//
// A new content is written to ".<name>.<pid>.<n>.tmp" in the same directory (the process id
// of the writer, a counter) and then renamed over the file. A process killed on the way
// leaves its file behind; the next write in the directory removes every such file whose
// process no longer runs.
#pragma once

#include <string>

// A name of the form above for path that no earlier call of this process gave.
std::string NameBeside(const std::string& path);

// Creates a new, empty file beside path (a name of the form above, never an existing file),
// open for writing. Gives the descriptor and its name in temp, or -1 with errno set.
int CreateFileBeside(const std::string& path, std::string& temp);

// Removes from dir the files of the form above whose process no longer runs.
void RemoveStaleFilesBeside(const std::string& dir);
