/*
 * Turns raw field values into text and fetches the values that live in the memo file. A timestamp
 * is split into a day and the milliseconds within it, which then go through the date and time
 * formatters. ReadMemoFieldValue decodes the reference held in the record, asks the MemoSource for
 * its file and reads the value through it. The MemoSource looks for that file once and keeps the
 * outcome, good or bad.
 */
#include "engine/field_value.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "base/rounding.h"
#include "engine/bcd_value.h"
#include "engine/engine.h"
#include "engine/memo_file.h"

namespace {

bool IsLeap(std::int64_t year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Rounds down where C++ division truncates, so that days before year 1 fall in the cycle below: -1
// / 146097 gives -1, not 0, which leaves the remainder 146096.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

}  // namespace

std::string FormatDateValue(std::int64_t days) {
  // Count from 1 January of year 1 in 400-year cycles, then centuries, four-year groups and
  // years; each span's last part is the one that may hold the extra leap day.
  constexpr std::int64_t kCycle = 146097, kCentury = 36524, kGroup = 1461, kYear = 365;
  std::int64_t d = days - 1;
  const std::int64_t cycles = FloorDiv(d, kCycle);
  d -= cycles * kCycle;
  std::int64_t year = 1 + 400 * cycles;
  // The cap keeps a cycle's last day in its fourth century: d = 146096 divides to 4, but as 3 it
  // goes on to become 31 December of year 400.
  std::int64_t step = d / kCentury < 3 ? d / kCentury : 3;
  d -= step * kCentury;
  year += 100 * step;
  step = d / kGroup < 24 ? d / kGroup : 24;
  d -= step * kGroup;
  year += 4 * step;
  // Capped for the same reason: day 1460 of a four-year group divides to 4 but is the leap day's
  // extra day in the fourth year.
  step = d / kYear < 3 ? d / kYear : 3;
  d -= step * kYear;
  year += step;
  static const int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int month = 0;
  for (; month < 11; ++month) {
    const int length = kMonthDays[month] + (month == 1 && IsLeap(year) ? 1 : 0);
    if (d < length) break;
    d -= length;
  }
  char buffer[40];
  // Years before 1 (day 0 and earlier) take a sign, as ISO 8601 writes them.
  std::snprintf(buffer, sizeof buffer, "%s%04lld-%02d-%02d", year < 0 ? "-" : "",
                static_cast<long long>(year < 0 ? -year : year), month + 1,
                static_cast<int>(d) + 1);
  return buffer;
}

std::string FormatTimeValue(std::int64_t milliseconds) {
  const bool negative = milliseconds < 0;
  // Negated as unsigned, because the lowest int64 has no positive counterpart.
  const std::uint64_t ms = negative ? 0 - static_cast<std::uint64_t>(milliseconds)
                                    : static_cast<std::uint64_t>(milliseconds);
  const std::uint64_t seconds = ms / 1000;
  char buffer[48];
  // Hours do not wrap at 24: 90000000 ms gives 25:00:00.
  int n = std::snprintf(buffer, sizeof buffer, "%s%02llu:%02llu:%02llu", negative ? "-" : "",
                        static_cast<unsigned long long>(seconds / 3600),
                        static_cast<unsigned long long>(seconds / 60 % 60),
                        static_cast<unsigned long long>(seconds % 60));
  if (ms % 1000 != 0)
    std::snprintf(buffer + n, sizeof buffer - static_cast<std::size_t>(n), ".%03llu",
                  static_cast<unsigned long long>(ms % 1000));
  return buffer;
}

std::string FormatTimestampValue(double milliseconds) {
  constexpr std::int64_t kDay = 86400000;
  // Beyond this the value is no moment anyone recorded; write the number itself.
  if (!std::isfinite(milliseconds) || std::fabs(milliseconds) > 1e17)
    return FormatNumberValue(milliseconds);
  // Rounding comes before the split so that it can carry into the next day: 86399999.7 becomes day
  // 1 at 00:00:00.
  const std::int64_t ms = RoundHalfAwayFromZero(milliseconds);
  // Floor division keeps the time of day from 0 to 86399999 for negative values too: -1 ms is day
  // -1 at 23:59:59.999.
  const std::int64_t day = FloorDiv(ms, kDay);
  return FormatDateValue(day) + " " + FormatTimeValue(ms - day * kDay);
}

std::string FormatNumberValue(double value) {
  char buffer[64];
  // to_chars ignores the locale and writes no closing NUL, so the length comes from result.ptr.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// The pointer belongs to this object, so it must not outlive it; why is written only on failure.
const TableSource* MemoSource::File(std::string& why) {
  if (!tried_) {
    tried_ = true;
    path_ = find_(tablePath_);
    if (path_.empty()) {
      const std::size_t dot = tablePath_.rfind('.');
      problem_ = "the memo file " + tablePath_.substr(0, dot) + ".MB is missing";
    } else {
      FileStatus st;
      const EngineResult r = OpenFileSource(path_, file_, st);
      if (r != kEngineOk) problem_ = "cannot read " + path_ + ": " + EngineErrorText(r);
    }
  }
  if (!problem_.empty()) {
    why = problem_;
    return nullptr;
  }
  return file_.get();
}

bool ReadMemoFieldValue(const FieldInfo& f, const std::uint8_t* p, MemoSource& memos,
                        std::string& value, bool& isText, std::string& why) {
  value.clear();
  isText = f.type == FieldType::kMemo || f.type == FieldType::kFormattedMemo;
  if (!IsBlobField(f.type) || f.width < kBlobReferenceBytes) {
    why = "a field type this tool cannot read";
    return false;
  }
  const BlobReference ref = DecodeBlobReference(p, f.width);
  // A blank returns before the memo file is asked for, so blank values can be read even when that
  // file is missing.
  if (ref.length == 0) return true;
  const TableSource* file = memos.File(why);
  if (!file) return false;
  const auto read = [file](std::uint64_t offset, std::uint8_t* out, std::size_t n) {
    return file->ReadAt(offset, out, n);
  };
  if (!ReadBlobValue(read, file->Size(), ref, value, why)) return false;
  if (f.type == FieldType::kGraphic) {
    if (value.size() < kGraphicHeaderBytes) {
      why = "a picture shorter than its own header";
      return false;
    }
    value.erase(0, kGraphicHeaderBytes);
  }
  return true;
}
