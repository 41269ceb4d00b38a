/*
 * Sends the printer's control bytes and keeps the sheet position in the definition's data. Moves
 * go through Send, which does nothing once a status is set, while the position advances
 * regardless: it follows the moves requested, not the bytes delivered. SetOutputDevice clears the
 * status, so sending can resume.
 */
#include "output/printer_definition.h"

#include <cmath>

#include "base/rounding.h"

void PrinterDefinition::SetOutputDevice(OutputDevice* device) {
  device_ = device;
  data_.flags = static_cast<std::uint16_t>(data_.flags & ~kPdOwnsDevice);
  data_.status = 0;
}

void PrinterDefinition::Send(std::string_view bytes) {
  if (data_.status != 0 || bytes.empty()) return;
  if (!device_) return;
  const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const std::size_t written = device_->WriteBlock(p, bytes.size());
  const std::uint16_t error = device_->TakeError();
  // A short write counts as not ready when the device reports no error of its own.
  if (written < bytes.size() || error != 0) data_.status = error != 0 ? error : kPrinterNotReady;
}

void PrinterDefinition::NewLine() {
  Send("\r\n");
  SetLine(LinePosition() + LineHeight());
  data_.column = Real48::FromDouble(1);
}

void PrinterDefinition::LineFeed() {
  Send("\n");
  SetLine(LinePosition() + LineHeight());
}

long PrinterDefinition::LineFeedsToPageEnd() const {
  const double height = LineHeight();
  if (height == 0.0) return 0;
  double n = (PageLength() * height - LinePosition()) / height;
  if (!std::isfinite(n) || n < 0) return 0;
  if (n > kMaxLineFeeds) n = kMaxLineFeeds;
  return static_cast<long>(RoundNonNegative(n));
}

void PrinterDefinition::NewPage() {
  if (Flags() & kPdNoEject) {
    // The printer takes no eject.
  } else if (Flags() & kPdEjectByLineFeeds) {
    const long n = LineFeedsToPageEnd();
    NewLine();
    for (long i = 0; i < n && data_.status == 0; ++i) LineFeed();
  } else {
    Send("\f");
  }
  data_.column = Real48::FromDouble(1);
  data_.line = Real48::FromDouble(1);
}
