// The calendar date and time of a moment, in the local time zone or in UTC, as the system's
// own time zone rules give them.
#pragma once

#include <ctime>

std::tm LocalCalendarTime(std::time_t moment);
std::tm UtcCalendarTime(std::time_t moment);
