#include "store/local_clock.h"

#include <chrono>
#include <cstdio>

namespace store {

LocalDateTime SystemLocalClock::LocalNow() {
  using namespace std::chrono;
  const auto now = system_clock::now().time_since_epoch();
  const long long second = duration_cast<seconds>(now).count();
  if (second != cachedSecond_) {
    const std::tm local = LocalTimeOf(static_cast<std::time_t>(second));
    cached_.year = static_cast<std::uint16_t>(local.tm_year + 1900);
    cached_.month = static_cast<std::uint8_t>(local.tm_mon + 1);
    cached_.day = static_cast<std::uint8_t>(local.tm_mday);
    cached_.hour = static_cast<std::uint8_t>(local.tm_hour);
    cached_.minute = static_cast<std::uint8_t>(local.tm_min);
    cached_.second = static_cast<std::uint8_t>(local.tm_sec > 59 ? 59 : local.tm_sec);
    cachedSecond_ = second;
  }
  LocalDateTime result = cached_;
  result.hundredths =
      static_cast<std::uint8_t>(duration_cast<milliseconds>(now).count() % 1000 / 10);
  return result;
}

std::string LocalTimeIso8601(std::time_t seconds) {
  using namespace std::chrono;
  const std::tm local = LocalTimeOf(seconds);
  // The offset is what the local time reads ahead of UTC; worked out from
  // the calendar, as strftime's %z is no offset on every system.
  const sys_days day =
      year(local.tm_year + 1900) / month(static_cast<unsigned>(local.tm_mon + 1)) / local.tm_mday;
  const long long readAsUtc = duration_cast<std::chrono::seconds>(day.time_since_epoch()).count() +
                              local.tm_hour * 3600LL + local.tm_min * 60LL + local.tm_sec;
  // To the nearest minute: a leap second reads one second ahead.
  const long long ahead = readAsUtc - static_cast<long long>(seconds);
  const long long offsetMinutes = (ahead + (ahead < 0 ? -30 : 30)) / 60;
  // An offset is less than a day.
  const int east = static_cast<int>((offsetMinutes < 0 ? -offsetMinutes : offsetMinutes) % 1440);
  char text[80];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                offsetMinutes < 0 ? '-' : '+', east / 60, east % 60);
  return text;
}

std::uint32_t SystemLocalClock::Seconds() { return static_cast<std::uint32_t>(std::time(nullptr)); }

}  // namespace store
