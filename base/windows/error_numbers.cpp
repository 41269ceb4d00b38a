#include "base/error_numbers.h"

int QuotaExceededError() {
  return -1;
}
