#include "tools/sqlite_descriptor_vfs.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>

#include "base/file_descriptor.h"
#include "base/file_status.h"

namespace {

constexpr std::string_view kNamePrefix = "descriptor:";
// As SQLite's own VFSes give for a file on a disk: 4096-byte sectors that a write of a part
// leaves the rest of unchanged. The pager chooses the page size and what it writes from these,
// so the database comes out as the system's VFS would write it.
constexpr int kSectorSize = 4096;

sqlite3_vfs* systemVfs = nullptr;  // the default VFS, for what is not the descriptor's

struct DescriptorFile {
  sqlite3_file base;  // first: what SQLite holds
  int fd;
};

int FdOf(sqlite3_file* file) {
  return reinterpret_cast<DescriptorFile*>(file)->fd;
}

bool IsOurs(const char* name) {
  return name != nullptr && std::string_view(name).substr(0, kNamePrefix.size()) == kNamePrefix;
}

int Close(sqlite3_file*) {
  return SQLITE_OK;  // the descriptor is its owner's to close
}

int Read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
  std::size_t got = 0;
  const auto wanted = static_cast<std::size_t>(amount);
  if (!PreadAll(FdOf(file), buffer, wanted, static_cast<std::uint64_t>(offset), got))
    return SQLITE_IOERR_READ;
  if (got < wanted) {
    // Past the end: zeros, as SQLite asks of a VFS.
    std::memset(static_cast<char*>(buffer) + got, 0, wanted - got);
    return SQLITE_IOERR_SHORT_READ;
  }
  return SQLITE_OK;
}

int Write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
  if (PwriteAll(FdOf(file), data, static_cast<std::size_t>(amount),
                static_cast<std::uint64_t>(offset)))
    return SQLITE_OK;
  // No room (or a write that took nothing) is a full disk, as SQLite's own VFSes tell it.
  return errno == ENOSPC || errno == 0 ? SQLITE_FULL : SQLITE_IOERR_WRITE;
}

int FileSize(sqlite3_file* file, sqlite3_int64* size) {
  FileStatus st;
  if (!StatusOfOpenFile(FdOf(file), st)) return SQLITE_IOERR_FSTAT;
  *size = static_cast<sqlite3_int64>(st.size);
  return SQLITE_OK;
}

// A database written new in one transaction only grows: a file made shorter (which a database
// that shrank would ask for) is not this VFS's to make.
int Truncate(sqlite3_file* file, sqlite3_int64 size) {
  sqlite3_int64 now = 0;
  const int rc = FileSize(file, &now);
  if (rc != SQLITE_OK) return rc;
  return size >= now ? SQLITE_OK : SQLITE_IOERR_TRUNCATE;
}

// The owner flushes the file before it takes its place (FileWriter::Commit).
int Sync(sqlite3_file*, int) {
  return SQLITE_OK;
}

// The file is this program's alone until it is in place: no locks.
int Lock(sqlite3_file*, int) {
  return SQLITE_OK;
}
int CheckReservedLock(sqlite3_file*, int* reserved) {
  *reserved = 0;
  return SQLITE_OK;
}
int FileControl(sqlite3_file*, int, void*) {
  return SQLITE_NOTFOUND;
}
int SectorSize(sqlite3_file*) {
  return kSectorSize;
}
int DeviceCharacteristics(sqlite3_file*) {
  return SQLITE_IOCAP_POWERSAFE_OVERWRITE;
}

// Version 1: no shared memory (no WAL), no memory mapping.
const sqlite3_io_methods kMethods = {
    .iVersion = 1,
    .xClose = Close,
    .xRead = Read,
    .xWrite = Write,
    .xTruncate = Truncate,
    .xSync = Sync,
    .xFileSize = FileSize,
    .xLock = Lock,
    .xUnlock = Lock,
    .xCheckReservedLock = CheckReservedLock,
    .xFileControl = FileControl,
    .xSectorSize = SectorSize,
    .xDeviceCharacteristics = DeviceCharacteristics,
    .xShmMap = nullptr,
    .xShmLock = nullptr,
    .xShmBarrier = nullptr,
    .xShmUnmap = nullptr,
    .xFetch = nullptr,
    .xUnfetch = nullptr,
};

int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
  if (!IsOurs(name)) return systemVfs->xOpen(systemVfs, name, file, flags, outFlags);
  file->pMethods = nullptr;
  const std::string_view number = std::string_view(name).substr(kNamePrefix.size());
  int fd = -1;
  const auto parsed = std::from_chars(number.data(), number.data() + number.size(), fd);
  // Only the main database is the descriptor; a journal of it is never made.
  if ((flags & SQLITE_OPEN_MAIN_DB) == 0 || parsed.ec != std::errc() ||
      parsed.ptr != number.data() + number.size() || fd < 0)
    return SQLITE_CANTOPEN;
  auto* ours = reinterpret_cast<DescriptorFile*>(file);
  ours->fd = fd;
  ours->base.pMethods = &kMethods;
  if (outFlags != nullptr) *outFlags = flags;
  return SQLITE_OK;
}

// The descriptor's database has no other files beside it: none to remove or find there.
int Delete(sqlite3_vfs*, const char* name, int syncDirectory) {
  return IsOurs(name) ? SQLITE_OK : systemVfs->xDelete(systemVfs, name, syncDirectory);
}
int Access(sqlite3_vfs*, const char* name, int flags, int* result) {
  if (!IsOurs(name)) return systemVfs->xAccess(systemVfs, name, flags, result);
  *result = 0;
  return SQLITE_OK;
}
int FullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
  if (!IsOurs(name)) return systemVfs->xFullPathname(systemVfs, name, size, out);
  const std::size_t n = std::strlen(name);
  if (n >= static_cast<std::size_t>(size)) return SQLITE_CANTOPEN;
  std::memcpy(out, name, n + 1);
  return SQLITE_OK;
}

sqlite3_vfs* MakeVfs() {
  systemVfs = sqlite3_vfs_find(nullptr);
  static sqlite3_vfs vfs = *systemVfs;  // the rest (time, randomness, sleep) is the system's
  vfs.szOsFile = std::max(systemVfs->szOsFile, static_cast<int>(sizeof(DescriptorFile)));
  vfs.pNext = nullptr;
  vfs.zName = "school-tables-descriptor";
  vfs.xOpen = Open;
  vfs.xDelete = Delete;
  vfs.xAccess = Access;
  vfs.xFullPathname = FullPathname;
  sqlite3_vfs_register(&vfs, 0);
  return &vfs;
}

}  // namespace

std::string DescriptorDatabaseName(int fd) {
  return std::string(kNamePrefix) + std::to_string(fd);
}

const char* DescriptorVfsName() {
  static const sqlite3_vfs* const vfs = MakeVfs();
  return vfs->zName;
}
