// The files of a school's folder that only their own programs may write: the tables with
// their memo and index files, the printer library and the report file. A printer setting or a
// PDF output file that names one of them, or a file that would be taken for one, must not
// overwrite it, and must not be made either.
#pragma once

#include <string>
#include <string_view>

#include "base/file_status.h"
#include "base/file_writer.h"

// Whether the name is one of those files by its form: NAME.DB, NAME.MB, NAME.PX, a secondary
// index NAME.Xnn, NAME.Ynn, NAME.XGn or NAME.YGn (n hexadecimal digits), "PRINTER.LIB" or
// "QJ.OUT", in any letter case.
bool IsFolderFileName(std::string_view name);

// Whether a file written at path would take the place of one of those files or be taken for
// one, asked before anything at path is opened, created or emptied. It would when path, as
// given or after following its symbolic links (dangling ones too), names a file of their form
// whose folder holds a file of that name in any letter case (other/student.db beside
// other/STUDENT.DB), or whose folder is the current directory (where the programs would take
// a new STUDENT.DB for the table Student.db); when it is an existing plain file that is one of
// them under another name (a hard link), in the current directory or in its own folder; or
// when it is an existing plain file whose content is one of theirs (a copy of a table, say),
// wherever it lies. A device, a FIFO or a directory is none of them.
bool WouldTakeFolderFilePlace(const std::string& path);

// Resolves path once for a writer (ResolveFileTarget with links, kReplace or kFollow) into
// target, and tells in takesPlace whether writing there would take the place of one of those
// files, as WouldTakeFolderFilePlace has it: the name as given and the place its links reach,
// each looked at once. False, errno set, when path cannot be resolved (takesPlace is told all
// the same).
bool ResolveOutputTarget(const std::string& path, TargetLinks links, FileTarget& target,
                         bool& takesPlace);

// The same for a place resolved once (base/file_writer.h: the folder opened, the links
// followed), asked of that folder's descriptor and the final name: what a writer checks before
// it makes a file there, and again before it moves one into place.
bool WouldTakeFolderFilePlaceAt(const FileTarget& target);

// The same for a plain file open at fd (its status st) at target, before it is emptied: one of
// those files under another name, or a file whose content is theirs.
bool IsOpenFolderFileAt(int fd, const FileStatus& st, const FileTarget& target);

// Why a PDF may not be written at path, "cannot write <path>: ...", when
// WouldTakeFolderFilePlace(path). Any other path gives an empty text.
std::string FolderFileOutputRefusal(const std::string& path);
// The same for another kind of output ("PNG"): "...; no PNG was written".
std::string FolderFileOutputRefusal(const std::string& path, std::string_view what);
// That refusal's text, for a path already found to be one.
std::string FolderFileRefusalText(const std::string& path, std::string_view what);
