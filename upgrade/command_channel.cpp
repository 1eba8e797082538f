/*
 * Turns the engine's commands into sentences on the port, and the device's replies into values
 * kept per reply code. Each send fills a field set of the store's maker record (DBG, TST or TPS),
 * has the library compose the sentence into a stack buffer, then writes it and logs it in MemoTX.
 * On the way in, a device line is copied into parseBuffer_ and parsed into parseRecord_; for maker
 * sentences, the fresh DBG pairs move into replies_. ApplyDeviceReplies reads its pairs from the
 * same dbg record that SendDbg and SendDbgRequest overwrite.
 */
#include "upgrade/command_channel.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "nmea/classification.h"

namespace upgrade {
namespace {

// The longest line taken as a sentence, line end included.
constexpr std::size_t kMaxSentenceLine = 82;

// A reply value comes back from its single-precision form by truncation; one
// beyond the 32-bit range stays at the range's end.
std::int32_t TruncatedReply(float value) {
  // Widening to double keeps the float exact before truncating: 3.9f gives 3 and -2.5f gives -2.
  // Because 2147483647 as a float rounds up to 2147483648, the upper clamp is what returns
  // INT32_MAX for it.
  const double whole = std::trunc(static_cast<double>(value));
  if (whole >= 2147483647.0) return INT32_MAX;
  if (whole <= -2147483648.0) return INT32_MIN;
  return static_cast<std::int32_t>(whole);
}

std::string WithoutLineEnd(const char* sentence) {
  std::string text = sentence;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

}  // namespace

CommandChannel::CommandChannel(PortWriter& port, store::NmeaStack& nmea, WizardScreen& screen,
                               const WizardState& state)
    : port_(port), nmea_(nmea), screen_(screen), state_(state) {}

bool CommandChannel::WriteToPort(const void* bytes, int count) {
  if (!port_.Connected()) {
    screen_.Plain("Please connect serial port first!");
    return false;
  }
  // A short write fails, and so does a count of zero.
  return port_.Write(bytes, count) == count && count > 0;
}

bool CommandChannel::SendProprietaryCommand(const char* talker, const char* formatter) {
  char sentence[nmea::kLineBufferSize];
  if (!nmea_.library.ComposeSentence(sentence, composeRecord_, formatter, talker)) {
    screen_.Log(LogPane::MemoTX, std::string("Compose $") + talker + formatter + " fails!");
    return false;
  }
  if (WriteToPort(sentence, static_cast<int>(std::strlen(sentence)))) {
    screen_.Log(LogPane::MemoTX, WithoutLineEnd(sentence));
    return true;
  }
  // In automatic mode a failed write still reports success: the scan goes on without a message
  // box, and nothing is logged.
  if (state_.AutomaticMode) return true;
  screen_.Plain("Command sending fail!");
  screen_.Log(LogPane::MemoTX, WithoutLineEnd(sentence));
  return false;
}

bool CommandChannel::SendDbg(int code, int value) {
  store::DbgRecord& dbg = nmea_.sentences.Maker().dbg;
  dbg.codes[0] = static_cast<std::int16_t>(code);
  dbg.values[0] = value;
  // Only the first pair carries the command; the other three use code 999. SendDbgRequest differs
  // only in giving them the empty marker as value instead of 0.
  for (int i = 1; i < 4; ++i) {
    dbg.codes[i] = 999;
    dbg.values[i] = 0;
  }
  return SendProprietaryCommand("P", "DBG");
}

bool CommandChannel::SendDbgRequest(int code, int value) {
  store::DbgRecord& dbg = nmea_.sentences.Maker().dbg;
  dbg.codes[0] = static_cast<std::int16_t>(code);
  dbg.values[0] = value;
  for (int i = 1; i < 4; ++i) {
    dbg.codes[i] = 999;
    dbg.values[i] = static_cast<std::int32_t>(nmea::kEmptyU32);
  }
  return SendProprietaryCommand("P", "DBG");
}

bool CommandChannel::SendProbe(int tstValue) {
  // A fixed text, not composed from the record: it always carries the
  // maker letter C.
  char probe[nmea::kLineBufferSize] = "$PZLX,C,DBG,700,1,,,,,,";
  nmea::AppendChecksum(probe);
  screen_.Log(LogPane::MemoTX, WithoutLineEnd(probe));
  // If the probe write fails, the TST sentence is not sent at all.
  if (!WriteToPort(probe, static_cast<int>(std::strlen(probe)))) return false;

  store::TstRecord& tst = nmea_.sentences.Maker().tst;
  tst.number = 99999;  // the first four fields go empty
  tst.twoDigit = 99;
  tst.lowerLetter = 0x40;
  tst.upperLetter = 0x40;
  // Only the low 16 bits are kept; the callers pass kProbeSearch (16) or kProbeDone (0).
  tst.value = static_cast<std::uint16_t>(tstValue);
  return SendProprietaryCommand("P", "TST");
}

bool CommandChannel::SendFinalCheck(std::uint32_t imageSum) {
  store::TpsRecord& tps = nmea_.sentences.Maker().tps;
  tps.number = kTpsImageSum;
  // This gives eight uppercase hex digits with leading zeros, so 0x1A2B is sent as "00001A2B".
  std::snprintf(tps.text, sizeof tps.text, "%08X", imageSum);
  return SendProprietaryCommand("P", "TPS");
}

void CommandChannel::ParseDeviceLine(const char* line) {
  if (line[0] != '$' && line[0] != '!') return;
  const std::size_t length = std::strlen(line);
  // The 82-character limit includes the line end. Longer lines are dropped without being counted.
  if (length > kMaxSentenceLine) return;
  // The NUL is copied too, and the parse works on this copy, leaving the caller's line unchanged.
  std::memcpy(parseBuffer_, line, length + 1);
  if (!nmea_.library.ParseSentence(parseBuffer_, parseRecord_)) return;
  if (nmea::ClassifyFormatter(parseRecord_) != nmea::CategoryMaker) {
    ++otherSentences_;
    return;
  }
  ApplyDeviceReplies();
}

void CommandChannel::ApplyDeviceReplies() {
  // The four code-value pairs in order: a later one under the same code
  // overrides an earlier one.
  store::DbgRecord& dbg = nmea_.sentences.Maker().dbg;
  for (std::size_t i = 0; i < 4; ++i) {
    // A pair is used only when the parse marked it fresh. Clearing the mark keeps the same pair
    // from being applied twice.
    if (dbg.fresh[i] == 0) continue;
    dbg.fresh[i] = 0;
    const std::size_t index = ReplyIndex(static_cast<ReplyCode>(dbg.codes[i]));
    // Codes that are not listed in kReplyCodes map to the array's size and are skipped.
    if (index == replies_.size()) continue;
    // The value passes through float, so precision is lost above 2^24: 16777217 arrives as
    // 16777216.
    replies_[index].value = TruncatedReply(static_cast<float>(dbg.values[i]));
    replies_[index].fresh = true;
    ++repliesApplied_;
  }
}

void RequestPart(CommandChannel& channel, WizardState& state, int part) {
  // Setting the Part reply aside first means a reply received before this request cannot pass as
  // its answer.
  channel.SetAside(ReplyCode::Part);
  state.RequestedPart = part;
  state.PartRequests = 1;
  state.PartRequestWait = 0;
  channel.SendDbg(kDbgRequestPart, part);
  // The request is marked pending whether or not SendDbg succeeded.
  state.PartRequestPending = true;
}

}  // namespace upgrade
