#include "base/calendar.h"

std::tm LocalCalendarTime(std::time_t moment) {
  std::tm local{};
  ::localtime_s(&local, &moment);
  return local;
}

std::tm UtcCalendarTime(std::time_t moment) {
  std::tm utc{};
  ::gmtime_s(&utc, &moment);
  return utc;
}
