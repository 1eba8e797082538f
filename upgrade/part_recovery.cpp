#include "upgrade/part_recovery.h"

namespace upgrade {

void PartRecovery::PartStarted() { *this = PartRecovery{}; }

void PartRecovery::Answered(std::uint32_t otherSentences) {
  answered_ = true;
  quiet_ = {};
  idleSeen_ = otherSentences;
}

RestartCause PartRecovery::Tick(std::chrono::milliseconds tick, bool awaiting, bool programming,
                                std::uint32_t otherSentences) {
  sinceWrite_ += tick;
  // Lines the device sent before it heard the host (its idle output up to
  // the block count, read after the pause before the application) say
  // nothing of where it is now.
  if (sinceWrite_ < kWriteSettle) idleSeen_ = otherSentences;
  if (!awaiting) return RestartCause::None;
  quiet_ += tick;
  // Idle output from a device that has not answered since the part began
  // (again) says only that it has not begun yet: its block count may still
  // be on the way, and the answer wait covers that.
  if (answered_ && otherSentences - idleSeen_ >= kIdleSentences) return RestartCause::DeviceIdle;
  if (quiet_ >= (programming ? kVerdictWait : kAnswerWait)) return RestartCause::NoAnswer;
  return RestartCause::None;
}

bool PartRecovery::Restart(RestartCause cause) {
  const bool counted = cause != RestartCause::DeviceRestarted || answered_;
  answered_ = false;
  sinceWrite_ = {};
  if (!counted) return true;
  lastCause_ = cause;
  if (restarts_ >= kMaxRestarts) return false;
  ++restarts_;
  quiet_ = {};
  return true;
}

}  // namespace upgrade
