// Field values as the export writes them: dates yyyy-mm-dd, times hh:mm:ss with .mmm when
// not a whole second, timestamps yyyy-mm-dd hh:mm:ss (likewise), numbers in their shortest
// exact decimal form, bytes in base64.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A date as days counted from 1 January of year 1, which is day 1.
std::string FormatDateValue(std::int64_t days);
// Milliseconds since midnight.
std::string FormatTimeValue(std::int64_t milliseconds);
// Milliseconds since the start of day 0 of FormatDateValue's count.
std::string FormatTimestampValue(double milliseconds);
// The shortest text that reads back as the same double.
std::string FormatNumberValue(double value);
// Bytes in base64 (RFC 4648, with '=' padding, no line breaks).
std::string FormatBase64(std::string_view bytes);
