#include "engine/file_io.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "base/file_descriptor.h"
#include "base/path_parts.h"
#include "base/temp_files.h"
#include "base/test_hold.h"

namespace {

void SyncDirectory(const std::string& dir) {
  const UniqueFd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) return;
  ::fsync(fd.get());  // best effort: the rename is already done
}

// Puts the finished new file at path without replacing anything there.
EngineResult LinkNoReplace(const std::string& temp, const std::string& path) {
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0)
    return kEngineOk;
  if (errno == EEXIST) return kEngineTableExists;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return kEngineCannotWrite;
#endif
  if (::link(temp.c_str(), path.c_str()) == 0) {
    ::unlink(temp.c_str());
    return kEngineOk;
  }
  if (errno == EEXIST) return kEngineTableExists;
  if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP) return kEngineCannotWrite;
  // A file system without hard links: check, then rename.
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0) return kEngineTableExists;
  return ::rename(temp.c_str(), path.c_str()) == 0 ? kEngineOk : kEngineCannotWrite;
}

}  // namespace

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
  const std::string dir = FolderOfPath(path);
  if (LastPathPart(path).empty()) return kEngineCannotWrite;

  std::string temp;
  UniqueFd fd = CreateFileBeside(path, temp);
  if (!fd.valid()) return kEngineCannotWrite;
  if (!WriteAll(fd.get(), bytes.data(), bytes.size())) {
    ::unlink(temp.c_str());
    return kEngineCannotWrite;
  }
  return MoveFileIntoPlace(std::move(fd), temp, path, replace, written);
}

EngineResult MoveFileIntoPlace(UniqueFd fd, const std::string& temp, const std::string& path,
                               bool replace, struct stat* written) {
  const std::string dir = FolderOfPath(path);
  const std::string_view base = LastPathPart(path);
  struct stat old;
  if (replace && ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode))
    ::fchmod(fd.get(), old.st_mode & 07777);  // keep the replaced file's permissions
  if (base.empty() || ::fsync(fd.get()) != 0) {
    ::unlink(temp.c_str());
    return kEngineCannotWrite;
  }

  HoldForTest("before-move");
  EngineResult result = kEngineOk;
  if (replace) {
    if (::rename(temp.c_str(), path.c_str()) != 0) result = kEngineCannotWrite;
  } else {
    result = LinkNoReplace(temp, path);
  }
  if (result != kEngineOk) {
    ::unlink(temp.c_str());
    return result;
  }
  if (written != nullptr && ::fstat(fd.get(), written) != 0)
    std::memset(written, 0, sizeof *written);
  fd.Close();  // the data is on disk already (fsync above)
  SyncDirectory(dir);
  return kEngineOk;
}
