#include "store/local_clock.h"

#include <chrono>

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

std::uint32_t SystemLocalClock::Seconds() { return static_cast<std::uint32_t>(std::time(nullptr)); }

}  // namespace store
