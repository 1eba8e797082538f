/*
 * Tracks whether the wizard is waiting on the device and raises a notice each time the wait grows
 * by another kQuietNoticeSeconds. Awaited reads the state to decide what is awaited: a block reply
 * during transfer or final check, a ready answer while a part request is pending, or nothing. Tick
 * counts its calls in TimerUpgrade intervals. The count restarts when the awaited answer changes,
 * when any reply arrives, or when nothing is awaited, and Tick reports Ended if a notice was
 * showing. QuietNoticeText words the snapshot that Tick stores in last_.
 */
#include "upgrade/device_quiet.h"

#include <algorithm>

#include "upgrade/wizard_view.h"

namespace upgrade {
namespace {

AwaitedAnswer Awaited(const WizardState& state, const TransferState& transfer,
                      const CommandChannel& channel) {
  if (state.UpgradeRunning && state.WizardStage >= Stage::Transfer) {
    // The final check waits for the device whatever its last reply was.
    const bool awaiting = transfer.Step == SequencerStep::Awaiting &&
                          !JudgedReply(transfer.Step, channel.Reply(ReplyCode::Block));
    const bool waiting = awaiting || state.WizardStage == Stage::FinalCheck;
    return waiting ? AwaitedAnswer::BlockReply : AwaitedAnswer::None;
  }
  // A ready answer is awaited only after identification, with a part request pending and the file
  // check still waiting.
  if (state.WizardStage != Stage::Idle && state.DeviceIdentified && state.PartRequestPending &&
      state.FileCheckState == kFileCheckWaiting) {
    return AwaitedAnswer::PartReady;
  }
  return AwaitedAnswer::None;
}

}  // namespace

std::string QuietNoticeText(const QuietNotice& notice) {
  const std::string seconds = std::to_string(notice.seconds);
  if (notice.awaiting == AwaitedAnswer::PartReady) {
    // Part 2 is named the application; any other part number is named the kernel.
    return std::string("The device has not said that it is ready for the ") +
           (notice.part == 2 ? "application" : "kernel") + " for " + seconds +
           " s. Check the cable and that the device is on.";
  }
  return "No reply from the device for " + seconds +
         " s. Check the cable and that the device is on.";
}

DeviceQuietWatch::Change DeviceQuietWatch::Tick(const WizardState& state,
                                                const TransferState& transfer,
                                                const CommandChannel& channel) {
  const AwaitedAnswer awaiting = Awaited(state, transfer, channel);
  const bool answered = channel.RepliesApplied() != replies_;
  // A new reply is detected by comparing RepliesApplied with the count saved at the last reset.
  if (awaiting != awaiting_ || answered || awaiting == AwaitedAnswer::None) {
    const bool wasQuiet = noticed_;
    awaiting_ = awaiting;
    replies_ = channel.RepliesApplied();
    ticks_ = 0;
    nextNotice_ = kQuietNoticeSeconds;
    noticed_ = false;
    return wasQuiet ? Change::Ended : Change::None;
  }
  ++ticks_;
  const auto tick = TimerInterval(TimerId::TimerUpgrade).count();
  // Elapsed milliseconds are ticks times the interval. The first notice comes at
  // kQuietNoticeSeconds, and each later one comes that much after the previous one, while the
  // count keeps running.
  if (ticks_ * tick < static_cast<std::int64_t>(nextNotice_) * 1000) return Change::None;

  last_.awaiting = awaiting;
  last_.part = awaiting == AwaitedAnswer::PartReady ? state.RequestedPart : state.UpgradePart;
  last_.total = transfer.BlockTotal;
  // The block is clamped to the total, so the notice never shows a block past the end.
  last_.block = std::min(transfer.BlockIndex, transfer.BlockTotal);
  last_.seconds = nextNotice_;
  nextNotice_ += kQuietNoticeSeconds;
  noticed_ = true;
  return Change::Notice;
}

}  // namespace upgrade
