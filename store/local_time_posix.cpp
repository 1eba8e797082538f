// POSIX: localtime_r, which keeps no state between calls.

#include "store/local_clock.h"

namespace store {

std::tm LocalTimeOf(std::time_t seconds) {
  std::tm local{};
  localtime_r(&seconds, &local);
  return local;
}

}  // namespace store
