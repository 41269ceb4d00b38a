/*
 * Holds the shared figures, created on the first call.
 */
#include "base/statistics.h"

Statistics& TheStatistics() {
  static Statistics statistics;
  return statistics;
}
