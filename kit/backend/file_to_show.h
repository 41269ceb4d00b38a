// The file the memo viewer shows, opened for reading by each system's own call.
#pragma once

#include <string>

// Opens path for reading as a descriptor, in binary (every byte as it is in the file), not
// inherited by programs the program starts, and without waiting for a writer where the file is
// a FIFO. -1 with errno set when it cannot be opened.
int OpenFileToShow(const std::string& path);
