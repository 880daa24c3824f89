/*
 * Adds the user and system time getrusage reports for the process, each joined from whole seconds
 * and microseconds into one double.
 */
#include "platform/process_times.h"

#include <sys/resource.h>

namespace orvek {

namespace {

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; }

}  // namespace

double process_cpu_seconds() {
  rusage usage{};
  if (::getrusage(RUSAGE_SELF, &usage) != 0) return 0.0;
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace orvek
