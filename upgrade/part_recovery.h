#pragma once
// When a part's transfer begins again from block 1, and when it has begun
// again too often. Blocks carry no number on the line, so a block is never
// sent again on a guess: what the protocol gives is the part from its start
// (the block count announced again, the device's countdown, block 1), and
// the image sum at the end guards the result.
//
// A part begins again when
//   - the device counts down again (it restarted): free while the device
//     has answered nothing since the last start, as its own countdown at
//     the start of a part gives the third digit and the wait line;
//   - the device has not answered a block (or the sum request) for
//     kAnswerWait, or the verdict on the sum for kVerdictWait: a lost or
//     garbled answer, or a lost block;
//   - the device is plainly back at its idle output: it had answered in
//     this pass, and then said two sentences of its own traffic with no
//     answer between them, heard when the host last wrote more than
//     kWriteSettle ago (what it said before it heard the host does not
//     count). The device gives a part up when the host stops sending, and
//     is quiet during a part otherwise.
// Each of these but a free countdown counts; after kMaxRestarts the part is
// given up. A device that never gets past its countdown is caught by the
// answer wait, which its countdown lines do not hold off.

#include <chrono>
#include <cstdint>

namespace upgrade {

// Why a part began again from block 1 (front ends get it with where the
// device was left).
enum class RestartCause : std::uint8_t {
  None,
  DeviceRestarted,  // the device counted down again after taking part of it
  NoAnswer,         // no answer to a block, the sum request or the sum in time
  DeviceIdle,       // the device was back at its idle output in mid-part
};

inline constexpr std::uint32_t kMaxRestarts = 3;
// A block's answer comes within a few hundred ms, slow devices take a few
// seconds, and the countdown at a part's start about three.
inline constexpr std::chrono::milliseconds kAnswerWait(8000);
// From the image sum to the verdict the device programs the part.
inline constexpr std::chrono::milliseconds kVerdictWait(30000);
inline constexpr std::chrono::milliseconds kWriteSettle(1000);
// Sentences of idle output that show the device has left the part.
inline constexpr std::uint32_t kIdleSentences = 2;

class PartRecovery {
 public:
  // A part's transfer starts: no restart counted, nothing heard.
  void PartStarted();
  // The host wrote to the device (a block, the block count, the sum).
  void Wrote() { sinceWrite_ = {}; }
  // The device answered under the block reply code; `otherSentences` is the
  // channel's count of idle-output sentences so far.
  void Answered(std::uint32_t otherSentences);
  // One tick of `tick` while the part runs. `awaiting`: a block or the sum
  // is out and unanswered; `programming`: it is the sum. The cause of a
  // restart due now, or None.
  RestartCause Tick(std::chrono::milliseconds tick, bool awaiting, bool programming,
                    std::uint32_t otherSentences);
  // The part begins again for `cause`; false, counting nothing, when it has
  // begun again kMaxRestarts times already.
  bool Restart(RestartCause cause);

  // Restarts counted in this part, and the cause of the last.
  std::uint32_t Restarts() const { return restarts_; }
  RestartCause LastCause() const { return lastCause_; }

 private:
  std::uint32_t restarts_ = 0;
  RestartCause lastCause_ = RestartCause::None;
  // The device has answered since the part last (re)started.
  bool answered_ = false;
  std::chrono::milliseconds quiet_{};       // since the last answer or counted (re)start
  std::chrono::milliseconds sinceWrite_{};  // since the host last wrote
  std::uint32_t idleSeen_ = 0;              // idle-output sentences already accounted for
};

}  // namespace upgrade
