/*
 * Maps TBaudRate ordinals to bit rates and event types to Win32-style mask bits through two tables
 * indexed by enum ordinal, so each table's order must follow its enum.
 */
#include "comm/comm_types.h"

namespace comm {
namespace {

static_assert(br256000 + 1 == kBaudRateCount, "kBaudRateCount counts the TBaudRate members");
constexpr std::uint32_t kRates[kBaudRateCount] = {110,   300,   600,    1200,   2400,
                                                  4800,  9600,  14400,  19200,  38400,
                                                  56000, 57600, 115200, 128000, 256000};
// Ordered as TCommEventType (evBreak first), not by bit value, so kEventValues[e] is the bit of
// event e.
constexpr std::uint32_t kEventValues[] = {kEvBreak, kEvCts,    kEvDsr,    kEvErr,    kEvRing,
                                          kEvRlsd,  kEvRxChar, kEvRxFlag, kEvTxEmpty};

}  // namespace

// An ordinal past the table gives 0 instead of reading beyond it.
std::uint32_t BaudRateValue(TBaudRate rate) { return rate < kBaudRateCount ? kRates[rate] : 0; }

bool BaudRateFromValue(std::uint32_t bitsPerSecond, TBaudRate& rate) {
  for (int i = 0; i < kBaudRateCount; ++i) {
    if (kRates[i] == bitsPerSecond) {
      rate = static_cast<TBaudRate>(i);
      return true;
    }
  }
  return false;
}

std::uint32_t EventMaskValue(TCommEventType e) { return kEventValues[e]; }

std::uint32_t EventWaitMask(TCommEvents events) {
  std::uint32_t mask = 0;
  for (int e = evBreak; e <= evTxEmpty; ++e) {
    // Adding acts as OR because each bit is distinct and counted once: evCts with evRxChar gives
    // 0x0008 + 0x0001 = 0x0009.
    if (events & EventBit(static_cast<TCommEventType>(e))) mask += kEventValues[e];
  }
  return mask;
}

}  // namespace comm
