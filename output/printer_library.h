// The printer definition library "PRINTER.LIB": a header, a directory of named entries and
// the stored printer definitions the entries point at.
//
// The reader opens a library from a file or from bytes in memory, reads the header and the
// whole directory, and loads one printer definition by name. Every failure sets the library
// status (read and cleared by TakeStatus); while a status is set nothing more is read, and the
// first failure is the one kept. A damaged file is a status, never a crash, a hang or a read
// outside the file: every structure is checked against the end of the file before it is used.
//
// File layout (all numbers little-endian):
//   header, 13 bytes: signature as a text field of size 8 ("PRNLIB"), entry count N (16-bit),
//     an entry size (ignored: entries are always 37 bytes);
//   directory, N stored objects of type 45, 37 bytes each, from offset 13;
//   stored objects anywhere after it, each at the position its entry names.
// A stored object is a 16-bit type code, a 16-bit version (0 for every known type) and its data;
// the pair 0, 0xFFFF in its place is the empty mark. A procedure reference is a 16-bit code and
// the value 0xFFFF; code 0, or a code the reader has not registered, is no procedure.
#pragma once

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// Library status values.
inline constexpr std::uint16_t kLibOk = 0;
inline constexpr std::uint16_t kLibNoMemory = 8;
inline constexpr std::uint16_t kLibBadSignature = 1202;
inline constexpr std::uint16_t kLibCreateRefused = 8501;
inline constexpr std::uint16_t kLibDosErrorBase = 10000;  // + the DOS error code
inline constexpr std::uint16_t kLibTruncated = 10100;
inline constexpr std::uint16_t kLibUnregisteredType = 11101;
inline constexpr std::uint16_t kLibLoadFailed = 11102;
inline constexpr std::uint16_t kLibEntryMissing = 17401;

// Stored object type codes.
inline constexpr std::uint16_t kObjList = 2;
inline constexpr std::uint16_t kObjLibraryEntry = 45;
inline constexpr std::uint16_t kObjDevice = 60;          // device block and name
inline constexpr std::uint16_t kObjProcDevice = 61;      // procedures, then type 60 data
inline constexpr std::uint16_t kObjParallelDevice = 62;  // type 61 data, readiness mode and mask
inline constexpr std::uint16_t kObjDeviceVariant = 63;   // same data as type 60
inline constexpr std::uint16_t kObjListItem = 64;
inline constexpr std::uint16_t kObjPrinterDefinition = 65;

// Stored procedure codes.
inline constexpr std::uint16_t kProcPortWrite = 250;
inline constexpr std::uint16_t kProcPortOpen = 251;
inline constexpr std::uint16_t kProcPortClose = 252;
inline constexpr std::uint16_t kProcPortStatus = 253;
inline constexpr std::uint16_t kProcPortInit = 254;
inline constexpr std::uint16_t kProcPortFlush = 255;
inline constexpr std::uint16_t kProcAcceptAnyStatus = 256;
inline constexpr std::uint16_t kProcPositioning = 260;

inline constexpr std::uint16_t kEmptyMarkVersion = 0xFFFF;  // with type 0: no object
inline constexpr std::uint16_t kProcRefTail = 0xFFFF;       // second word of a reference

inline constexpr std::size_t kLibHeaderSize = 13;
inline constexpr std::size_t kLibEntrySize = 37;
inline constexpr std::size_t kLibNameMax = 12;
inline constexpr std::size_t kLibSignatureMax = 8;
inline constexpr std::uint16_t kEntryDeleted = 2;
inline constexpr std::uint16_t kEntryWriterState = 1;
inline constexpr std::uint8_t kEntryMarker[2] = {0x4F, 0x50};  // "OP"

// Printer definition flags.
inline constexpr std::uint16_t kPdPositionCommands = 0x0001;
inline constexpr std::uint16_t kPdNoEject = 0x0004;
inline constexpr std::uint16_t kPdEjectByLineFeeds = 0x0008;
inline constexpr std::uint16_t kPdSecondTemplates = 0x0020;
inline constexpr std::uint16_t kPdMultiPass = 0x2000;
inline constexpr std::uint16_t kPdOwnsDevice = 0x8000;

// The 6-byte real: byte 0 the exponent with bias 129 (0 means the value 0), bytes 1..5 the
// 39-bit fraction, least significant byte first, the top bit of byte 5 the sign.
struct Real48 {
  std::uint8_t bytes[6] = {};

  // Both conversions work on the bits of the IEEE double: the exponent is rebiased (129 here,
  // 1023 there) and the 39-bit fraction is the top of the double's 52-bit one.
  double ToDouble() const {
    if (bytes[0] == 0) return 0.0;
    std::uint64_t fraction = 0;
    for (int i = 5; i >= 1; --i) fraction = (fraction << 8) | bytes[i];
    fraction &= (std::uint64_t{1} << 39) - 1;
    const std::uint64_t sign = (bytes[5] & 0x80) ? std::uint64_t{1} << 63 : 0;
    const std::uint64_t exponent = std::uint64_t{bytes[0]} + (1023 - 129);
    return std::bit_cast<double>(sign | exponent << 52 | fraction << 13);
  }

  // The nearest 6-byte real (the fraction rounded to 39 bits, halves away from zero); 0 for
  // values too small to hold, the largest value for values too large.
  static Real48 FromDouble(double value) {
    Real48 r;
    if (value == 0.0 || !std::isfinite(value)) return r;
    const bool negative = value < 0;
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    if (biased == 0) return r;  // below the smallest normal double, far below a 6-byte real
    constexpr std::uint64_t kDropped = std::uint64_t{1} << 13;  // the 13 bits rounded away
    std::uint64_t fraction = ((bits & ((std::uint64_t{1} << 52) - 1)) + kDropped / 2) / kDropped;
    int e = biased - (1023 - 129);
    if (fraction >> 39) {  // rounding carried into the next power of two
      fraction = 0;
      ++e;
    }
    if (e <= 0) return r;
    if (e > 255) {
      e = 255;
      fraction = (std::uint64_t{1} << 39) - 1;
    }
    r.bytes[0] = static_cast<std::uint8_t>(e);
    for (int i = 1; i <= 5; ++i) {
      r.bytes[i] = static_cast<std::uint8_t>(fraction & 0xFF);
      fraction >>= 8;
    }
    if (negative) r.bytes[5] |= 0x80;
    return r;
  }
};

// The 266-byte block that opens every stored output device.
struct DeviceBlock {
  std::uint8_t deviceNumber = 0;
  std::uint16_t handle = 0;  // handle or port number
  std::uint16_t error = 0;
  std::uint16_t lastResult = 0;
  std::uint16_t count = 0;  // bytes sent
  std::uint8_t lastOperation = 0;
  std::uint8_t translation[256] = {};  // byte b is sent as translation[b]
};
inline constexpr std::size_t kDeviceBlockSize = 266;
inline constexpr std::size_t kDeviceNameMax = 79;
inline constexpr std::size_t kDeviceProcCount = 7;

// A stored output device of type 60, 61, 62 or 63. The procedures exist for 61 and 62, the
// readiness mode and mask for 62 only.
struct StoredDevice {
  std::uint16_t type = kObjParallelDevice;
  std::uint16_t procedures[kDeviceProcCount] = {};  // write, open, close, status, init, flush,
                                                    // status check
  DeviceBlock block;
  std::string name;
  std::uint8_t readinessMode = 0;
  std::uint8_t readinessMask = 0;
};

// A type 64 item of a printer definition's list: kept as read, not used.
struct StoredListItem {
  std::string texts[3];
  std::uint8_t tail[15] = {};
};

inline constexpr std::size_t kPdFixedSize = 68;
inline constexpr std::size_t kPdTemplateCount = 4;
inline constexpr std::size_t kPdProcedureCount = 5;

// A stored printer definition (type 65): the fixed block by field, the four positioning
// templates (absent when stored empty), the stored output device, the list items and the five
// procedure references (0 for none).
struct PrinterDefinitionData {
  std::uint16_t flags = 0;
  std::uint16_t status = 0;
  std::uint8_t reserved4[4] = {};
  Real48 column;
  Real48 line;
  Real48 columnWidth;
  Real48 lineHeight;
  std::uint8_t reserved32[18] = {};
  Real48 pageLength;
  std::uint8_t reserved56[6] = {};
  std::uint8_t passCount = 0;
  std::uint8_t reserved63[5] = {};

  // 1 line, first pair; 2 column, first pair; 3 line, second pair; 4 column, second pair.
  std::optional<std::string> templates[kPdTemplateCount];
  StoredDevice device;
  std::vector<StoredListItem> items;
  // 1 positioning, 2 and 3 not used here, 4 error procedure, 5 not used here.
  std::uint16_t procedures[kPdProcedureCount] = {};
};

// Byte offsets of the fields in the 68-byte fixed block.
inline constexpr std::size_t kPdOffFlags = 0;
inline constexpr std::size_t kPdOffStatus = 2;
inline constexpr std::size_t kPdOffColumn = 8;
inline constexpr std::size_t kPdOffLine = 14;
inline constexpr std::size_t kPdOffColumnWidth = 20;
inline constexpr std::size_t kPdOffLineHeight = 26;
inline constexpr std::size_t kPdOffPageLength = 50;
inline constexpr std::size_t kPdOffPassCount = 62;

// One directory entry as read.
struct LibraryEntry {
  std::string name;  // as stored (the writer stores upper case)
  std::uint32_t position = 0;
  std::uint32_t writerValue23 = 0;
  std::uint16_t flags = 0;
  std::uint16_t writerValue29 = 0;
  std::uint16_t writerValue31 = 0;
  bool Deleted() const { return (flags & kEntryDeleted) != 0; }
};

// Where the library's bytes come from.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::uint64_t Size() const = 0;
  // Copies n bytes from offset; false on a read failure (dosError set) or past the end.
  virtual bool ReadAt(std::uint64_t offset, void* out, std::size_t n, int& dosError) = 0;
};

enum class LibraryOpenMode : std::uint8_t {
  kOpenExisting,  // an existing file, for reading and writing
  kCreate,        // a new file: refused (status 8501)
};

class PrinterLibrary {
 public:
  // Opens a library file through a read buffer of bufferSize bytes. An empty signature skips
  // the signature test. Failures give a library whose Status() is not 0.
  static std::unique_ptr<PrinterLibrary> Open(const std::string& fileName, LibraryOpenMode mode,
                                              std::size_t bufferSize, std::string_view signature);
  // The same over bytes in memory (the bytes must outlive the library).
  static std::unique_ptr<PrinterLibrary> OpenMemory(const std::uint8_t* data, std::size_t size,
                                                    std::string_view signature);
  ~PrinterLibrary();
  PrinterLibrary(const PrinterLibrary&) = delete;
  PrinterLibrary& operator=(const PrinterLibrary&) = delete;

  // The object types 60..65 and the device procedures 250..256.
  void RegisterPrinterTypes();
  // The positioning procedure 260.
  void RegisterPositioningProcedure();

  // Finds the first entry of that name (cut to 12 characters, upper-cased) and loads its
  // stored printer definition into target. False, with the status set, when the name is not
  // there, its first entry is deleted (17401), or the object cannot be loaded.
  bool FindAndLoad(std::string_view name, PrinterDefinitionData& target);

  // The status, cleared by reading it.
  std::uint16_t TakeStatus() {
    const std::uint16_t s = status_;
    status_ = kLibOk;
    return s;
  }
  std::uint16_t Status() const { return status_; }
  void Close();

  const std::vector<LibraryEntry>& Entries() const { return entries_; }

 private:
  class Reader;
  PrinterLibrary();
  void ReadHeaderAndDirectory(std::string_view signature);

  std::unique_ptr<ByteSource> source_;
  std::uint16_t status_ = kLibOk;
  std::string signature_;
  std::vector<LibraryEntry> entries_;
  std::set<std::uint16_t> types_{kObjList, kObjLibraryEntry};
  std::set<std::uint16_t> procedures_;
};
