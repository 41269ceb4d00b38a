// Opening a file for reading, whole-file reads and atomic whole-file writes.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/file_descriptor.h"
#include "engine/engine.h"

// Opens the regular file at path for reading into fd; st receives its status, taken on the
// open file. kEngineTableNotFound when there is no such file, kEngineCannotRead when it
// cannot be opened or is not a regular file (fd then holds nothing).
EngineResult OpenRegularFile(const std::string& path, UniqueFd& fd, struct stat& st);

// Whether two statuses show the same file unchanged: the same device and inode, size, and
// modification and change times to the nanosecond.
bool SameFileVersion(const struct stat& a, const struct stat& b);

// Reads the regular file at path in one go into bytes; st receives its status, taken on the
// open file. kEngineTableNotFound when there is no such file, kEngineCannotRead when it
// cannot be opened or read or is not a regular file.
EngineResult ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes,
                           struct stat& st);

// A file's new content, written beside it under a unique name beginning with a dot (see
// temp_files.h) and moved into place only when whole. Until Commit path is untouched; a file
// that is never committed is removed when its writer goes.
class FileBeside {
 public:
  FileBeside() = default;
  FileBeside(const FileBeside&) = delete;
  FileBeside& operator=(const FileBeside&) = delete;
  ~FileBeside();

  // Creates the new file beside path, empty and open for writing; with replace, with the
  // permissions of the file path names (when it is one). kEngineCannotWrite when it cannot.
  EngineResult Create(const std::string& path, bool replace);
  int fd() const { return fd_.get(); }
  // Flushes the new file to disk and puts it at path: renamed over it (replace) or linked to
  // it only if path does not exist yet (kEngineTableExists otherwise). On any failure the new
  // file is removed and path is untouched. written (when given) receives the status of the
  // new file once in place, taken on the file itself.
  EngineResult Commit(struct stat* written = nullptr);

 private:
  void Remove();

  std::string path_, temp_, dir_;
  bool replace_ = false;
  UniqueFd fd_;
};

// Writes bytes as the new content of path: a new file in the same directory (a unique name
// beginning with a dot, see temp_files.h), flushed to disk, then renamed over path (replace) or
// linked to path only if path does not exist yet (!replace: kEngineTableExists otherwise). A
// replaced file's permissions carry over. On any failure the new file is removed, path is untouched
// and the result is kEngineCannotWrite. written (when given) receives the status of the new file
// once it is in place, taken on the file itself, so it names what was written even if path is
// replaced again at once.
EngineResult WriteFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes,
                                 bool replace, struct stat* written = nullptr);
