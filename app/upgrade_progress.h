#pragma once
// What the upgrade page and the log show of a transfer beyond the per-part
// bar: the block that just went out, the part's elapsed time and time left,
// and the progress of the whole upgrade (kernel and application together).
// Fed from the core's events (upgrade/wizard_events.h) and the time;
// toolkit-free, so tests feed it events and times of their own.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "upgrade/wizard_events.h"

namespace app {

// The log line of a block that went out ("[block 5/64, 263 bytes]", as
// `aisfw --trace` writes it). Blocks are raw writes that the log panes do
// not see otherwise.
std::string SentBlockLine(const upgrade::SentBlock& block);

class UpgradeProgress {
 public:
  using Clock = std::chrono::steady_clock;

  void BlockSent(const upgrade::SentBlock& block, Clock::time_point now);
  void PartFinished(int part);
  void RunEnded(const upgrade::RunEnd& end);
  // The elapsed time moves on between blocks: the text again at `now`.
  void Refresh(Clock::time_point now);
  // The application's block count, known from its image before its part
  // starts (none: not known, so no overall progress until it is).
  void SetApplicationBlocks(std::optional<std::uint32_t> blocks) { applicationBlocks_ = blocks; }
  // Forgets everything: a new run.
  void Reset() { *this = UpgradeProgress{}; }

  // "Kernel: 0:04 elapsed, about 0:05 left", and what follows a part;
  // empty before the first block.
  const std::string& TimeText() const { return timeText_; }
  // Both parts together, 0 to 100; none while a part's size is unknown.
  std::optional<int> OverallPercent() const;

 private:
  enum class Phase : std::uint8_t { None, Sending, Checking, BetweenParts, Finished, Ended };

  Phase phase_ = Phase::None;
  int part_ = 0;
  Clock::time_point partStart_{};
  Clock::time_point lastBlock_{};
  std::uint32_t block_ = 0;
  std::uint32_t total_ = 0;
  std::optional<std::uint32_t> kernelBlocks_;
  std::optional<std::uint32_t> applicationBlocks_;
  std::string timeText_;
};

}  // namespace app
