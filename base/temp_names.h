// The form of the names of the files written beside a file (temp_files.h), shared by the
// systems' sides of base/.
#pragma once

#include <string>
#include <string_view>

// ".<name>.<pid>.<n>.tmp" for the process id pid and the counter n.
std::string WriterFileName(std::string_view name, unsigned long pid, unsigned n);
// Whether entry is a name of that form for name (any process id, any counter).
bool IsWriterFileOf(std::string_view entry, std::string_view name);
