/*
 * Implements the system clock: calendar seconds from time, the steady clock in fractional seconds,
 * and the local time of day as text.
 */
#include "common/random.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace vema {

int64_t SystemClock::now_seconds() const { return static_cast<int64_t>(std::time(nullptr)); }

double SystemClock::steady_seconds() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string SystemClock::time_of_day() const {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills the caller's struct rather than shared storage. text has room for hh:mm:ss
  // and its terminator.
  localtime_r(&now, &local);
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

}  // namespace vema
