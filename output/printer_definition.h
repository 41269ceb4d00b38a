// The printer definition loaded from the library: page and line geometry, the eject method,
// its position on the sheet and the device its own printing goes to.
//
// Only the definition's own operations move its position: a new line (carriage return, line
// feed; the line position grows by one line height, the column goes back to 1), a line feed
// (the line position grows by one line height) and a new page (column and line back to 1).
// Text written to the report output does not move it.
//
// Sending: nothing is sent while the status is not 0. The bytes go to the output device as one
// block; the device stops at the first byte it cannot write, and its error becomes the
// definition's status (the first error is kept).
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "output/printer_library.h"
#include "output/printer_port.h"

class PrinterDefinition {
 public:
  explicit PrinterDefinition(PrinterDefinitionData data) : data_(std::move(data)) {}

  std::uint16_t Flags() const { return data_.flags; }
  std::uint16_t Status() const { return data_.status; }
  double ColumnPosition() const { return data_.column.ToDouble(); }
  double LinePosition() const { return data_.line.ToDouble(); }
  double LineHeight() const { return data_.lineHeight.ToDouble(); }
  double PageLength() const { return data_.pageLength.ToDouble(); }

  // Puts the definition on a device it does not own (the stored device is dropped) and
  // clears its status.
  void SetOutputDevice(OutputDevice* device);
  OutputDevice* Device() const { return device_; }

  // Sends the bytes to the device (see above).
  void Send(std::string_view bytes);
  // Carriage return and line feed; one line height down, column 1.
  void NewLine();
  // Line feed; one line height down.
  void LineFeed();
  // Ejects the sheet: nothing when the flags say the printer takes no eject (4); line feeds
  // to the end of the sheet when it ejects by line feeds (8); else a form feed. Column and line
  // go back to 1 in every case.
  void NewPage();

  // The number of line feeds that end the sheet: (page length x line height - line position)
  // / line height, rounded to the nearest whole number (halves away from zero). A damaged
  // definition cannot make it run away: 0 for a line height of 0 or a negative count, at most
  // kMaxLineFeeds.
  long LineFeedsToPageEnd() const;
  static constexpr double kMaxLineFeeds = 32767;

 private:
  void SetLine(double line) { data_.line = Real48::FromDouble(line); }

  PrinterDefinitionData data_;
  OutputDevice* device_ = nullptr;
};
