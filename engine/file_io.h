// Opening a file for reading, whole-file reads and atomic whole-file writes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/file_descriptor.h"
#include "base/file_status.h"
#include "base/file_writer.h"
#include "engine/engine.h"

// Opens the regular file at path for reading into fd; st receives its status, taken on the
// open file. kEngineTableNotFound when there is no such file, kEngineCannotRead when it
// cannot be opened or is not a regular file (fd then holds nothing).
EngineResult OpenRegularFile(const std::string& path, UniqueFd& fd, FileStatus& st);

// Reads the regular file at path in one go into bytes; st receives its status, taken on the
// open file. kEngineTableNotFound when there is no such file, kEngineCannotRead when it
// cannot be opened or read or is not a regular file.
EngineResult ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes,
                           FileStatus& st);

// Writes bytes as the new content of path, through a FileWriter (base/file_writer.h): a new file
// in the same directory (a unique name beginning with a dot, see base/temp_files.h), flushed to
// disk, then renamed over path (replace) or put at path only if path does not exist yet
// (!replace: kEngineTableExists otherwise). A link at path is replaced as a name, never
// followed. A replaced file's permissions carry over. On any failure the new file is removed,
// path is untouched and the result is kEngineCannotWrite. written (when given) receives the
// status of the new file once it is in place, taken on the file itself, so it names what was
// written even if path is replaced again at once.
EngineResult WriteFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes,
                                 bool replace, FileStatus* written = nullptr);
// The last step of such a write, for a file another writer filled: writer's new file is
// flushed and put in place as above.
EngineResult MoveFileIntoPlace(FileWriter& writer, bool replace, FileStatus* written = nullptr);
