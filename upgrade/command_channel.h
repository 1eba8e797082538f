#pragma once
// The upgrade engine's vocabulary on the serial line: the proprietary
// commands it sends (DBG, TST, TPS, composed from the store's maker record),
// the raw writes of firmware blocks, and the device's DBG replies, kept by
// reply code (device_reply.h).
//
//   probe          $PZLX,C,DBG,700,1,,,,,,*hh then $PTST,,,,,000vv*hh
//   SendDbg        $P[ZLX,<letter>,]DBG,code,value,,0,,0,,0*hh
//   SendDbgRequest $P[ZLX,<letter>,]DBG,code,value,,,,,,*hh
//   final check    $PTPS,040,<sum as 8 hex digits>*hh
//
// The maker prefix of DBG carries the letter of the last DBG sentence
// received; none before the first.

#include <array>
#include <cstdint>

#include "nmea/framing.h"
#include "nmea/sentence_record.h"
#include "store/nmea_stack.h"
#include "upgrade/device_reply.h"
#include "upgrade/port_writer.h"
#include "upgrade/wizard_screen.h"
#include "upgrade/wizard_state.h"

namespace upgrade {

// Command codes.
inline constexpr int kDbgProbe = 700;
inline constexpr int kDbgDeviceInfo = 106;
inline constexpr int kDbgRequestPart = 107;
inline constexpr int kDbgBlockCount = 103;
inline constexpr int kTpsImageSum = 40;
inline constexpr int kProbeSearch = 16;
inline constexpr int kProbeDone = 0;
// The block count goes this many times in a row when a part starts.
inline constexpr int kBlockCountAnnouncements = 5;

class CommandChannel {
 public:
  // `state`: a failed write is silent while the automatic scan probes.
  CommandChannel(PortWriter& port, store::NmeaStack& nmea, WizardScreen& screen,
                 const WizardState& state);

  // Writes raw bytes. Without an open port: the plain message "Please connect
  // serial port first!" and false. True only when every byte was written.
  bool WriteToPort(const void* bytes, int count);
  // Composes the formatter's sentence from the maker record and writes it,
  // logging it in MemoTX. A failed write is silent in automatic mode.
  bool SendProprietaryCommand(const char* talker, const char* formatter);
  bool SendDbg(int code, int value);
  bool SendDbgRequest(int code, int value);
  bool SendProbe(int tstValue);
  bool SendFinalCheck(std::uint32_t imageSum);

  // A received line (CR LF, NUL-terminated) that the preparation did not
  // take: parsed when it is a sentence of at most 82 characters and its line
  // end, and for a maker sentence its DBG replies are applied.
  void ParseDeviceLine(const char* line);

  // The device's last reply under `code`.
  const DeviceReply& Reply(ReplyCode code) const { return replies_[ReplyIndex(code)]; }
  // Sets the reply under `code` aside: it is fresh again only when the
  // device answers after this.
  void SetAside(ReplyCode code) { replies_[ReplyIndex(code)].fresh = false; }
  // How many replies under the codes acted on have come in: the device has
  // answered since the count was last seen.
  std::uint32_t RepliesApplied() const { return repliesApplied_; }
  // How many sentences of other kinds than the maker's (the device's idle
  // output: positions, AIS messages) have been parsed.
  std::uint32_t OtherSentences() const { return otherSentences_; }

 private:
  void ApplyDeviceReplies();

  std::array<DeviceReply, kReplyCodes.size()> replies_ = [] {
    std::array<DeviceReply, kReplyCodes.size()> replies{};
    for (std::size_t i = 0; i < replies.size(); ++i) replies[i].code = kReplyCodes[i];
    return replies;
  }();
  std::uint32_t repliesApplied_ = 0;
  std::uint32_t otherSentences_ = 0;
  PortWriter& port_;
  store::NmeaStack& nmea_;
  WizardScreen& screen_;
  const WizardState& state_;
  char parseBuffer_[nmea::kLineBufferSize] = {};
  nmea::SentenceRecord parseRecord_{};
  nmea::SentenceRecord composeRecord_{};
};

// Asks the device for `part` (DBG 107): its answer is awaited from now on,
// whatever it said before.
void RequestPart(CommandChannel& channel, WizardState& state, int part);

}  // namespace upgrade
