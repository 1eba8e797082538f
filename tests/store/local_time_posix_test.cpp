// The local time with its offset from UTC, in zones the TZ variable names
// (POSIX's form: the number is hours west of Greenwich), summer time and
// half hours included.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <ctime>
#include <optional>
#include <string>

#include "store/local_clock.h"

namespace store {
namespace {

// Sets TZ for the test's length.
class Zone {
 public:
  explicit Zone(const char* tz) {
    if (const char* was = std::getenv("TZ")) previous_ = was;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~Zone() {
    if (previous_) {
      setenv("TZ", previous_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::optional<std::string> previous_;
};

TEST(LocalTimeIso8601, GivesTheZonesOffset) {
  struct Case {
    const char* tz;
    std::time_t at;
    const char* text;
  };
  constexpr std::time_t kJuly2024Noon = 1719835200;     // 2024-07-01T12:00:00Z
  constexpr std::time_t kJanuary2024Noon = 1704110400;  // 2024-01-01T12:00:00Z
  const Case cases[] = {
      {"UTC0", 0, "1970-01-01T00:00:00+00:00"},
      {"IST-5:30", 0, "1970-01-01T05:30:00+05:30"},
      {"NST3:30", 0, "1969-12-31T20:30:00-03:30"},
      {"CET-1CEST,M3.5.0,M10.5.0/3", kJuly2024Noon, "2024-07-01T14:00:00+02:00"},
      {"CET-1CEST,M3.5.0,M10.5.0/3", kJanuary2024Noon, "2024-01-01T13:00:00+01:00"},
      {"HST10", kJanuary2024Noon, "2024-01-01T02:00:00-10:00"},
  };
  for (const Case& c : cases) {
    const Zone zone(c.tz);
    EXPECT_EQ(LocalTimeIso8601(c.at), c.text) << c.tz;
  }
}

}  // namespace
}  // namespace store
