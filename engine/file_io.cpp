/*
 * Opens, reads and atomically writes whole files, turning errno and plain failures into
 * EngineResult codes. ReadWholeFile opens through OpenRegularFile and sizes its buffer from the
 * status of the open file. WriteFileAtomically fills a FileWriter's new file, then leaves the
 * placing to MoveFileIntoPlace.
 */
#include "engine/file_io.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "base/file_descriptor.h"
#include "base/file_status.h"

EngineResult OpenRegularFile(const std::string& path, UniqueFd& fd, FileStatus& st) {
  fd.reset(OpenForReading(path));
  // errno has to be read before another call can change it; ENOTDIR means that a parent in the
  // path is no directory, so the file cannot exist either.
  if (!fd.valid())
    return errno == ENOENT || errno == ENOTDIR ? kEngineTableNotFound : kEngineCannotRead;
  if (!StatusOfOpenFile(fd.get(), st) || !st.Regular()) {
    fd.reset();
    return kEngineCannotRead;
  }
  return kEngineOk;
}

EngineResult ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes,
                           FileStatus& st) {
  bytes.clear();
  UniqueFd fd;
  const EngineResult opened = OpenRegularFile(path, fd, st);
  if (opened != kEngineOk) return opened;
  const auto size = static_cast<std::size_t>(st.size);
  try {
    bytes.resize(size);
  } catch (const std::bad_alloc&) {
    return kEngineOutOfMemory;
  }
  // A file that shrank while it was read gives what is there.
  std::size_t got = 0;
  // The buffer has the size taken at opening, so bytes appended since then are left out.
  if (!ReadAll(fd.get(), bytes.data(), size, got)) {
    bytes.clear();
    return kEngineCannotRead;
  }
  bytes.resize(got);
  return kEngineOk;
}

EngineResult WriteFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes,
                                 bool replace, FileStatus* written) {
  FileWriter writer;
  if (!writer.Begin(path, TargetLinks::kReplace)) return kEngineCannotWrite;
  // Returning here skips the commit, so path keeps its old content.
  if (!WriteAll(writer.fd(), bytes.data(), bytes.size())) return kEngineCannotWrite;
  return MoveFileIntoPlace(writer, replace, written);
}

EngineResult MoveFileIntoPlace(FileWriter& writer, bool replace, FileStatus* written) {
  using Placing = FileWriter::Placing;
  if (writer.Commit(replace ? Placing::kReplace : Placing::kNew, FileWriter::Durability::kFlushed,
                    nullptr, written))
    return kEngineOk;
  return errno == EEXIST && !replace ? kEngineTableExists : kEngineCannotWrite;
}
