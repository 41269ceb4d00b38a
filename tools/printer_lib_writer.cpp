/*
 * Builds a printer definition library in memory and then writes it out as one file.
 * StandardPrinterLibrary takes each name in kStandardPrinterEntries through
 * StandardPrinterDefinition and EncodePrinterDefinition into a LibrarySpec, EncodeLibrary lays out
 * header, directory and objects, and WriteLibraryFile puts the bytes at the path. The encoders
 * append to a Bytes buffer, so the order of their calls is the stored format. The names stand both
 * in kFamilies and in kStandardPrinterEntries and must agree, since the definition looked up for
 * each entry is dereferenced at once.
 */
#include "tools/printer_lib_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/file_descriptor.h"
#include "base/file_writer.h"

namespace {

// Collects the stored bytes, low byte first whatever the machine: U16(0x1234) appends 34 12. The
// writing methods only append, so callers must give the fields in stored order.
class Bytes {
 public:
  void U8(std::uint8_t v) { out_.push_back(v); }
  void U16(std::uint16_t v) {
    U8(static_cast<std::uint8_t>(v & 0xFF));
    U8(static_cast<std::uint8_t>(v >> 8));
  }
  void U32(std::uint32_t v) {
    U16(static_cast<std::uint16_t>(v & 0xFFFF));
    U16(static_cast<std::uint16_t>(v >> 16));
  }
  void Raw(const void* p, std::size_t n) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    out_.insert(out_.end(), b, b + n);
  }
  void Real(const Real48& r) { Raw(r.bytes, 6); }
  // A text field of size n: length byte and n positions, unused ones 0.
  void TextField(std::string_view s, std::size_t n) {
    // The field takes n + 1 bytes whatever the text is: EPSON in 12 positions is the length 5,
    // five letters and seven zeros.
    if (s.size() > n) s = s.substr(0, n);
    U8(static_cast<std::uint8_t>(s.size()));
    Raw(s.data(), s.size());
    for (std::size_t i = s.size(); i < n; ++i) U8(0);
  }
  // Unlike TextField, this takes only as many bytes as the text needs, one more than its length.
  // 255 is the most the length byte can tell.
  void ShortText(std::string_view s) {
    if (s.size() > 255) s = s.substr(0, 255);
    U8(static_cast<std::uint8_t>(s.size()));
    Raw(s.data(), s.size());
  }
  void ObjectHeader(std::uint16_t type) {
    U16(type);
    U16(0);
  }
  void EmptyMark() {
    U16(0);
    U16(kEmptyMarkVersion);
  }
  void Procedure(std::uint16_t code) {
    U16(code);
    U16(kProcRefTail);
  }
  std::vector<std::uint8_t>& Out() { return out_; }
  std::size_t Size() const { return out_.size(); }

 private:
  std::vector<std::uint8_t> out_;
};

void Device(Bytes& b, const StoredDevice& d) {
  b.ObjectHeader(d.type);
  // The type decides the layout: a parallel device has both the procedures here and the readiness
  // bytes at the end, a kObjProcDevice only the procedures, another type neither.
  if (d.type == kObjProcDevice || d.type == kObjParallelDevice) {
    for (std::uint16_t p : d.procedures) b.Procedure(p);
  }
  b.U8(d.block.deviceNumber);
  b.U16(d.block.handle);
  b.U16(d.block.error);
  b.U16(d.block.lastResult);
  b.U16(d.block.count);
  b.U8(d.block.lastOperation);
  b.Raw(d.block.translation, 256);
  b.ShortText(d.name.substr(0, kDeviceNameMax));
  if (d.type == kObjParallelDevice) {
    b.U8(d.readinessMode);
    b.U8(d.readinessMask);
  }
}

struct Family {
  const char* name;
  std::uint16_t flags;
  int pageLines;
  bool laserPositioning;  // PCL row and column commands
};

// Dot-matrix printers (Epson and compatibles, IBM, Panasonic, Toshiba, Star, C. Itoh, Facit)
// and the PCL printers eject with a form feed; the daisywheels of Diablo and NEC have no
// dependable form length and eject with line feeds; the DataProducts line printers run on
// continuous fanfold and take no eject. The PCL printers print 60 lines on a Letter sheet and
// move with ESC & a # R (row) and ESC & a # C (column).
constexpr Family kFamilies[18] = {
    {"EPSON", 0, 66, false},
    {"MX", 0, 66, false},
    {"FX", 0, 66, false},
    {"LQ", 0, 66, false},
    {"LJ", kPdPositionCommands, 60, true},
    {"LJ+", kPdPositionCommands, 60, true},
    {"LJ2", kPdPositionCommands, 60, true},
    {"DJ", kPdPositionCommands, 60, true},
    {"DIABLO", kPdEjectByLineFeeds, 66, false},
    {"PROPR2", 0, 66, false},
    {"KXP", 0, 66, false},
    {"TOSHIBA", 0, 66, false},
    {"STAR", 0, 66, false},
    {"NEC3510", kPdEjectByLineFeeds, 66, false},
    {"NEC8800", kPdEjectByLineFeeds, 66, false},
    {"CITOH", 0, 66, false},
    {"FACIT", 0, 66, false},
    {"DATAP", kPdNoEject, 66, false},
};

}  // namespace

const char* const kStandardPrinterEntries[18] = {
    "EPSON",  "MX",  "FX",      "LQ",   "LJ",      "LJ+",     "LJ2",   "DJ",    "DIABLO",
    "PROPR2", "KXP", "TOSHIBA", "STAR", "NEC3510", "NEC8800", "CITOH", "FACIT", "DATAP",
};

std::vector<std::uint8_t> EncodePrinterDefinition(const PrinterDefinitionData& pd) {
  Bytes b;
  b.ObjectHeader(kObjPrinterDefinition);
  // The owner flag is never stored, even when pd carries it.
  b.U16(static_cast<std::uint16_t>(pd.flags & ~kPdOwnsDevice));
  b.U16(pd.status);
  b.Raw(pd.reserved4, 4);
  b.Real(pd.column);
  b.Real(pd.line);
  b.Real(pd.columnWidth);
  b.Real(pd.lineHeight);
  b.Raw(pd.reserved32, 18);
  b.Real(pd.pageLength);
  b.Raw(pd.reserved56, 6);
  b.U8(pd.passCount);
  b.Raw(pd.reserved63, 5);
  // An unset template is written as an empty text, one zero byte, so that the ones after it keep
  // their places.
  for (const auto& t : pd.templates) b.ShortText(t ? *t : std::string());
  Device(b, pd.device);
  for (const auto& item : pd.items) {
    b.ObjectHeader(kObjListItem);
    for (const auto& t : item.texts) b.ShortText(t);
    b.Raw(item.tail, sizeof item.tail);
  }
  // No count of the items is stored; the mark is what ends the list.
  b.EmptyMark();
  for (std::uint16_t p : pd.procedures) b.Procedure(p);
  // Out returns a reference, so without std::move the bytes would be copied.
  return std::move(b.Out());
}

std::vector<std::uint8_t> EncodeLibrary(const LibrarySpec& spec) {
  Bytes b;
  b.TextField(spec.signature, kLibSignatureMax);
  // A given count changes this number alone; all the entries are still written.
  b.U16(spec.count ? *spec.count : static_cast<std::uint16_t>(spec.entries.size()));
  b.U16(spec.entrySize);
  // Where the first object will lie. Each entry adds the size of its own object: with objects of
  // 100 and 50 bytes the second entry points 100 beyond the first. The fields written per entry
  // must add up to kLibEntrySize, or all the positions are off.
  std::uint32_t at =
      static_cast<std::uint32_t>(kLibHeaderSize + kLibEntrySize * spec.entries.size());
  for (const auto& e : spec.entries) {
    b.U16(e.type);
    b.U16(0);
    b.Raw(e.marker, 2);
    b.TextField(e.name, kLibNameMax);
    // A given position changes only what the entry says; its object keeps its place in the file
    // and is still counted below.
    b.U32(e.position ? *e.position : at);
    b.U32(static_cast<std::uint32_t>(e.object.size()));  // the writer's own: the object's size
    b.U16(e.flags);
    b.U16(0);
    b.U16(0);
    b.Procedure(0);
    at += static_cast<std::uint32_t>(e.object.size());
  }
  for (const auto& e : spec.entries) b.Raw(e.object.data(), e.object.size());
  return std::move(b.Out());
}

std::optional<PrinterDefinitionData> StandardPrinterDefinition(std::string_view entryName) {
  for (const Family& f : kFamilies) {
    if (entryName != f.name) continue;
    PrinterDefinitionData pd;
    pd.flags = f.flags;
    pd.column = Real48::FromDouble(1);
    pd.line = Real48::FromDouble(1);
    pd.columnWidth = Real48::FromDouble(1);
    pd.lineHeight = Real48::FromDouble(1);
    pd.pageLength = Real48::FromDouble(f.pageLines);
    pd.passCount = 1;
    if (f.laserPositioning) {
      pd.templates[0] = "\x1B&a#R";
      pd.templates[1] = "\x1B&a#C";
      pd.procedures[0] = kProcPositioning;
    }
    // The parallel port LPT1 through the BIOS: write, open, close, status, initialise, flush
    // (the close procedure again), and the status check that accepts every status.
    StoredDevice& d = pd.device;
    d.type = kObjParallelDevice;
    const std::uint16_t procs[kDeviceProcCount] = {
        kProcPortWrite, kProcPortOpen,  kProcPortClose,      kProcPortStatus,
        kProcPortInit,  kProcPortClose, kProcAcceptAnyStatus};
    std::memcpy(d.procedures, procs, sizeof procs);
    // Each byte stands for itself, so the table changes no character.
    for (int i = 0; i < 256; ++i) d.block.translation[i] = static_cast<std::uint8_t>(i);
    d.name = "LPT1";
    d.readinessMode = 2;
    d.readinessMask = 0;
    return pd;
  }
  return std::nullopt;
}

bool WriteLibraryFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  FileWriter writer;
  if (!writer.Begin(path, TargetLinks::kReplace)) return false;
  if (!WriteAll(writer.fd(), bytes.data(), bytes.size())) {
    if (errno == 0) errno = EIO;  // a write that takes nothing: an I/O error
    return false;
  }
  return writer.Commit(FileWriter::Placing::kReplace);
}

std::vector<std::uint8_t> StandardPrinterLibrary() {
  LibrarySpec spec;
  for (const char* name : kStandardPrinterEntries) {
    LibraryEntrySpec e;
    e.name = name;
    e.object = EncodePrinterDefinition(*StandardPrinterDefinition(name));
    spec.entries.push_back(std::move(e));
  }
  return EncodeLibrary(spec);
}

bool WritePrinterLibrary(const std::string& path) {
  return WriteLibraryFile(path, StandardPrinterLibrary());
}
