#pragma once
// The PC clock as the AIS target table sees it: the local date and time for
// the first- and last-heard stamps, and a seconds count for the creation
// time. Injected, so tests set the time.

#include <cstdint>
#include <ctime>
#include <string>

namespace store {

struct LocalDateTime {
  std::uint16_t year = 0;
  std::uint8_t month = 0;  // 1..12
  std::uint8_t day = 0;    // 1..31
  std::uint8_t hour = 0;
  std::uint8_t minute = 0;
  std::uint8_t second = 0;
  std::uint8_t hundredths = 0;
};

// The broken-down local time of `seconds` in the machine's time zone,
// safe to call from any thread (one source file per system).
std::tm LocalTimeOf(std::time_t seconds);

// The local time of `seconds` in ISO 8601 with its offset from UTC, to the
// second: "2024-05-01T12:34:56+02:00".
std::string LocalTimeIso8601(std::time_t seconds);

class LocalClock {
 public:
  virtual ~LocalClock() = default;
  virtual LocalDateTime LocalNow() = 0;
  virtual std::uint32_t Seconds() = 0;
};

// The machine's clock. The broken-down local time is worked out again only
// when the second changes, as the target table asks for it on every message.
class SystemLocalClock final : public LocalClock {
 public:
  LocalDateTime LocalNow() override;
  std::uint32_t Seconds() override;

 private:
  long long cachedSecond_ = -1;
  LocalDateTime cached_{};
};

}  // namespace store
