/*
 * Gives the errno value that stands for an exhausted disk quota.
 */
#include "base/error_numbers.h"

#include <cerrno>

int QuotaExceededError() {
  return EDQUOT;
}
