#include "engine/file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "base/file_descriptor.h"

EngineResult OpenRegularFile(const std::string& path, UniqueFd& fd, struct stat& st) {
  fd.reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid())
    return errno == ENOENT || errno == ENOTDIR ? kEngineTableNotFound : kEngineCannotRead;
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
    fd.reset();
    return kEngineCannotRead;
  }
  return kEngineOk;
}

bool SameFileVersion(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
         a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

EngineResult ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes,
                           struct stat& st) {
  bytes.clear();
  UniqueFd fd;
  const EngineResult opened = OpenRegularFile(path, fd, st);
  if (opened != kEngineOk) return opened;
  const auto size = static_cast<std::size_t>(st.st_size);
  try {
    bytes.resize(size);
  } catch (const std::bad_alloc&) {
    return kEngineOutOfMemory;
  }
  // A file that shrank while it was read gives what is there.
  std::size_t got = 0;
  if (!ReadAll(fd.get(), bytes.data(), size, got)) {
    bytes.clear();
    return kEngineCannotRead;
  }
  bytes.resize(got);
  return kEngineOk;
}

EngineResult WriteFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes,
                                 bool replace, struct stat* written) {
  FileWriter writer;
  if (!writer.Begin(path, TargetLinks::kReplace)) return kEngineCannotWrite;
  if (!WriteAll(writer.fd(), bytes.data(), bytes.size())) return kEngineCannotWrite;
  return MoveFileIntoPlace(writer, replace, written);
}

EngineResult MoveFileIntoPlace(FileWriter& writer, bool replace, struct stat* written) {
  using Placing = FileWriter::Placing;
  if (writer.Commit(replace ? Placing::kReplace : Placing::kNew, FileWriter::Durability::kFlushed,
                    nullptr, written))
    return kEngineOk;
  return errno == EEXIST && !replace ? kEngineTableExists : kEngineCannotWrite;
}
