#include "output/folder_files.h"

#include <cassert>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/ascii.h"
#include "base/file_descriptor.h"
#include "base/file_open.h"
#include "base/file_status.h"
#include "base/file_writer.h"
#include "output/printer_output.h"

namespace {

// What identifies the files by content. Paradox tables and their index files share one header:
// a record size, a header size, the file type (0 to 8), the block size in KiB and the format
// version at these offsets.
constexpr std::size_t kHeadBytes = 0x58;
constexpr std::size_t kParadoxFileTypeAt = 0x04;
constexpr std::size_t kParadoxBlockSizeAt = 0x05;
constexpr std::size_t kParadoxVersionAt = 0x39;
constexpr std::uint8_t kParadoxLastFileType = 8;
// A memo file is made of 4096-byte blocks: block 0, its header, starts with 0; every other
// block with its kind (2 one value, 3 several small ones, 4 free).
constexpr std::uint64_t kMemoBlockBytes = 4096;

bool IsHexDigit(char c) {
  return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

unsigned Le16(const unsigned char* p) {
  return p[0] | (static_cast<unsigned>(p[1]) << 8);
}

bool IsParadoxHeader(const unsigned char* h, std::size_t n) {
  if (n < kHeadBytes) return false;
  const unsigned blockKiB = h[kParadoxBlockSizeAt];
  return Le16(h) > 0 && Le16(h + 2) >= kHeadBytes &&
         h[kParadoxFileTypeAt] <= kParadoxLastFileType && blockKiB >= 1 && blockKiB <= 32 &&
         h[kParadoxVersionAt] >= 3 && h[kParadoxVersionAt] <= 12;
}

bool IsMemoFile(const unsigned char* h, std::size_t n, std::uint64_t fileSize, int block1) {
  if (n < 1 || h[0] != 0 || fileSize < kMemoBlockBytes || fileSize % kMemoBlockBytes != 0)
    return false;
  return fileSize == kMemoBlockBytes || (block1 >= 2 && block1 <= 4);
}

bool IsPrinterLibrary(const unsigned char* h, std::size_t n) {
  const std::size_t length = std::strlen(kPrinterLibrarySignature);
  return n > length && h[0] == length && std::memcmp(h + 1, kPrinterLibrarySignature, length) == 0;
}

// Whether the plain file open for reading at fd holds a table, an index, a memo file or a
// printer library by its signature.
bool HoldsFolderFileContent(int fd, std::uint64_t fileSize) {
  unsigned char head[kHeadBytes];
  std::size_t got = 0;
  if (!PreadAll(fd, head, sizeof head, 0, got) || got == 0) return false;
  unsigned char block1 = 0;
  std::size_t one = 0;
  const int byteAtBlock1 = PreadAll(fd, &block1, 1, kMemoBlockBytes, one) && one == 1 ? block1 : -1;
  return IsParadoxHeader(head, got) || IsMemoFile(head, got, fileSize, byteAtBlock1) ||
         IsPrinterLibrary(head, got);
}

// The same for a file open at fd in any mode: read through a descriptor of its own. A file that
// cannot be read at all cannot be told by its content.
bool OpenFileHoldsFolderFileContent(int fd, const FileStatus& st) {
  const UniqueFd reader(ReadingDescriptor(fd, st));
  return reader.valid() && HoldsFolderFileContent(reader.get(), st.size);
}

bool IsCurrentDirectory(int dirFd) {
  FileStatus there, here;
  return StatusOfOpenFile(dirFd, there) && StatusOfPath(".", here) && SameFile(there, here);
}

// Whether the folder open at dirFd (kCurrentFolder: the current directory) holds an entry of a
// folder file's name for which matches says yes. A folder that cannot be listed holds none.
template <typename Matches>
bool FolderHoldsFileNamed(int dirFd, Matches&& matches) {
  bool found = false;
  ListFolder(dirFd, [&](std::string_view entry) {
    found = IsFolderFileName(entry) && matches(entry);
    return !found;
  });
  return found;
}

// Whether a file named name in the folder open at dirFd would take the place of one of the
// folder's files, or be taken for one, by its name.
bool NameTakesPlace(int dirFd, std::string_view name) {
  if (!IsFolderFileName(name)) return false;
  return IsCurrentDirectory(dirFd) || FolderHoldsFileNamed(dirFd, [&](std::string_view entry) {
           return EqualIgnoringAsciiCase(entry, name);
         });
}

// Whether the file with status st is one of the folder files of the folder open at dirFd
// under some name.
bool IsFolderFileIn(int dirFd, const FileStatus& st) {
  return FolderHoldsFileNamed(dirFd, [&](std::string_view entry) {
    FileStatus other;
    return StatusOfName(dirFd, entry, other) && SameFile(other, st);
  });
}

}  // namespace

bool IsFolderFileName(std::string_view name) {
  if (EqualIgnoringAsciiCase(name, "PRINTER.LIB") || EqualIgnoringAsciiCase(name, "QJ.OUT"))
    return true;
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  const std::string_view ext = name.substr(dot + 1);
  if (EqualIgnoringAsciiCase(ext, "DB") || EqualIgnoringAsciiCase(ext, "MB") ||
      EqualIgnoringAsciiCase(ext, "PX"))
    return true;
  if (ext.size() != 3) return false;
  const char first = UpperAscii(ext[0]);
  if (first != 'X' && first != 'Y') return false;
  const char second = UpperAscii(ext[1]);
  return (IsHexDigit(ext[1]) || second == 'G') && IsHexDigit(ext[2]);
}

bool WouldTakeFolderFilePlace(const std::string& path) {
  FileTarget target;
  bool takesPlace = false;
  ResolveOutputTarget(path, TargetLinks::kFollow, target, takesPlace);
  return takesPlace;
}

bool ResolveOutputTarget(const std::string& path, TargetLinks links, FileTarget& target,
                         bool& takesPlace) {
  assert(links == TargetLinks::kReplace || links == TargetLinks::kFollow);
  takesPlace = false;
  if (path.empty()) {
    errno = ENOENT;
    return false;
  }
  // The name as given: a link of a table's name would be taken for the table.
  FileTarget given, reached;
  const bool hasGiven = ResolveFileTarget(path, TargetLinks::kReplace, given);
  const int givenError = errno;
  const bool hasReached = ResolveFileTarget(path, TargetLinks::kFollow, reached);
  const int reachedError = errno;
  takesPlace = (hasGiven && NameTakesPlace(given.folder.get(), given.name)) ||
               (hasReached && WouldTakeFolderFilePlaceAt(reached));
  const bool replace = links == TargetLinks::kReplace;
  if (!(replace ? hasGiven : hasReached)) {
    errno = replace ? givenError : reachedError;
    return false;
  }
  target = std::move(replace ? given : reached);
  return true;
}

bool WouldTakeFolderFilePlaceAt(const FileTarget& target) {
  const int dirFd = target.folder.get();
  if (NameTakesPlace(dirFd, target.name)) return true;
  FileStatus st;
  if (!StatusAt(target, st) || !st.Regular()) return false;
  const UniqueFd fd(OpenToLookAt(dirFd, target.name));
  FileStatus opened;
  if (fd.valid() && StatusOfOpenFile(fd.get(), opened) && opened.Regular())
    return IsOpenFolderFileAt(fd.get(), opened, target);
  return IsFolderFileIn(kCurrentFolder, st) || IsFolderFileIn(dirFd, st);
}

bool IsOpenFolderFileAt(int fd, const FileStatus& st, const FileTarget& target) {
  if (!st.Regular()) return false;
  return IsFolderFileIn(kCurrentFolder, st) || IsFolderFileIn(target.folder.get(), st) ||
         OpenFileHoldsFolderFileContent(fd, st);
}

std::string FolderFileOutputRefusal(const std::string& path) {
  return FolderFileOutputRefusal(path, "PDF");
}

std::string FolderFileOutputRefusal(const std::string& path, std::string_view what) {
  if (!WouldTakeFolderFilePlace(path)) return std::string();
  return FolderFileRefusalText(path, what);
}

std::string FolderFileRefusalText(const std::string& path, std::string_view what) {
  return "cannot write " + path + ": it is one of the school's files; no " + std::string(what) +
         " was written";
}
