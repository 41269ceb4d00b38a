/*
 * Turns a moment into local or UTC calendar fields without shared static storage.
 */
#include "base/calendar.h"

std::tm LocalCalendarTime(std::time_t moment) {
  std::tm local{};
  ::localtime_r(&moment, &local);
  return local;
}

std::tm UtcCalendarTime(std::time_t moment) {
  std::tm utc{};
  ::gmtime_r(&moment, &utc);
  return utc;
}
