// The printer library reader: the file layout read from bytes written by hand, the look-up
// rules, every status, and our own library read back entry by entry.
#include "output/printer_library.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "output/dos_error.h"
#include "output/printer_settings.h"
#include "tests/support/temp_dir.h"
#include "tools/printer_lib_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The low byte goes first, so 37 is stored as 0x25, 0x00.
void Put16(Bytes& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v & 0xFF));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
// The low word goes first, which makes all four bytes little-endian: 50 becomes 50, 0, 0, 0.
void Put32(Bytes& b, std::uint32_t v) {
  Put16(b, static_cast<std::uint16_t>(v & 0xFFFF));
  Put16(b, static_cast<std::uint16_t>(v >> 16));
}
void PutRaw(Bytes& b, std::initializer_list<std::uint8_t> bytes) {
  b.insert(b.end(), bytes.begin(), bytes.end());
}
// One length byte, then the characters with no terminator: "L#" becomes 2, 'L', '#', and an empty
// text is a single 0. The length must fit in a byte, so texts over 255 characters cannot be
// written this way.
void PutText(Bytes& b, const std::string& s) {
  b.push_back(static_cast<std::uint8_t>(s.size()));
  b.insert(b.end(), s.begin(), s.end());
}

// A library of one entry "EPSON" written byte by byte from the format: a printer definition
// that ejects by line feeds (flags 8), line height 1.0, page length 66.0, column 3.0, line 5.0,
// the templates "L#", empty, empty, "C#", an output device of type 60 named "PRN", one list
// item, and the procedure references 260, 0, 0, 999 (unknown), 0.
Bytes HandWrittenLibrary() {
  Bytes b;
  // A length byte and 8 characters, of which the length counts 6. The field takes 9 bytes, so the
  // count is at offset 9, the entry size at 11 and the directory at 13.
  PutRaw(b, {6, 'P', 'R', 'N', 'L', 'I', 'B', 0, 0});  // signature field of size 8
  Put16(b, 1);                                         // N
  Put16(b, 37);                                        // entry size
  // Directory entry at 13.
  Put16(b, 45);
  // The version follows the type, here as in each stored object. A definition whose version
  // differs is reported as an unregistered type.
  Put16(b, 0);
  // The marker of a directory entry. The reader refuses to open a library in which an entry
  // carries another one.
  PutRaw(b, {0x4F, 0x50});
  // The length, 5 characters and 7 zeros: a name always fills 13 bytes, which is why names are
  // limited to 12 characters.
  PutRaw(b, {5, 'E', 'P', 'S', 'O', 'N', 0, 0, 0, 0, 0, 0, 0});
  // Positions count from the start of the file, not from the end of the directory.
  Put32(b, 50);  // position: right after the directory (13 + 37)
  Put32(b, 0);
  Put16(b, 0);  // flags
  Put16(b, 0);
  Put16(b, 0);
  Put16(b, 0);
  Put16(b, 0xFFFF);
  // If a field above is added or resized, the position 50 written in the entry no longer points at
  // the definition, and the cut sizes used by the reading test are off too.
  EXPECT_EQ(b.size(), 50u);
  // The printer definition.
  Put16(b, 65);
  Put16(b, 0);
  // Bytes not set below stay 0. The offsets used are those of the flags (0), status (2), column
  // (8), line (14), page length (50) and pass count (62).
  Bytes fixed(68, 0);
  fixed[0] = 0x08;  // flags
  fixed[2] = 0x34;  // status 0x1234
  fixed[3] = 0x12;
  // The first byte is the exponent biased by 129, the last holds the sign in its top bit and the
  // highest fraction bits below it. The leading 1 is not stored: 0x82 gives 2^1, 0x40 gives 0.5,
  // so the value is (1 + 0.5) * 2.
  const std::uint8_t three[6] = {0x82, 0, 0, 0, 0, 0x40};  // 1.5 * 2 = 3.0
  const std::uint8_t five[6] = {0x83, 0, 0, 0, 0, 0x20};   // 1.25 * 4 = 5.0
  const std::uint8_t one[6] = {0x81, 0, 0, 0, 0, 0};
  const std::uint8_t sixtySix[6] = {0x87, 0, 0, 0, 0, 0x04};  // 1.03125 * 64
  std::copy(three, three + 6, fixed.begin() + 8);
  std::copy(five, five + 6, fixed.begin() + 14);
  std::copy(one, one + 6, fixed.begin() + 20);
  std::copy(one, one + 6, fixed.begin() + 26);
  std::copy(sixtySix, sixtySix + 6, fixed.begin() + 50);
  fixed[62] = 2;  // pass count
  b.insert(b.end(), fixed.begin(), fixed.end());
  PutText(b, "L#");
  PutText(b, "");
  PutText(b, "");
  PutText(b, "C#");
  // Device, type 60: 266-byte block, then the name.
  Put16(b, 60);
  Put16(b, 0);
  // From here to the end of the translation table: 1 + 4 * 2 + 1 + 256 = 266 bytes.
  b.push_back(7);    // device number
  Put16(b, 0x0378);  // port
  Put16(b, 0);
  Put16(b, 0);
  Put16(b, 0);
  b.push_back(0);
  // A descending table has a different value at each index, so a block read from a wrong offset
  // shows up at entry 0 or entry 255.
  for (int i = 0; i < 256; ++i) b.push_back(static_cast<std::uint8_t>(255 - i));
  PutText(b, "PRN");
  // List: one type 64 item, then the end mark.
  Put16(b, 64);
  Put16(b, 0);
  PutText(b, "a");
  PutText(b, "bc");
  PutText(b, "");
  // The item's tail of 15 bytes, numbered 0 to 14, so that its last byte shows whether the whole
  // tail was read from the right place.
  for (int i = 0; i < 15; ++i) b.push_back(static_cast<std::uint8_t>(i));
  // Type 0 with 0xFFFF is the empty mark. In the list it ends the items; without it the reader
  // would take the procedure references for further items.
  Put16(b, 0);
  Put16(b, 0xFFFF);
  // Five procedure references.
  for (std::uint16_t code : {260, 0, 0, 999, 0}) {
    // A reference takes 4 bytes: the code, then 0xFFFF. Code 0 stands for no procedure.
    Put16(b, code);
    Put16(b, 0xFFFF);
  }
  return b;
}

// The directory is read inside OpenMemory, before the two registrations, so a failed open already
// has its status when they run. Loading a definition needs the types registered first.
std::unique_ptr<PrinterLibrary> OpenBytes(const Bytes& bytes,
                                          std::string_view signature = "PRNLIB") {
  auto lib = PrinterLibrary::OpenMemory(bytes.data(), bytes.size(), signature);
  lib->RegisterPrinterTypes();
  lib->RegisterPositioningProcedure();
  return lib;
}

// The flags replace those of the standard definition instead of being added to them, so a test can
// recognise a loaded definition by the flags it passed in.
PrinterDefinitionData Definition(std::uint16_t flags = 0) {
  PrinterDefinitionData pd = *StandardPrinterDefinition("EPSON");
  pd.flags = flags;
  return pd;
}

// `entryFlags` go into the directory entry and tell, for example, whether it is deleted; the
// definition's own flags are inside `pd`. The object is kept as encoded bytes, which lets a test
// damage it before the library is put together.
LibraryEntrySpec Entry(const std::string& name, const PrinterDefinitionData& pd,
                       std::uint16_t entryFlags = 0) {
  LibraryEntrySpec e;
  e.name = name;
  e.flags = entryFlags;
  e.object = EncodePrinterDefinition(pd);
  return e;
}

TEST(OutputReal48, ValuesFromTheirBytes) {
  struct Case {
    std::uint8_t bytes[6];
    double value;
  } cases[] = {
      {{0, 0, 0, 0, 0, 0}, 0.0},
      {{0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 0.0},  // exponent 0 is 0 whatever follows
      {{0x81, 0, 0, 0, 0, 0}, 1.0},
      {{0x80, 0, 0, 0, 0, 0}, 0.5},
      {{0x82, 0, 0, 0, 0, 0xA0}, -2.5},
      {{0x87, 0, 0, 0, 0, 0x04}, 66.0},
      {{0x7E, 0, 0, 0, 0, 0x18}, 0.1484375},                   // 1.1875 / 8
      {{0x81, 0x01, 0, 0, 0, 0}, 1.0 + 1.0 / 549755813888.0},  // lowest fraction bit
  };
  for (const Case& c : cases) {
    Real48 r;
    std::copy(c.bytes, c.bytes + 6, r.bytes);
    EXPECT_DOUBLE_EQ(r.ToDouble(), c.value) << c.value;
    // Leaves out the row with exponent 0 and a non-zero fraction: several byte patterns read as
    // 0.0, but FromDouble can return only one of them, so that row cannot survive the round trip.
    if (c.bytes[0] != 0 || c.bytes[1] == 0) {
      const Real48 back = Real48::FromDouble(c.value);
      EXPECT_TRUE(std::equal(back.bytes, back.bytes + 6, c.bytes)) << c.value;
    }
  }
  // A value between two reals rounds to the nearer one.
  EXPECT_NEAR(Real48::FromDouble(0.1).ToDouble(), 0.1, 1e-12);
  // The smallest exponent, 1, stands for 2^-128, about 2.9e-39. A smaller value has no
  // representation and becomes 0.
  EXPECT_EQ(Real48::FromDouble(1e-60).ToDouble(), 0.0);
}

TEST(OutputPrinterLibrary, ReadsTheLayoutWrittenByHand) {
  const Bytes bytes = HandWrittenLibrary();
  auto lib = OpenBytes(bytes);
  ASSERT_EQ(lib->Status(), kLibOk);
  ASSERT_EQ(lib->Entries().size(), 1u);
  EXPECT_EQ(lib->Entries()[0].name, "EPSON");
  EXPECT_EQ(lib->Entries()[0].position, 50u);

  PrinterDefinitionData pd;
  ASSERT_TRUE(lib->FindAndLoad("EPSON", pd));
  EXPECT_EQ(lib->TakeStatus(), kLibOk);
  // The stored flags are just 8; the owner flag is added by the loader and cleared again once
  // SetOutputDevice gives the definition another device.
  EXPECT_EQ(pd.flags, 0x0008 | kPdOwnsDevice);  // set on loading
  // Loading keeps the stored status as it is. It is reset only when the definition is put on a
  // device.
  EXPECT_EQ(pd.status, 0x1234);
  EXPECT_EQ(pd.column.ToDouble(), 3.0);
  EXPECT_EQ(pd.line.ToDouble(), 5.0);
  EXPECT_EQ(pd.columnWidth.ToDouble(), 1.0);
  EXPECT_EQ(pd.lineHeight.ToDouble(), 1.0);
  EXPECT_EQ(pd.pageLength.ToDouble(), 66.0);
  EXPECT_EQ(pd.passCount, 2);
  EXPECT_EQ(pd.templates[0], std::optional<std::string>("L#"));
  // A stored text of length 0 reads as no template, not as an empty string.
  EXPECT_FALSE(pd.templates[1].has_value());
  EXPECT_FALSE(pd.templates[2].has_value());
  EXPECT_EQ(pd.templates[3], std::optional<std::string>("C#"));
  EXPECT_EQ(pd.device.type, kObjDevice);
  EXPECT_EQ(pd.device.block.deviceNumber, 7);
  EXPECT_EQ(pd.device.block.handle, 0x0378);
  EXPECT_EQ(pd.device.block.translation[0], 255);
  EXPECT_EQ(pd.device.block.translation[255], 0);
  EXPECT_EQ(pd.device.name, "PRN");
  ASSERT_EQ(pd.items.size(), 1u);
  EXPECT_EQ(pd.items[0].texts[1], "bc");
  EXPECT_EQ(pd.items[0].tail[14], 14);
  // 260 is registered; 999 is not and reads as no procedure.
  const std::uint16_t procs[5] = {260, 0, 0, 0, 0};
  // An unknown procedure code does not fail the load: 999 becomes 0 and the definition is still
  // usable, unlike an unknown object type, which stops the reading.
  EXPECT_TRUE(std::equal(pd.procedures, pd.procedures + 5, procs));

  // Every cut of the file inside the definition ends in 10100; the directory still opens.
  for (std::size_t size = 50; size < bytes.size(); ++size) {
    const Bytes cut(bytes.begin(), bytes.begin() + static_cast<long>(size));
    auto shortLib = OpenBytes(cut);
    ASSERT_EQ(shortLib->Status(), kLibOk) << size;
    EXPECT_FALSE(shortLib->FindAndLoad("EPSON", pd)) << size;
    EXPECT_EQ(shortLib->TakeStatus(), kLibTruncated) << size;
  }
  // And every cut inside the header or the directory stops the open with 10100.
  for (std::size_t size = 0; size < 50; ++size) {
    // Sizes 0 to 49 cut the file somewhere in the 13 header bytes or the 37 bytes of the only
    // entry. Even a cut signature counts as truncated, not as a bad signature.
    const Bytes cut(bytes.begin(), bytes.begin() + static_cast<long>(size));
    EXPECT_EQ(OpenBytes(cut)->Status(), kLibTruncated) << size;
  }
}

TEST(OutputPrinterLibrary, LookUpRules) {
  // The three differ only in their flags, so the flags of the loaded definition tell which entry
  // was found.
  PrinterDefinitionData first = Definition(0);
  PrinterDefinitionData second = Definition(kPdEjectByLineFeeds);
  PrinterDefinitionData third = Definition(kPdNoEject);

  struct Case {
    const char* what;
    std::vector<LibraryEntrySpec> entries;
    // The name asked for is put in upper case and cut to 12 characters before comparing, while
    // stored names are compared as they are. "abcdefghijklMNO" thus becomes "ABCDEFGHIJKL" and
    // matches, but a stored "lj" can never match.
    const char* lookUp;
    std::uint16_t status;
    std::uint16_t flags;  // of the loaded definition, without the owner flag
  };
  const Case cases[] = {
      {"a name twice: the first wins", {Entry("LJ", first), Entry("LJ", second)}, "LJ", 0, 0},
      {"a deleted first hides the second",
       {Entry("LJ", first, kEntryDeleted), Entry("LJ", second)},
       "LJ",
       kLibEntryMissing,
       0},
      {"a deleted entry of another name changes nothing",
       {Entry("FX", first, kEntryDeleted), Entry("LJ", second)},
       "LJ",
       0,
       kPdEjectByLineFeeds},
      {"the writer's state flag is not a deletion",
       {Entry("LJ", third, kEntryWriterState)},
       "LJ",
       0,
       kPdNoEject},
      {"a name asked in lower case finds the upper-case entry",
       {Entry("DIABLO", second)},
       "diablo",
       0,
       kPdEjectByLineFeeds},
      {"a name stored in lower case is never found",
       {Entry("lj", first)},
       "lj",
       kLibEntryMissing,
       0},
      {"a name is cut to 12 characters",
       {Entry("ABCDEFGHIJKL", third)},
       "abcdefghijklMNO",
       0,
       kPdNoEject},
      {"a name that is not there", {Entry("FX", first)}, "LJ", kLibEntryMissing, 0},
      {"an empty library", {}, "EPSON", kLibEntryMissing, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LibrarySpec spec;
    spec.entries = c.entries;
    const Bytes bytes = EncodeLibrary(spec);
    auto lib = OpenBytes(bytes);
    // Taking the status also clears it, so the one checked after the look-up comes from the
    // look-up alone.
    ASSERT_EQ(lib->TakeStatus(), kLibOk);
    PrinterDefinitionData pd;
    // The returned bool and the status must agree: true exactly when no failure was recorded.
    EXPECT_EQ(lib->FindAndLoad(c.lookUp, pd), c.status == kLibOk);
    EXPECT_EQ(lib->TakeStatus(), c.status);
    EXPECT_EQ(lib->TakeStatus(), kLibOk);  // reading cleared it
    if (c.status == kLibOk) {
      // The loader adds the owner flag to each definition, so it is masked out before comparing.
      EXPECT_EQ(pd.flags & ~kPdOwnsDevice, c.flags);
    }
  }
}

TEST(OutputPrinterLibrary, HeaderAndDirectoryCases) {
  // `change` edits the description before it is encoded, for values the writer can be told to
  // store; `patch` edits the finished bytes, for places the description does not reach.
  struct Case {
    const char* what;
    std::function<void(LibrarySpec&)> change;
    std::function<void(Bytes&)> patch;
    std::string_view signature;
    bool registerTypes;
    std::uint16_t openStatus;
    // Not looked at when `openStatus` is a failure, because the case then ends after the open.
    std::uint16_t loadStatus;  // looking up "EPSON" when the open succeeded
  };
  auto none = [](LibrarySpec&) {};
  auto noPatch = [](Bytes&) {};
  const Case cases[] = {
      {"our layout", none, noPatch, "PRNLIB", true, 0, 0},
      {"an entry size of 20 in the header is read as 37", [](LibrarySpec& s) { s.entrySize = 20; },
       noPatch, "PRNLIB", true, 0, 0},
      {"an entry size of 0 in the header is read as 37", [](LibrarySpec& s) { s.entrySize = 0; },
       noPatch, "PRNLIB", true, 0, 0},
      {"a wrong signature", [](LibrarySpec& s) { s.signature = "PRNLIX"; }, noPatch, "PRNLIB", true,
       kLibBadSignature, 0},
      {"a longer signature", [](LibrarySpec& s) { s.signature = "PRNLIB2"; }, noPatch, "PRNLIB",
       true, kLibBadSignature, 0},
      {"an empty expected signature skips the test", [](LibrarySpec& s) { s.signature = "OTHER"; },
       noPatch, "", true, 0, 0},
      {"the two positions after the signature carry no meaning", none,
       [](Bytes& b) { b[7] = 'X', b[8] = 'Y'; }, "PRNLIB", true, 0, 0},
      {"a directory entry without the marker", [](LibrarySpec& s) { s.entries[1].marker[1] = 'Q'; },
       noPatch, "PRNLIB", true, kLibLoadFailed, 0},
      {"a directory slot of an unregistered type", [](LibrarySpec& s) { s.entries[1].type = 77; },
       noPatch, "PRNLIB", true, kLibUnregisteredType, 0},
      {"a directory slot of another known type",
       [](LibrarySpec& s) { s.entries[1].type = kObjList; }, noPatch, "PRNLIB", true,
       kLibLoadFailed, 0},
      // The directory is read before the printer types are registered, so the first
      // definition, read as a third entry, is of a type the library does not know yet.
      {"more entries stated than stored", [](LibrarySpec& s) { s.count = 1000; }, noPatch, "PRNLIB",
       true, kLibUnregisteredType, 0},
      {"a directory that runs past the end of the file",
       [](LibrarySpec& s) {
         // Two entries are stored and three stated. With both objects emptied the file ends after
         // the directory, at 13 + 2 * 37 = 87, so the third entry has no bytes to read. If the
         // objects stayed, their bytes would be read as that entry and the status would be that of
         // an unregistered type.
         s.count = 3;
         s.entries.resize(2);
         s.entries[1].object.clear();
         s.entries[0].object.clear();
       },
       noPatch, "PRNLIB", true, kLibTruncated, 0},
      {"an entry that points past the end of the file",
       [](LibrarySpec& s) { s.entries[0].position = 0x7FFFFFF0u; }, noPatch, "PRNLIB", true, 0,
       kLibTruncated},
      {"an entry that points at the header", [](LibrarySpec& s) { s.entries[0].position = 0; },
       noPatch, "PRNLIB", true, 0, kLibUnregisteredType},
      {"printer types not registered", none, noPatch, "PRNLIB", false, 0, kLibUnregisteredType},
      {"the stored object is a device, not a definition",
       [](LibrarySpec& s) {
         // The device starts after type, version, 68 bytes and four empty templates.
         const Bytes def = s.entries[0].object;
         // Drops the first 76 bytes, so the entry points at a device of a registered type. Reading
         // it works, but the result is not a definition. The source is a copy because a vector
         // must not be assigned from its own range.
         s.entries[0].object.assign(def.begin() + 4 + 68 + 4, def.end());
       },
       noPatch, "PRNLIB", true, 0, kLibLoadFailed},
      {"the entry holds the empty mark",
       [](LibrarySpec& s) {
         // The empty mark is a valid way to store no object, so this is a failed load and not an
         // unregistered type.
         s.entries[0].object = {0, 0, 0xFF, 0xFF};
       },
       noPatch, "PRNLIB", true, 0, kLibLoadFailed},
      {"a definition of another version", [](LibrarySpec& s) { s.entries[0].object[2] = 1; },
       noPatch, "PRNLIB", true, 0, kLibUnregisteredType},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LibrarySpec spec;
    spec.entries = {Entry("EPSON", Definition()), Entry("FX", Definition())};
    c.change(spec);
    Bytes bytes = EncodeLibrary(spec);
    c.patch(bytes);
    // OpenBytes is not used here because it registers the types every time, and one case needs
    // them left out.
    auto lib = PrinterLibrary::OpenMemory(bytes.data(), bytes.size(), c.signature);
    if (c.registerTypes) {
      lib->RegisterPrinterTypes();
      lib->RegisterPositioningProcedure();
    }
    // ASSERT leaves the whole test, so a case that fails here also keeps the later ones from
    // running.
    ASSERT_EQ(lib->TakeStatus(), c.openStatus);
    if (c.openStatus != kLibOk) continue;
    PrinterDefinitionData pd;
    EXPECT_EQ(lib->FindAndLoad("EPSON", pd), c.loadStatus == kLibOk);
    EXPECT_EQ(lib->TakeStatus(), c.loadStatus);
  }
}

TEST(OutputPrinterLibrary, DefinitionContentCases) {
  struct Case {
    const char* what;
    std::function<void(PrinterDefinitionData&)> change;
    std::function<void(Bytes&)> patch;  // on the stored object's bytes
    std::uint16_t status;
  };
  auto none = [](PrinterDefinitionData&) {};
  auto noPatch = [](Bytes&) {};
  // Offsets in the stored object with four empty templates: type and version 4, fixed
  // block 68, templates 4, then the device's type and version.
  constexpr std::size_t kDevice = 4 + 68 + 4;
  // Patches count from either end of the object. The device begins at 76; its type and version
  // (4), 7 procedures (28), block (266), name (5) and two more bytes make 305, so the list begins
  // at 381. At the far end, five references of 4 bytes follow the 4-byte end mark.
  const Case cases[] = {
      {"all templates empty", none, noPatch, 0},
      {"list items", [](PrinterDefinitionData& pd) { pd.items.resize(3); }, noPatch, 0},
      {"a device of each type",
       [](PrinterDefinitionData& pd) { pd.device.type = kObjDeviceVariant; }, noPatch, 0},
      {"a device of type 61", [](PrinterDefinitionData& pd) { pd.device.type = kObjProcDevice; },
       noPatch, 0},
      {"a device of type 60", [](PrinterDefinitionData& pd) { pd.device.type = kObjDevice; },
       noPatch, 0},
      {"no output device (the empty mark)", none,
       [](Bytes& b) {
         // Keeps everything before the device and writes the rest anew: an empty mark for the
         // device, one that ends the list at once, and five empty procedure references. The object
         // stays complete, so the failure comes from the absent device and not from a cut file.
         b.resize(kDevice);
         PutRaw(b, {0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF});
         for (int i = 0; i < 5; ++i) PutRaw(b, {0, 0, 0xFF, 0xFF});
       },
       kLibLoadFailed},
      {"a device of an unregistered type", none, [](Bytes& b) { b[kDevice] = 70; },
       kLibUnregisteredType},
      {"a list item of a registered type that is neither item nor device",
       [](PrinterDefinitionData& pd) { pd.items.resize(1); },
       [](Bytes& b) {
         // The item follows the device: 4 + 7 procedures * 4 + 266 + name (5) + mode, mask.
         b[kDevice + 4 + 28 + 266 + 5 + 2] = kObjPrinterDefinition;
       },
       kLibLoadFailed},
      {"an output device in the list is read past",
       [](PrinterDefinitionData& pd) { pd.items.resize(1); },
       [](Bytes& b) {
         // Repeats the device's 305 bytes directly behind it, where they become the first element
         // of the list. They are copied out first because a vector cannot insert a range of
         // itself.
         const std::size_t deviceSize = 4 + 28 + 266 + 5 + 2;
         const Bytes device(b.begin() + kDevice, b.begin() + kDevice + deviceSize);
         b.insert(b.begin() + kDevice + deviceSize, device.begin(), device.end());
       },
       0},
      {"a list item of an unregistered type", [](PrinterDefinitionData& pd) { pd.items.resize(1); },
       [](Bytes& b) { b[kDevice + 4 + 28 + 266 + 5 + 2] = 77; }, kLibUnregisteredType},
      {"a device name longer than 79 characters",
       [](PrinterDefinitionData& pd) { pd.device.name = std::string(79, 'N'); },
       [](Bytes& b) { b[kDevice + 4 + 28 + 266] = 80; }, kLibLoadFailed},
      {"a list without its end mark", none, [](Bytes& b) { b.resize(b.size() - 5 * 4 - 4); },
       kLibTruncated},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PrinterDefinitionData pd = Definition();
    // An absent template is stored as one zero byte, so the four take 4 bytes. The offsets based
    // on `kDevice` hold only with this size.
    for (auto& t : pd.templates) t.reset();
    c.change(pd);
    LibrarySpec spec;
    spec.entries = {Entry("EPSON", pd)};
    // The object has to be patched before EncodeLibrary puts it into the file. The header and
    // directory stay sound, so each case opens without error and fails, if at all, on loading.
    c.patch(spec.entries[0].object);
    const Bytes bytes = EncodeLibrary(spec);
    auto lib = OpenBytes(bytes);
    ASSERT_EQ(lib->TakeStatus(), kLibOk);
    PrinterDefinitionData loaded;
    EXPECT_EQ(lib->FindAndLoad("EPSON", loaded), c.status == kLibOk);
    EXPECT_EQ(lib->TakeStatus(), c.status);
    if (c.status == kLibOk) {
      for (const auto& t : loaded.templates) EXPECT_FALSE(t.has_value());
      // In the case with a second device in the list this also shows that the device is skipped
      // and not counted: one item was stored and one is loaded.
      EXPECT_EQ(loaded.items.size(), pd.items.size());
      EXPECT_EQ(loaded.device.type, pd.device.type);
    }
  }
}

TEST(OutputPrinterLibrary, AFailureIsKeptUntilReadAndStopsFurtherReading) {
  LibrarySpec spec;
  spec.entries = {Entry("EPSON", Definition())};
  const Bytes bytes = EncodeLibrary(spec);
  auto lib = OpenBytes(bytes);
  PrinterDefinitionData pd;
  EXPECT_FALSE(lib->FindAndLoad("NONE", pd));
  // Status only looks and leaves the failure in place; TakeStatus returns it and clears it.
  EXPECT_EQ(lib->Status(), kLibEntryMissing);
  // While the status is set nothing loads, and the first failure is the one kept.
  EXPECT_FALSE(lib->FindAndLoad("EPSON", pd));
  EXPECT_EQ(lib->TakeStatus(), kLibEntryMissing);
  // The same entry that was refused a moment ago now loads: a failed look-up does not damage the
  // open library, it only blocks it until the status is taken.
  EXPECT_TRUE(lib->FindAndLoad("EPSON", pd));
}

class OutputPrinterLibraryFile : public ::testing::Test {
 protected:
  // A new fixture object is made for each test, so files written by one are not found by the next.
  // The first check of OpenFailures relies on this, as it needs PRINTER.LIB to be absent.
  ScopedTempDir dir_;
};

TEST_F(OutputPrinterLibraryFile, OpenFailures) {
  // Each call opens the library anew, so a failure in one check cannot affect the next.
  auto status = [](const std::string& name, LibraryOpenMode mode = LibraryOpenMode::kOpenExisting) {
    return PrinterLibrary::Open(name, mode, 4096, "PRNLIB")->Status();
  };
  // Failures of the system are reported as 10000 plus the DOS error code: 2 is file not found, 3
  // path not found, 5 access denied.
  EXPECT_EQ(status("PRINTER.LIB"), 10002);
  // POSIX systems report ENOENT for a missing directory as well as for a missing file, and ENOENT
  // maps to 2. The reader therefore has to tell the two apart itself to arrive at 3.
  EXPECT_EQ(status("nodir/PRINTER.LIB"), 10003);
  ASSERT_TRUE(std::filesystem::create_directory("ADIR.LIB"));
  EXPECT_EQ(status("ADIR.LIB"), 10005);
  ASSERT_TRUE(WritePrinterLibrary("PRINTER.LIB"));
  EXPECT_EQ(status("PRINTER.LIB"), kLibOk);
  EXPECT_EQ(status("PRINTER.LIB", LibraryOpenMode::kCreate), kLibCreateRefused);
  // The name is found in any letter case, as the tables are.
  ASSERT_EQ(rename("PRINTER.LIB", "printer.lib"), 0);
  EXPECT_EQ(status("PRINTER.LIB"), kLibOk);
  // A file that is not a library at all.
  std::ofstream("EMPTY.LIB").close();
  // With no bytes there is no signature to compare, so the file counts as truncated and not as one
  // with a wrong signature.
  EXPECT_EQ(status("EMPTY.LIB"), kLibTruncated);
  // The buffer size changes nothing but how the file is read.
  auto lib = PrinterLibrary::Open("printer.lib", LibraryOpenMode::kOpenExisting, 1, "PRNLIB");
  // The positioning procedure is left unregistered here. That does not stop a load, since an
  // unknown procedure code only reads as 0.
  lib->RegisterPrinterTypes();
  PrinterDefinitionData pd;
  EXPECT_TRUE(lib->FindAndLoad("DATAP", pd));
  EXPECT_EQ(pd.flags & kPdNoEject, kPdNoEject);
}

TEST_F(OutputPrinterLibraryFile, ReadOnlyLibraryIsAccessDenied) {
  // The open asks for writing too, so a read-only library gives 10005, whoever runs it.
  EXPECT_EQ(kLibDosErrorBase + DosErrorCode(EACCES), 10005);
  EXPECT_EQ(kLibDosErrorBase + DosErrorCode(EROFS), 10005);
  ASSERT_TRUE(WritePrinterLibrary("PRINTER.LIB"));
  // By default `permissions` replaces all the permission bits, so no write permission remains for
  // anyone.
  std::filesystem::permissions("PRINTER.LIB", std::filesystem::perms::owner_read |
                                                  std::filesystem::perms::group_read |
                                                  std::filesystem::perms::others_read);
  // On POSIX the superuser may open such a file for writing in spite of its permission bits, so
  // the expected 10005 cannot rest on the system call failing alone.
  EXPECT_EQ(
      PrinterLibrary::Open("PRINTER.LIB", LibraryOpenMode::kOpenExisting, 4096, "PRNLIB")->Status(),
      10005);
}

// Several system errors share one DOS code: both limits on open files give 4, and all four kinds
// of refusal give 5. An error number of 0 must stay 0, or a success would turn into a failure.
TEST(OutputDosError, CodesForSystemErrors) {
  const std::pair<int, std::uint16_t> cases[] = {
      {ENOENT, 2}, {ENOTDIR, 3}, {EMFILE, 4}, {ENFILE, 4},  {EACCES, 5}, {EPERM, 5},
      {EISDIR, 5}, {EROFS, 5},   {ENOMEM, 8}, {ENOSPC, 39}, {0, 0},
  };
  for (const auto& [err, code] : cases) EXPECT_EQ(DosErrorCode(err), code) << err;
}

TEST_F(OutputPrinterLibraryFile, OurLibraryHoldsEveryFamily) {
  ASSERT_TRUE(WritePrinterLibrary("PRINTER.LIB"));
  auto lib = PrinterLibrary::Open("PRINTER.LIB", LibraryOpenMode::kOpenExisting, 4096, "PRNLIB");
  ASSERT_EQ(lib->Status(), kLibOk);
  lib->RegisterPrinterTypes();
  // Both registrations are needed before the loop: without the types no definition loads, and a
  // procedure that is not registered would read as 0.
  lib->RegisterPositioningProcedure();
  std::ifstream file("PRINTER.LIB", std::ios::binary);
  unsigned char header[kLibHeaderSize] = {};
  file.read(reinterpret_cast<char*>(header), sizeof header);
  // Read from the raw file because the reader cannot show it: it uses 37 whatever the header says.
  // Offset 11 follows the 9 bytes of the signature field and the 2 of the count, low byte first.
  EXPECT_EQ(header[11] | (header[12] << 8), 37);  // the entry size the writer stores
  // The loop below indexes the entries up to 17, so the test must end here if there are fewer.
  ASSERT_EQ(lib->Entries().size(), 18u);

  struct Expect {
    // 0 ejects with a form feed, 4 does not eject at all and 8 ejects by line feeds.
    std::uint16_t eject;  // 0, 4 or 8
    double pageLines;
    bool positioning;
  };
  // Form feeds for the dot-matrix and PCL printers, line feeds for the daisywheels, no eject
  // on the line printer; PCL positioning commands on the LaserJets and the DeskJet.
  const Expect expected[18] = {
      {0, 66, false}, {0, 66, false}, {0, 66, false}, {0, 66, false},  // Epsons
      {0, 60, true},  {0, 60, true},  {0, 60, true},  {0, 60, true},   // LaserJets, DeskJet
      {8, 66, false},                                                  // Diablo
      {0, 66, false}, {0, 66, false}, {0, 66, false}, {0, 66, false},  // IBM .. Star
      {8, 66, false}, {8, 66, false},                                  // NEC daisywheels
      {0, 66, false}, {0, 66, false},                                  // C. Itoh, Facit
      {4, 66, false},                                                  // DataProducts
  };
  // The table above, PrinterFamilies and the entries in the file are matched by index, so a family
  // added or moved in one of them has to be changed in the table as well.
  for (int i = 0; i < 18; ++i) {
    const char* name = PrinterFamilies[i].entryName;
    SCOPED_TRACE(name);
    EXPECT_EQ(lib->Entries()[i].name, name);
    EXPECT_FALSE(lib->Entries()[i].Deleted());
    PrinterDefinitionData pd;
    ASSERT_TRUE(lib->FindAndLoad(name, pd));
    EXPECT_EQ(lib->TakeStatus(), kLibOk);
    // Compares the two eject flags alone, since the owner flag is set on loading and the
    // positioning flag has its own check below.
    EXPECT_EQ(pd.flags & (kPdNoEject | kPdEjectByLineFeeds), expected[i].eject);
    EXPECT_EQ(pd.pageLength.ToDouble(), expected[i].pageLines);
    EXPECT_EQ(pd.lineHeight.ToDouble(), 1.0);
    EXPECT_EQ(pd.columnWidth.ToDouble(), 1.0);
    EXPECT_EQ(pd.line.ToDouble(), 1.0);
    EXPECT_EQ(pd.column.ToDouble(), 1.0);
    EXPECT_EQ(pd.status, 0);
    EXPECT_EQ(pd.device.type, kObjParallelDevice);
    EXPECT_EQ(pd.device.readinessMode, 2);
    const std::uint16_t procs[7] = {250, 251, 252, 253, 254, 252, 256};
    // Also shows that the codes are known to the library, as an unregistered one would have come
    // back as 0.
    EXPECT_TRUE(std::equal(pd.device.procedures, pd.device.procedures + 7, procs));
    EXPECT_EQ((pd.flags & kPdPositionCommands) != 0, expected[i].positioning);
    if (expected[i].positioning) {
      // The hex escape ends at '&', which is not a hex digit, so the text is the escape character
      // followed by "&a#R".
      EXPECT_EQ(pd.templates[0], std::optional<std::string>("\x1B&a#R"));
      EXPECT_EQ(pd.templates[1], std::optional<std::string>("\x1B&a#C"));
      EXPECT_EQ(pd.procedures[0], kProcPositioning);
    } else {
      // The other families store empty templates, which must come back as absent.
      for (const auto& t : pd.templates) EXPECT_FALSE(t.has_value());
      EXPECT_EQ(pd.procedures[0], 0);
    }
  }
}

}  // namespace
