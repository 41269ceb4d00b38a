#include "output/printer_library.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstring>
#include <new>
#include <utility>

#include "base/ascii.h"
#include "base/file_descriptor.h"
#include "base/file_open.h"
#include "base/file_status.h"
#include "base/path_parts.h"
#include "output/dos_error.h"

namespace {

// A file read through a buffer of a fixed size.
class FileSource : public ByteSource {
 public:
  FileSource(UniqueFd fd, std::uint64_t size, std::size_t bufferSize)
      : fd_(std::move(fd)), size_(size), buffer_(bufferSize) {}

  std::uint64_t Size() const override { return size_; }

  bool ReadAt(std::uint64_t offset, void* out, std::size_t n, int& dosError) override {
    auto* dst = static_cast<std::uint8_t*>(out);
    while (n > 0) {
      if (offset < bufStart_ || offset >= bufStart_ + bufLength_) {
        if (!Fill(offset, dosError)) return false;
      }
      const std::size_t at = static_cast<std::size_t>(offset - bufStart_);
      assert(at < bufLength_ && bufLength_ <= buffer_.size());  // the copy stays in the buffer
      const std::size_t take = std::min(n, bufLength_ - at);
      std::memcpy(dst, buffer_.data() + at, take);
      dst += take;
      offset += take;
      n -= take;
    }
    return true;
  }

 private:
  bool Fill(std::uint64_t offset, int& dosError) {
    bufStart_ = offset;
    bufLength_ = 0;
    if (!PreadAll(fd_.get(), buffer_.data(), buffer_.size(), offset, bufLength_)) {
      dosError = DosErrorCode(errno);
      bufLength_ = 0;
      return false;
    }
    return bufLength_ > 0;  // 0: the file ended (it shrank while open)
  }

  UniqueFd fd_;
  std::uint64_t size_;
  std::vector<std::uint8_t> buffer_;
  std::uint64_t bufStart_ = 0;
  std::size_t bufLength_ = 0;
};

class MemorySource : public ByteSource {
 public:
  MemorySource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint64_t Size() const override { return size_; }
  bool ReadAt(std::uint64_t offset, void* out, std::size_t n, int&) override {
    if (offset > size_ || n > size_ - offset) return false;
    if (n) std::memcpy(out, data_ + offset, n);
    return true;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

std::uint16_t U16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t U32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// A text field of size n: the length byte and n positions; a length beyond n is cut to n.
std::string TextField(const std::uint8_t* p, std::size_t n) {
  const std::size_t len = std::min<std::size_t>(p[0], n);
  return std::string(reinterpret_cast<const char*>(p + 1), len);
}

Real48 RealAt(const std::uint8_t* p) {
  Real48 r;
  std::memcpy(r.bytes, p, 6);
  return r;
}

// Finds "PRINTER.LIB" as "printer.lib" or any other letter case when the exact name is
// missing, as the table files are found.
std::string FindCaseInsensitive(const std::string& fileName) {
  if (fileName.find_first_of(kPathSeparators) != std::string::npos) return fileName;
  std::string found = fileName;
  ListFolder(kCurrentFolder, [&](std::string_view entry) {
    if (!EqualIgnoringAsciiCase(entry, fileName)) return true;
    found = std::string(entry);
    return false;
  });
  return found;
}

// The library opened for reading and writing (a read-only one is refused so), following links.
int OpenLibrary(const std::string& path) {
  return OpenForWriting(kCurrentFolder, path, {.alsoReading = true, .followLinks = true});
}

// The name a look-up compares: cut to 12 characters and upper-cased.
std::string LibraryEntryKey(std::string_view name) {
  return UpperAsciiCopy(name.substr(0, kLibNameMax));
}

}  // namespace

// Sequential reading from a position; every failure sets the library status (the first one
// is kept) and, once it is set, nothing more is read.
class PrinterLibrary::Reader {
 public:
  Reader(PrinterLibrary& lib, std::uint64_t position) : lib_(lib), pos_(position) {}

  bool Bytes(void* out, std::size_t n) {
    if (lib_.status_ != kLibOk) {
      std::memset(out, 0, n);
      return false;
    }
    const std::uint64_t size = lib_.source_->Size();
    if (pos_ > size || n > size - pos_) {
      std::memset(out, 0, n);
      return Fail(kLibTruncated);
    }
    int dosError = 0;
    if (!lib_.source_->ReadAt(pos_, out, n, dosError)) {
      std::memset(out, 0, n);
      return Fail(dosError ? static_cast<std::uint16_t>(kLibDosErrorBase + dosError)
                           : kLibTruncated);
    }
    pos_ += n;
    return true;
  }
  bool Word(std::uint16_t& v) {
    std::uint8_t b[2];
    const bool ok = Bytes(b, 2);
    v = U16(b);
    return ok;
  }
  bool Byte(std::uint8_t& v) { return Bytes(&v, 1); }
  // A short text: a length byte and that many characters. maxLength bounds what the target
  // holds; a longer text makes the object's loader fail.
  bool ShortText(std::string& s, std::size_t maxLength = 255) {
    std::uint8_t len = 0;
    if (!Byte(len)) return false;
    if (len > maxLength) return Fail(kLibLoadFailed);
    s.assign(len, '\0');
    return len == 0 || Bytes(s.data(), len);
  }
  // A procedure reference; a code the library does not know is no procedure.
  bool Procedure(std::uint16_t& code) {
    std::uint16_t c = 0, tail = 0;
    if (!Word(c) || !Word(tail)) return false;
    code = lib_.procedures_.count(c) ? c : 0;
    return true;
  }
  // A stored object's type code and version. False for the empty mark (empty = true) or a
  // failure; an unregistered type (or a version other than 0) sets 11101.
  bool ObjectHeader(std::uint16_t& type, bool& empty) {
    empty = false;
    std::uint16_t version = 0;
    if (!Word(type) || !Word(version)) return false;
    if (type == 0 && version == kEmptyMarkVersion) {
      empty = true;
      return false;
    }
    if (!lib_.types_.count(type) || version != 0) return Fail(kLibUnregisteredType);
    return true;
  }
  bool Fail(std::uint16_t status) {
    if (lib_.status_ == kLibOk) lib_.status_ = status;
    return false;
  }

  bool Device(StoredDevice& d) {
    std::uint16_t type = 0;
    bool empty = false;
    if (!ObjectHeader(type, empty)) return empty ? Fail(kLibLoadFailed) : false;
    if (!IsDeviceType(type)) return Fail(kLibLoadFailed);
    return DeviceData(type, d);
  }

  static bool IsDeviceType(std::uint16_t type) {
    return type >= kObjDevice && type <= kObjDeviceVariant;
  }

  // The data of an output device of the given type, after its type code and version.
  bool DeviceData(std::uint16_t type, StoredDevice& d) {
    d = StoredDevice{};
    d.type = type;
    if (type == kObjProcDevice || type == kObjParallelDevice) {
      for (auto& p : d.procedures) {
        if (!Procedure(p)) return false;
      }
    }
    std::uint8_t b[kDeviceBlockSize];
    if (!Bytes(b, sizeof b)) return false;
    d.block.deviceNumber = b[0];
    d.block.handle = U16(b + 1);
    d.block.error = U16(b + 3);
    d.block.lastResult = U16(b + 5);
    d.block.count = U16(b + 7);
    d.block.lastOperation = b[9];
    std::memcpy(d.block.translation, b + 10, 256);
    if (!ShortText(d.name, kDeviceNameMax)) return false;
    if (type == kObjParallelDevice) {
      if (!Byte(d.readinessMode) || !Byte(d.readinessMask)) return false;
    }
    return true;
  }

  // The list of a printer definition: stored objects up to the empty mark, normally type 64
  // items, which are kept; an output device stored there is read past. Each object takes
  // bytes of the file, so the list is bounded by the file's size.
  bool List(std::vector<StoredListItem>& items) {
    for (;;) {
      std::uint16_t type = 0;
      bool empty = false;
      if (!ObjectHeader(type, empty)) return empty;
      if (IsDeviceType(type)) {
        StoredDevice skipped;
        if (!DeviceData(type, skipped)) return false;
        continue;
      }
      if (type != kObjListItem) return Fail(kLibLoadFailed);
      StoredListItem item;
      for (auto& t : item.texts) {
        if (!ShortText(t)) return false;
      }
      if (!Bytes(item.tail, sizeof item.tail)) return false;
      try {
        items.push_back(std::move(item));
      } catch (const std::bad_alloc&) {
        return Fail(kLibNoMemory);
      }
    }
  }

  bool PrinterDefinition(PrinterDefinitionData& pd) {
    for (auto& t : pd.templates) t.reset();
    for (auto& p : pd.procedures) p = 0;
    pd.items.clear();

    std::uint8_t f[kPdFixedSize];
    if (!Bytes(f, sizeof f)) return false;
    pd.flags = U16(f + kPdOffFlags);
    pd.status = U16(f + kPdOffStatus);
    std::memcpy(pd.reserved4, f + 4, 4);
    pd.column = RealAt(f + kPdOffColumn);
    pd.line = RealAt(f + kPdOffLine);
    pd.columnWidth = RealAt(f + kPdOffColumnWidth);
    pd.lineHeight = RealAt(f + kPdOffLineHeight);
    std::memcpy(pd.reserved32, f + 32, 18);
    pd.pageLength = RealAt(f + kPdOffPageLength);
    std::memcpy(pd.reserved56, f + 56, 6);
    pd.passCount = f[kPdOffPassCount];
    std::memcpy(pd.reserved63, f + 63, 5);

    for (auto& t : pd.templates) {
      std::string s;
      if (!ShortText(s)) return false;
      if (!s.empty()) t = std::move(s);
    }
    if (!Device(pd.device)) return false;
    pd.flags |= kPdOwnsDevice;
    if (!List(pd.items)) return false;
    for (auto& p : pd.procedures) {
      if (!Procedure(p)) return false;
    }
    return true;
  }

  bool Entry(LibraryEntry& e) {
    std::uint16_t type = 0;
    bool empty = false;
    if (!ObjectHeader(type, empty)) return empty ? Fail(kLibLoadFailed) : false;
    if (type != kObjLibraryEntry) return Fail(kLibLoadFailed);
    std::uint8_t b[kLibEntrySize - 4];  // after type and version
    if (!Bytes(b, sizeof b)) return false;
    if (b[0] != kEntryMarker[0] || b[1] != kEntryMarker[1]) return Fail(kLibLoadFailed);
    e.name = TextField(b + 2, kLibNameMax);
    e.position = U32(b + 15);
    e.writerValue23 = U32(b + 19);
    e.flags = U16(b + 23);
    e.writerValue29 = U16(b + 25);
    e.writerValue31 = U16(b + 27);
    // b + 29: the entry's own procedure reference, always none.
    return true;
  }

 private:
  PrinterLibrary& lib_;
  std::uint64_t pos_;
};

PrinterLibrary::PrinterLibrary() = default;
PrinterLibrary::~PrinterLibrary() = default;

std::unique_ptr<PrinterLibrary> PrinterLibrary::Open(const std::string& fileName,
                                                     LibraryOpenMode mode, std::size_t bufferSize,
                                                     std::string_view signature) {
  std::unique_ptr<PrinterLibrary> lib(new PrinterLibrary());
  if (mode == LibraryOpenMode::kCreate) {
    lib->status_ = kLibCreateRefused;
    return lib;
  }
  std::string path = fileName;
  UniqueFd fd(OpenLibrary(path));
  if (!fd.valid() && errno == ENOENT) {
    path = FindCaseInsensitive(fileName);
    if (path != fileName) fd.reset(OpenLibrary(path));
    if (!fd.valid()) errno = ENOENT;
  }
  if (!fd.valid()) {
    lib->status_ = static_cast<std::uint16_t>(kLibDosErrorBase + DosOpenErrorCode(path, errno));
    return lib;
  }
  FileStatus st;
  if (!StatusOfOpenFile(fd.get(), st)) {
    lib->status_ = static_cast<std::uint16_t>(kLibDosErrorBase + DosErrorCode(errno));
    return lib;
  }
  if (IsReadOnlyFile(path.c_str())) {  // opened for writing too
    lib->status_ = static_cast<std::uint16_t>(kLibDosErrorBase + kDosAccessDenied);
    return lib;
  }
  // Only a plain file has bytes to read; anything else reads as an empty file.
  const std::uint64_t size = st.Regular() ? st.size : 0;
  bufferSize = std::clamp<std::size_t>(bufferSize, 64, 65536);
  lib->source_ = std::make_unique<FileSource>(std::move(fd), size, bufferSize);
  lib->ReadHeaderAndDirectory(signature);
  return lib;
}

std::unique_ptr<PrinterLibrary> PrinterLibrary::OpenMemory(const std::uint8_t* data,
                                                           std::size_t size,
                                                           std::string_view signature) {
  std::unique_ptr<PrinterLibrary> lib(new PrinterLibrary());
  lib->source_ = std::make_unique<MemorySource>(data, size);
  lib->ReadHeaderAndDirectory(signature);
  return lib;
}

void PrinterLibrary::ReadHeaderAndDirectory(std::string_view signature) {
  Reader r(*this, 0);
  std::uint8_t h[kLibHeaderSize];
  if (!r.Bytes(h, sizeof h)) return;
  signature_ = TextField(h, kLibSignatureMax);
  const std::uint16_t count = U16(h + 9);
  // h + 11: the entry size, ignored (entries are always 37 bytes).
  if (!signature.empty() && signature_ != signature) {
    r.Fail(kLibBadSignature);
    return;
  }
  // Slots for the entries the file can hold at all; a longer directory ends in 10100 when
  // reading reaches the end of the file.
  const std::uint64_t room = (source_->Size() - kLibHeaderSize) / kLibEntrySize;
  try {
    entries_.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(count, room)));
  } catch (const std::bad_alloc&) {
    r.Fail(kLibNoMemory);
    return;
  }
  for (std::uint16_t i = 0; i < count; ++i) {
    LibraryEntry e;
    if (!r.Entry(e)) return;
    entries_.push_back(std::move(e));
  }
}

void PrinterLibrary::RegisterPrinterTypes() {
  for (std::uint16_t t = kObjDevice; t <= kObjPrinterDefinition; ++t) types_.insert(t);
  for (std::uint16_t p = kProcPortWrite; p <= kProcAcceptAnyStatus; ++p) procedures_.insert(p);
}

void PrinterLibrary::RegisterPositioningProcedure() {
  procedures_.insert(kProcPositioning);
}

bool PrinterLibrary::FindAndLoad(std::string_view name, PrinterDefinitionData& target) {
  if (status_ != kLibOk || !source_) return false;
  const std::string key = LibraryEntryKey(name);
  const auto it = std::find_if(entries_.begin(), entries_.end(),
                               [&key](const LibraryEntry& e) { return e.name == key; });
  Reader r(*this, 0);
  if (it == entries_.end() || it->Deleted()) return r.Fail(kLibEntryMissing);
  Reader at(*this, it->position);
  std::uint16_t type = 0;
  bool empty = false;
  if (!at.ObjectHeader(type, empty)) return empty ? at.Fail(kLibLoadFailed) : false;
  if (type != kObjPrinterDefinition) return at.Fail(kLibLoadFailed);
  PrinterDefinitionData loaded;
  if (!at.PrinterDefinition(loaded)) return false;
  target = std::move(loaded);
  return true;
}

void PrinterLibrary::Close() {
  source_.reset();
}
