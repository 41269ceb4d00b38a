// The printer ports' devices as each system names and opens them, and the opening of files for
// writing that the ports and the report file use.
#include "base/printer_device.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "base/file_descriptor.h"
#include "base/file_open.h"
#include "base/file_status.h"

namespace {

namespace fs = std::filesystem;

// A port without a setting prints on the system's own device of its number, which a setting
// naming it never creates as a file.
TEST(BasePrinterDevice, APortsDefaultIsTheSystemsDevice) {
#if defined(_WIN32)
  const char* defaults[] = {"LPT1", "LPT2", "LPT3"};
  const PortPath kind = PortPath::kDeviceName;
#else
  const char* defaults[] = {"/dev/lp0", "/dev/lp1", "/dev/lp2"};
  const PortPath kind = PortPath::kDeviceFolder;
#endif
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(DefaultPortDevice(i), defaults[i]);
    EXPECT_EQ(KindOfPortPath(DefaultPortDevice(i)), kind) << i;
  }
}

// What a setting names: a device (by the system's name, or in its devices' folder) or a file.
TEST(BasePrinterDevice, ASettingNamesADeviceOrAFile) {
  const struct {
    const char* path;
    PortPath kind;
  } cases[] = {
#if defined(_WIN32)
    {"LPT1", PortPath::kDeviceName},
    {"lpt2:", PortPath::kDeviceName},
    {"PRN", PortPath::kDeviceName},
    {"nul", PortPath::kDeviceName},
    {"COM3", PortPath::kDeviceName},
    {"\\\\.\\LPT2", PortPath::kDeviceName},
    {"//./LPT3", PortPath::kDeviceName},
    {"\\\\server\\queue", PortPath::kDeviceName},
    {"\\\\server\\queue\\", PortPath::kDeviceName},
    {"//server/queue", PortPath::kDeviceName},
    {"\\\\server\\share\\lpt1.prn", PortPath::kFile},
    {"\\\\?\\C:\\print\\out.prn", PortPath::kFile},
    {"LPT0", PortPath::kFile},
    {"LPT10", PortPath::kFile},
    {"lpt1.prn", PortPath::kFile},
    {"C:\\print\\LPT1x", PortPath::kFile},
    {"/dev/lp0", PortPath::kFile},
#else
    {"/dev/lp0", PortPath::kDeviceFolder},
    {"/dev/usb/lp0", PortPath::kDeviceFolder},
    {"/dev/null", PortPath::kDeviceFolder},
    {"LPT1", PortPath::kFile},
    {"lpt1.prn", PortPath::kFile},
    {"/tmp/dev/lp0", PortPath::kFile},
    {"dev/lp0", PortPath::kFile},
#endif
  };
  for (const auto& c : cases) EXPECT_EQ(KindOfPortPath(c.path), c.kind) << c.path;
}

// A device that has no printer status (the null device) is opened and reports none: the port
// takes it as always ready.
TEST(BasePrinterDevice, TheNullDeviceHasNoPrinterStatus) {
#if defined(_WIN32)
  const UniqueFd fd(OpenPortDevice("NUL"));
#else
  const UniqueFd fd(OpenForWriting(kCurrentFolder, "/dev/null", {}));
#endif
  ASSERT_TRUE(fd.valid());
  std::uint8_t status = 0;
  EXPECT_FALSE(PrinterStatusOf(fd.get(), status));
  FileStatus st;
  ASSERT_TRUE(StatusOfOpenFile(fd.get(), st));
  EXPECT_TRUE(st.Device());
  EXPECT_TRUE(WriteAll(fd.get(), "x", 1));
}

class BaseFileOpen : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("sr-file-open-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    dir_.reset(OpenForReading(folder_.string()));
    ASSERT_TRUE(dir_.valid());
  }
  void TearDown() override {
    dir_.reset();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  std::string Read(const char* name) const {
    std::ifstream in(folder_ / name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  fs::path folder_;
  UniqueFd dir_;
};

// Each way of creating: only a file there, the one there or a new one, only a new one.
TEST_F(BaseFileOpen, AFileIsMadeOnlyAsAsked) {
  errno = 0;
  EXPECT_LT(OpenForWriting(dir_.get(), "missing", {}), 0);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_FALSE(fs::exists(folder_ / "missing"));
  {
    const UniqueFd made(OpenForWriting(dir_.get(), "new", {.creating = Creating::kOnlyNew}));
    ASSERT_TRUE(made.valid());
    EXPECT_TRUE(WriteAll(made.get(), "abc", 3));
  }
  errno = 0;
  EXPECT_LT(OpenForWriting(dir_.get(), "new", {.creating = Creating::kOnlyNew}), 0);
  EXPECT_EQ(errno, EEXIST);
  {
    const UniqueFd again(OpenForWriting(dir_.get(), "new", {.creating = Creating::kWhenMissing}));
    ASSERT_TRUE(again.valid());
    EXPECT_TRUE(WriteAll(again.get(), "X", 1));
  }
  EXPECT_EQ(Read("new"), "Xbc") << "an existing file is written from its start, not emptied";
  const UniqueFd existing(OpenForWriting(dir_.get(), "new", {}));
  ASSERT_TRUE(existing.valid());
  EXPECT_TRUE(EmptyOpenFile(existing.get()));
  EXPECT_EQ(Read("new"), "");
}

// A file open for writing only is read through a descriptor of its own, of that same file; a
// second descriptor writes on where the first is.
TEST_F(BaseFileOpen, AnOpenFileIsReadAgainAndDuplicated) {
  std::ofstream(folder_ / "data", std::ios::binary) << "content";
  const UniqueFd writer(OpenForWriting(dir_.get(), "data", {}));
  ASSERT_TRUE(writer.valid());
  FileStatus st;
  ASSERT_TRUE(StatusOfOpenFile(writer.get(), st));
  const UniqueFd reader(ReadingDescriptor(writer.get(), st));
  ASSERT_TRUE(reader.valid());
  char got[7] = {};
  std::size_t n = 0;
  EXPECT_TRUE(PreadAll(reader.get(), got, sizeof got, 0, n));
  EXPECT_EQ(std::string(got, n), "content");
  FileStatus other;
  std::ofstream(folder_ / "other") << "x";
  ASSERT_TRUE(StatusOfPath((folder_ / "other").string(), other));
  EXPECT_LT(ReadingDescriptor(writer.get(), other), 0) << "the status of another file";
  const UniqueFd copy(DuplicateDescriptor(writer.get()));
  ASSERT_TRUE(copy.valid());
  EXPECT_GT(copy.get(), 2);
  EXPECT_TRUE(WriteAll(writer.get(), "C", 1));
  EXPECT_TRUE(WriteAll(copy.get(), "O", 1));
  EXPECT_EQ(Read("data"), "COntent");
}

// A second name is the same file; a name taken is not given again; a name removed goes.
TEST_F(BaseFileOpen, AFileGetsASecondNameThatIsRemovedAgain) {
  std::ofstream(folder_ / "first") << "report";
  ASSERT_TRUE(AddNameAt(dir_.get(), "first", "second"));
  FileStatus a, b;
  ASSERT_TRUE(StatusOfName(dir_.get(), "first", a));
  ASSERT_TRUE(StatusOfName(dir_.get(), "second", b));
  EXPECT_TRUE(SameFile(a, b));
  EXPECT_EQ(b.links, 2u);
  errno = 0;
  EXPECT_FALSE(AddNameAt(dir_.get(), "first", "second"));
  EXPECT_EQ(errno, EEXIST);
  RemoveName(dir_.get(), "second");
  EXPECT_FALSE(fs::exists(folder_ / "second"));
  EXPECT_EQ(Read("first"), "report");
}

}  // namespace
