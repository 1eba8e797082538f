#include "app/upgrade_progress.h"

#include <algorithm>

#include "cli/progress.h"

namespace app {
namespace {

using std::chrono::duration_cast;
using std::chrono::milliseconds;

std::string PartTitle(int part) { return part == 2 ? "Application" : "Kernel"; }

}  // namespace

std::string SentBlockLine(const upgrade::SentBlock& block) {
  const char* note = block.kind == upgrade::BlockKind::Restarted ? ", the part restarted"
                     : block.kind == upgrade::BlockKind::Again   ? ", again"
                                                                 : "";
  return "[block " + std::to_string(block.block) + "/" + std::to_string(block.total) + note + ", " +
         std::to_string(block.bytes) + " bytes]";
}

void UpgradeProgress::BlockSent(const upgrade::SentBlock& block, Clock::time_point now) {
  if (block.part != part_) {
    part_ = block.part;
    phase_ = Phase::None;
  }
  if (block.part == 1 && block.total > 0) kernelBlocks_ = block.total;
  if (block.part == 2 && block.total > 0) applicationBlocks_ = block.total;
  // The part's clock starts with block 1, and again when the device makes
  // the part start over.
  if (block.block == 1 && block.kind != upgrade::BlockKind::Again) {
    phase_ = Phase::Sending;
    partStart_ = now;
  }
  if (phase_ == Phase::None) return;
  block_ = std::min(block.block, block.total);
  total_ = block.total;
  lastBlock_ = now;
  // After the last block the device checks the image.
  phase_ = block.block >= block.total ? Phase::Checking : Phase::Sending;
  Refresh(now);
}

void UpgradeProgress::PartFinished(int part) {
  if (part == 1) {
    phase_ = Phase::BetweenParts;
    block_ = total_;
    timeText_ = "Kernel programmed; the application comes next";
  }
}

void UpgradeProgress::RunEnded(const upgrade::RunEnd& end) {
  if (end.outcome == upgrade::WizardOutcome::Finished) {
    phase_ = Phase::Finished;
    timeText_ = "Kernel and application programmed.";
  } else if (phase_ != Phase::None) {
    phase_ = Phase::Ended;  // the text stays as it was
  }
}

void UpgradeProgress::Refresh(Clock::time_point now) {
  const std::string part = PartTitle(part_);
  if (phase_ == Phase::Sending) {
    cli::ProgressSample sample;
    sample.part = part_;
    sample.block = block_;
    sample.total = total_;
    sample.elapsed = duration_cast<milliseconds>(lastBlock_ - partStart_);
    timeText_ = part + ": " + cli::FormatDuration(duration_cast<milliseconds>(now - partStart_)) +
                " elapsed";
    if (const auto rest = cli::EstimateRemaining(sample)) {
      timeText_ += ", about " + cli::FormatDuration(*rest) + " left";
    }
  } else if (phase_ == Phase::Checking) {
    timeText_ = part + ": all blocks sent in " +
                cli::FormatDuration(duration_cast<milliseconds>(lastBlock_ - partStart_)) +
                "; the device checks them";
  }
}

std::optional<int> UpgradeProgress::OverallPercent() const {
  if (phase_ == Phase::Finished) return 100;
  if (!kernelBlocks_ || !applicationBlocks_) return std::nullopt;
  const std::uint64_t all = std::uint64_t{*kernelBlocks_} + *applicationBlocks_;
  if (all == 0) return std::nullopt;
  const std::uint64_t done = part_ == 2 ? *kernelBlocks_ + block_ : block_;
  return static_cast<int>(std::min<std::uint64_t>(100, done * 100 / all));
}

}  // namespace app
