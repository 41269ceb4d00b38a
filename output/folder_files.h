// The files of the school's folder (the current directory) that only their own programs may
// write: the tables with their memo and index files, the printer library and the report file.
// A printer setting or a PDF output file that names one of them must not overwrite it.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

// Whether the name is one of those files by its form: NAME.DB, NAME.MB, NAME.PX, a secondary
// index NAME.Xnn, NAME.Ynn, NAME.XGn or NAME.YGn (n hexadecimal digits), "PRINTER.LIB" or
// "QJ.OUT", in any letter case.
bool IsFolderFileName(std::string_view name);

// Whether the file with this status is one of those files of the current directory, under
// whatever path or link it was reached.
bool IsFolderFile(const struct stat& st);

// Whether a file written at path would be, or be taken for, one of those files: one of them
// under whatever name or link, or a new file to be made in the current directory under a name
// of their form (in any letter case, the programs would take it for a table). An existing file
// elsewhere is not, whatever its name.
bool IsFolderFilePlace(const std::string& path);

// Why a PDF may not be written at path, "cannot write <path>: ...", when a file written there
// would take the place of one of those files: an existing file whose name (or the name it
// resolves to) is of their form, one of them under whatever name or link, or a file to be made
// in the current directory under such a name (in any letter case, the programs would take it
// for the table). Any other path gives an empty text.
std::string FolderFileOutputRefusal(const std::string& path);
// The same for another kind of output: "...; no <what> was written".
std::string FolderFileOutputRefusal(const std::string& path, std::string_view what);
