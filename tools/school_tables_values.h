// Field values as the export writes them: dates, times, timestamps and numbers as the engine
// writes them as text (engine/field_value.h), bytes in base64.
#pragma once

#include <string>
#include <string_view>

// Bytes in base64 (RFC 4648, with '=' padding, no line breaks).
std::string FormatBase64(std::string_view bytes);
