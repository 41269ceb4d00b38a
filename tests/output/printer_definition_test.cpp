// The printer definition's page eject and sending, on a device that records what it gets.
#include "output/printer_definition.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Takes bytes until `capacity` is reached, then fails with error 152.
class RecordingDevice : public OutputDevice {
 public:
  explicit RecordingDevice(std::size_t capacity = std::string::npos) : capacity_(capacity) {}
  std::size_t WriteBlock(const std::uint8_t* data, std::size_t n) override {
    ++blocks;
    std::size_t i = 0;
    for (; i < n; ++i) {
      if (bytes.size() >= capacity_) {
        error_ = kPrinterNotReady;
        break;
      }
      bytes.push_back(static_cast<char>(data[i]));
    }
    return i;
  }
  std::uint16_t TakeError() override {
    const std::uint16_t e = error_;
    error_ = 0;
    return e;
  }
  std::string bytes;
  int blocks = 0;

 private:
  std::size_t capacity_;
  std::uint16_t error_ = 0;
};

PrinterDefinitionData Data(std::uint16_t flags, double pageLength, double lineHeight, double line,
                           double column = 7) {
  PrinterDefinitionData d;
  d.flags = static_cast<std::uint16_t>(flags | kPdOwnsDevice);
  d.status = 99;  // cleared when the definition is put on a device
  d.pageLength = Real48::FromDouble(pageLength);
  d.lineHeight = Real48::FromDouble(lineHeight);
  d.line = Real48::FromDouble(line);
  d.column = Real48::FromDouble(column);
  d.columnWidth = Real48::FromDouble(1);
  return d;
}

std::string LineFeedEject(int lineFeeds) {
  return "\r\n" + std::string(lineFeeds, '\n');
}

TEST(OutputPrinterDefinition, NewPageByFlags) {
  struct Case {
    const char* what;
    std::uint16_t flags;
    double pageLength, lineHeight, line;
    std::string sent;
  };
  const Case cases[] = {
      {"form feed", 0, 66, 1, 1, "\f"},
      {"form feed whatever the geometry", kPdPositionCommands, 0, 0, 40, "\f"},
      {"no eject", kPdNoEject, 66, 1, 1, ""},
      {"no eject wins over line feeds", kPdNoEject | kPdEjectByLineFeeds, 66, 1, 1, ""},
      // n = (66 * 1 - 1) / 1 = 65 line feeds after the line end.
      {"line feeds from the top of the sheet", kPdEjectByLineFeeds, 66, 1, 1, LineFeedEject(65)},
      // n = (66 * 1 - 20) / 1 = 46.
      {"line feeds from line 20", kPdEjectByLineFeeds, 66, 1, 20, LineFeedEject(46)},
      // In 1/720 inch: n = (66 * 120 - 1) / 120 = 65.99 rounds to 66.
      {"line feeds in small units round up", kPdEjectByLineFeeds, 66, 120, 1, LineFeedEject(66)},
      // n = (11 * 0.5 - 0.3) / 0.5 = 10.4 rounds to 10.
      {"line feeds round down", kPdEjectByLineFeeds, 11, 0.5, 0.3, LineFeedEject(10)},
      // n = (10 * 2 - 3) / 2 = 8.5: a half rounds away from zero.
      {"a half rounds up", kPdEjectByLineFeeds, 10, 2, 3, LineFeedEject(9)},
      // Past the end of the sheet the count is negative: no line feeds after the line end.
      {"past the end of the sheet", kPdEjectByLineFeeds, 10, 1, 30, LineFeedEject(0)},
      {"a line height of 0", kPdEjectByLineFeeds, 66, 0, 1, LineFeedEject(0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingDevice device;
    PrinterDefinition pd(Data(c.flags, c.pageLength, c.lineHeight, c.line));
    pd.SetOutputDevice(&device);
    EXPECT_EQ(pd.Status(), 0);
    EXPECT_EQ(pd.Flags() & kPdOwnsDevice, 0);
    pd.NewPage();
    EXPECT_EQ(device.bytes, c.sent);
    EXPECT_EQ(pd.LinePosition(), 1.0);
    EXPECT_EQ(pd.ColumnPosition(), 1.0);
    EXPECT_EQ(pd.Status(), 0);
  }
}

TEST(OutputPrinterDefinition, OwnOperationsMoveThePosition) {
  RecordingDevice device;
  PrinterDefinition pd(Data(kPdEjectByLineFeeds, 66, 1, 1));
  pd.SetOutputDevice(&device);
  pd.NewLine();
  EXPECT_EQ(pd.LinePosition(), 2.0);
  EXPECT_EQ(pd.ColumnPosition(), 1.0);
  pd.LineFeed();
  pd.LineFeed();
  EXPECT_EQ(pd.LinePosition(), 4.0);
  EXPECT_EQ(device.bytes, "\r\n\n\n");
  // From line 4 the sheet ends after (66 - 4) line feeds.
  device.bytes.clear();
  pd.NewPage();
  EXPECT_EQ(device.bytes, LineFeedEject(62));
  // Text sent as such does not move the position.
  pd.Send("Hello");
  EXPECT_EQ(pd.LinePosition(), 1.0);
  EXPECT_EQ(pd.LineFeedsToPageEnd(), 65);
}

TEST(OutputPrinterDefinition, SendingStopsAtTheFirstFailureAndKeepsIt) {
  RecordingDevice device(5);
  PrinterDefinition pd(Data(kPdEjectByLineFeeds, 66, 1, 1));
  pd.SetOutputDevice(&device);
  pd.Send("abc");
  EXPECT_EQ(device.blocks, 1);  // one block
  pd.NewPage();                 // fails after two more bytes
  EXPECT_EQ(device.bytes, "abc\r\n");
  EXPECT_EQ(pd.Status(), kPrinterNotReady);
  EXPECT_EQ(pd.LinePosition(), 1.0);  // the position is reset all the same
  const int blocks = device.blocks;
  pd.Send("more");  // nothing is sent while the status is set
  pd.NewPage();
  EXPECT_EQ(device.blocks, blocks);
  // Put on a device again, the definition starts afresh.
  RecordingDevice other;
  pd.SetOutputDevice(&other);
  EXPECT_EQ(pd.Status(), 0);
  pd.NewPage();
  EXPECT_EQ(other.bytes, LineFeedEject(65));
}

TEST(OutputPrinterDefinition, DamagedGeometryCannotRunAway) {
  RecordingDevice device;
  PrinterDefinition pd(Data(kPdEjectByLineFeeds, 1e30, 1, 1));
  pd.SetOutputDevice(&device);
  pd.NewPage();
  EXPECT_EQ(device.bytes.size(), 2u + 32767u);
  // Without a device nothing is sent, and the position is reset all the same.
  PrinterDefinition alone(Data(kPdEjectByLineFeeds, 66, 1, 9));
  alone.NewPage();
  EXPECT_EQ(alone.LinePosition(), 1.0);
}

}  // namespace
