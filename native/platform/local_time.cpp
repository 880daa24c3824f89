/*
 * Splits the system clock's current time into local hour, minute and second, or gives nothing when
 * either step fails.
 */
#include "platform/local_time.h"

#include <time.h>

namespace orvek {

std::optional<LocalTime> local_time_now() {
  const time_t now = ::time(nullptr);
  if (now == static_cast<time_t>(-1)) return std::nullopt;
  struct tm parts {};
  if (!::localtime_r(&now, &parts)) return std::nullopt;
  return LocalTime{parts.tm_hour, parts.tm_min, parts.tm_sec};
}

}  // namespace orvek
