/*
 * Plays the device side of a firmware upload on a serial line in simulated time. The host side
 * feeds bytes through Receive, moves the clock with Advance, and collects the device's bytes with
 * TakeOutput and its log with TakeNotes. The device goes from Idle (idle sentences, information
 * block, part request) through a Countdown after a block count, Blocks, FinalCheck awaiting the
 * image sum, and Programming, to a verdict that returns it to Idle; Silent and HungUp stop it for
 * good. All output passes through Queue so that delayed answers and later lines keep one serial
 * order. Configured faults are looked up by kind where they act, and every random choice comes
 * from the seeded generator.
 */
#include "sim/transponder.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <utility>

#include "firmware/code_block.h"
#include "firmware/image_file.h"
#include "sim/host_sentence.h"
#include "sim/idle_traffic.h"

namespace sim {
namespace {

// Advance cycles the idle output through four slots: slot 0 is a position sentence, slots 1 to 3
// are vessel reports 0 to 2.
constexpr std::int64_t kIdleSlotMs = 250;  // one idle sentence per slot
// Stands for "no event", so std::min in Advance passes over events that are not due.
constexpr std::int64_t kNever = INT64_MAX;
// Beyond this many buffered bytes without a line end, TakeLine drops the buffer.
constexpr std::size_t kMaxPendingLine = 4096;

// Truncates to tenths of a second: 1550 gives "1.5s" and 62340 gives "62.3s".
std::string Ms(std::int64_t ms) {
  return std::to_string(ms / 1000) + "." + std::to_string(ms % 1000 / 100) + "s";
}

// A sentence whose checksum no longer matches its body.
std::string WithWrongChecksum(std::string sentence) {
  // The last '*' is used, so a '*' inside the body does not matter; without two characters after
  // it, the sentence is returned unchanged.
  const std::size_t star = sentence.rfind('*');
  if (star == std::string::npos || star + 3 > sentence.size()) return sentence;
  // std::stoul throws if the text after the star does not start with a hex digit.
  const unsigned sum = static_cast<unsigned>(std::stoul(sentence.substr(star + 1, 2), nullptr, 16));
  char wrong[3];
  // XOR with a nonzero mask gives a value that differs from the one read: 0x3C becomes 0x66. It is
  // written as two uppercase digits.
  std::snprintf(wrong, sizeof wrong, "%02X", (sum ^ 0x5Au) & 0xFFu);
  sentence.replace(star + 1, 2, wrong);
  return sentence;
}

}  // namespace

// The member initialisers read config_ after the move, which relies on config_ being declared
// before hostBaud_ and random_. The seed arithmetic wraps modulo 2^64, and seed 0 gives state 1.
// The host starts at the device's own speed.
VirtualTransponder::VirtualTransponder(TransponderConfig config)
    : config_(std::move(config)),
      hostBaud_(config_.baud),
      random_(config_.seed * 0x9E3779B97F4A7C15ull + 1) {}

// If a kind is given twice, the first one listed wins; nullptr means the fault is off.
const Fault* VirtualTransponder::FindFault(FaultKind kind) const {
  for (const Fault& f : config_.faults) {
    if (f.kind == kind) return &f;
  }
  return nullptr;
}

// The seed decides every random choice, so a run can be repeated.
std::uint64_t VirtualTransponder::Random() { return random_.Next(); }

// Inclusive bounds: RandomIn(1, 5) adds Random() % 5, which lies in 0 to 4, to 1. Equal or
// reversed bounds return low.
std::uint32_t VirtualTransponder::RandomIn(std::uint32_t low, std::uint32_t high) {
  if (high <= low) return low;
  return low + static_cast<std::uint32_t>(Random() % (high - low + 1));
}

// classDigit is optional, so the wire block with the 16-bit sum is used only when it is set to 1.
std::size_t VirtualTransponder::BlockSize() const {
  return config_.classDigit == 1 ? firmware::kWireBlockWithSum16 : firmware::kBlockSize;
}

void VirtualTransponder::Note(const std::string& text) {
  notes_.push_back("[" + Ms(now_) + "] " + text);
}

// std::exchange hands over the notes and leaves the vector empty, so each note is taken once;
// TakeOutput does the same with the output.
std::vector<std::string> VirtualTransponder::TakeNotes() { return std::exchange(notes_, {}); }

std::string VirtualTransponder::TakeOutput() { return std::exchange(out_, {}); }

bool VirtualTransponder::IdleOutput() const {
  return config_.idleTraffic && FindFault(FaultKind::NoIdle) == nullptr;
}

// Each noise fault prefixes the line with probability one half and draws random numbers in doing
// so. Turning either fault on therefore shifts every later seeded choice. Garbage is 4 to 43
// bytes, with '\n' replaced so that it stays one line.
void VirtualTransponder::Emit(const std::string& line) {
  std::string bytes;
  if (FindFault(FaultKind::Garbage) && Random() % 2 == 0) {
    const std::size_t length = 4 + Random() % 40;
    for (std::size_t i = 0; i < length; ++i) {
      char c = static_cast<char>(Random() & 0xFF);
      bytes += c == '\n' ? '\x7F' : c;
    }
    bytes += "\r\n";
  }
  if (FindFault(FaultKind::LongLines) && Random() % 2 == 0) {
    bytes += "$GPTXT,01,01,02,THIS LINE IS LONGER THAN ANY SENTENCE MAY BE:";
    bytes += std::string(30 + Random() % 40, 'X') + "\r\n";
  }
  bytes += line;
  // At a foreign speed the host's receiver makes garbage of every byte.
  if (hostBaud_ != config_.baud) {
    // The line end is replaced too, so at a foreign speed nothing the host reads splits into
    // lines.
    for (char& c : bytes) c = static_cast<char>(Random() & 0xFF);
  }
  // Goes straight to the output only when no late answer is pending.
  Queue(now_, std::move(bytes), false);
}

// The slow-replies delay adds to any delay asked for: a part reply with slow-part-reply at 6000
// and slow-replies at 1500 leaves 7500 ms late. A lost answer becomes empty bytes, but it still
// counts as an answer for quietSince_ and still holds its place in the queue.
void VirtualTransponder::Reply(const std::string& text, long delayMs, AnswerFault fault) {
  if (const Fault* slow = FindFault(FaultKind::SlowReplies)) delayMs += slow->n.value_or(1500);
  const std::string bytes = fault == AnswerFault::Lost      ? std::string()
                            : fault == AnswerFault::Garbled ? WithWrongChecksum(text)
                                                            : text;
  if (delayMs == 0) {
    if (!bytes.empty()) Emit(bytes);
    quietSince_ = now_;
    return;
  }
  Queue(now_ + delayMs, bytes, true);
}

// Raising due to the last pending due keeps late_ sorted, so Advance only ever takes from the
// front. For example, with an answer due at 2000, a line said at 500 also goes out at 2000, after
// it.
void VirtualTransponder::Queue(std::int64_t due, std::string bytes, bool reply) {
  // One serial stream: a line said now goes out after a late answer said
  // before it, never ahead of it.
  if (!late_.empty()) due = std::max(due, late_.back().due);
  if (due <= now_ && late_.empty()) {
    out_ += bytes;
    return;
  }
  late_.push_back({due, std::move(bytes), reply});
}

// Without the several-slots fault the pair takes slot 1: code 3 and value 2 give
// "PZLX,R,DBG,003,2,,,,,,". With several-slots at 3 the body is "PZLX,R,DBG,211,0,212,0,003,2,,".
void VirtualTransponder::Answer(int code, long value, long delayMs, AnswerFault fault) {
  char pair[40];
  std::snprintf(pair, sizeof pair, "%03d,%ld", code, value);
  const Fault* slots = FindFault(FaultKind::SeveralSlots);
  const long slot = slots != nullptr ? slots->n.value_or(4) : 1;
  std::string body = "PZLX,R,DBG";
  for (long i = 1; i <= 4; ++i) {
    if (i < slot) {
      body += ",2" + std::to_string(10 + i) + ",0";  // codes the tool does not act on
    } else if (i == slot) {
      body += std::string(",") + pair;
    } else {
      body += ",,";
    }
  }
  Reply(FrameSentence(body), delayMs, fault);
}

// The fault TakeBlock armed is used up by the next block answer, whatever its value, including
// -8889 for the end block; later answers are sent normally.
void VirtualTransponder::ReplyBlock(long value) {
  const AnswerFault fault = std::exchange(answerFault_, AnswerFault::None);
  if (fault == AnswerFault::Lost) Note("its answer " + std::to_string(value) + " is lost (fault)");
  if (fault == AnswerFault::Garbled)
    Note("its answer " + std::to_string(value) + " goes out garbled (fault)");
  Answer(104, value, 0, fault);
}

// Input is dropped while silent, hung up, deaf after dead-line, or at a foreign speed.
void VirtualTransponder::Receive(std::string_view bytes) {
  if (phase_ == Phase::Silent || phase_ == Phase::HungUp || bytes.empty()) return;
  if (deaf_) return;  // the line carries nothing to the device
  // The mismatch is noted once and noted again only after a matching speed has reset the flag
  // below.
  if (hostBaud_ != config_.baud) {
    if (!reportedSpeedMismatch_)
      Note("host at " + std::to_string(hostBaud_) + " bit/s: not understood");
    reportedSpeedMismatch_ = true;
    return;
  }
  reportedSpeedMismatch_ = false;
  if (phase_ == Phase::Countdown) {
    // Erasing: deaf, but for a device that counts down in digits only: it
    // announces nothing more after the third digit, which tells the host it
    // is ready, so from there on what arrives waits in its receive buffer.
    if (config_.countdownLines == CountdownLines::DigitsOnly && countdownLine_ >= 3)
      in_.append(bytes);
    return;
  }
  in_.append(bytes);
  ProcessInput();
}

// Handles due events one at a time in time order, up to now_ plus ms (a negative ms counts as 0).
// After each one it works out all times again, because any handler can change the phase or the
// timers. On equal times the order is late output, verdict, countdown, give-up, partial block,
// then idle. Taking the maximum with now_ keeps an overdue event from moving the clock back.
void VirtualTransponder::Advance(std::int64_t ms) {
  const std::int64_t end = now_ + std::max<std::int64_t>(ms, 0);
  for (;;) {
    const std::int64_t idle = phase_ == Phase::Idle && IdleOutput() ? nextIdleAt_ : kNever;
    const std::int64_t countdown = phase_ == Phase::Countdown ? nextCountdownAt_ : kNever;
    const std::int64_t verdict = phase_ == Phase::Programming ? verdictAt_ : kNever;
    // A block that stops arriving half-way is lost; the host hears so.
    const std::int64_t lineMs = static_cast<std::int64_t>(BlockSize()) * 10 * 1000 /
                                std::max<std::uint32_t>(config_.baud, 1);
    // At 10 bits per byte, a 264-byte block at 9600 bit/s takes 264 × 10 × 1000 / 9600 = 275 ms,
    // so the block counts as lost 2 × 275 + 100 = 650 ms after its first bytes arrived.
    const std::int64_t partial =
        phase_ == Phase::Blocks && partialSince_ >= 0 ? partialSince_ + 2 * lineMs + 100 : kNever;
    // A host that stops sending has given the part up; so does the device.
    // The time counts from its last answer, however late that went out.
    const bool waitingForHost =
        (phase_ == Phase::Blocks || phase_ == Phase::FinalCheck) && late_.empty();
    // This only counts while no late output is pending, because quietSince_ moves when each late
    // answer leaves.
    const std::int64_t giveUp =
        waitingForHost && config_.giveUpMs > 0 ? quietSince_ + config_.giveUpMs : kNever;
    const std::int64_t late = late_.empty() ? kNever : late_.front().due;
    const std::int64_t next = std::min({idle, countdown, verdict, partial, giveUp, late});
    if (next > end) break;
    now_ = std::max(now_, next);
    if (next == late) {
      out_ += late_.front().bytes;
      if (late_.front().reply) quietSince_ = now_;
      late_.pop_front();
    } else if (next == verdict) {
      GiveVerdict();
    } else if (next == countdown) {
      // Five steps print 5 down to 1, each after countdownStepMs; a sixth step ends the countdown.
      // WaitOnly prints no digits and DigitsOnly prints no wait line. The block-count faults then
      // run with their counts as they stand, which is where N = 0 strikes.
      if (countdownLine_ < 5) {
        if (config_.countdownLines != CountdownLines::WaitOnly) {
          Emit(std::to_string(5 - countdownLine_) + "\r\n");
        }
        ++countdownLine_;
        nextCountdownAt_ = now_ + config_.countdownStepMs;
      } else {
        if (config_.countdownLines != CountdownLines::DigitsOnly) {
          Emit("wait for firmware upgrade\r\n");
        }
        ResetPartData();
        phase_ = Phase::Blocks;
        quietSince_ = now_;
        Note("erased, waiting for block 1");
        PlayBlockCountFaults();
        if (!in_.empty()) ProcessInput();  // what a digits-only device buffered
      }
    } else if (next == giveUp) {
      GiveUp();
    } else if (next == partial) {
      // The half-received bytes are dropped, and the answer gives the last block kept, so the host
      // sends the next block again.
      Note("block " + std::to_string(received_ + 1) + " incomplete");
      in_.clear();
      partialSince_ = -1;
      ReplyBlock(static_cast<long>(received_));
    } else {
      Emit(idleSlot_ % 4 == 0 ? PositionSentence(now_) : VesselReport(idleSlot_ % 4 - 1, now_));
      ++idleSlot_;
      nextIdleAt_ = now_ + kIdleSlotMs;
    }
  }
  now_ = end;
}

// Consumes in_ until more bytes are needed or the phase no longer takes input; a handler may
// change the phase mid-loop, and the check at the top then drops the rest. Outside Blocks it reads
// whole lines; in Blocks it reads sentences and fixed-size blocks.
void VirtualTransponder::ProcessInput() {
  while (!in_.empty()) {
    if (phase_ == Phase::Countdown || phase_ == Phase::Silent || phase_ == Phase::HungUp) {
      in_.clear();
      return;
    }
    if (phase_ != Phase::Blocks) {
      if (!TakeLine(false)) return;
      continue;
    }
    // Blocks: a sentence starts with '$', a block with its magic C0DE;
    // anything else between them is noise.
    const std::size_t start = in_.find_first_of("$C");
    if (start == std::string::npos) {
      in_.clear();
      return;
    }
    in_.erase(0, start);
    if (in_[0] == '$') {
      if (!TakeLine(true)) return;
      continue;
    }
    // A buffer ending in the start of the magic, such as "C0", matches on the bytes it has and
    // waits for more. A 'C' that does not start the magic is dropped alone, so the search resumes
    // one byte on.
    const std::size_t have = std::min<std::size_t>(in_.size(), 4);
    if (in_.compare(0, have, "C0DE", have) != 0) {
      in_.erase(0, 1);
      continue;
    }
    // partialSince_ is set only by the first piece, so the lost-block timer counts from when the
    // block began to arrive.
    if (in_.size() < BlockSize()) {
      if (partialSince_ < 0) partialSince_ = now_;
      return;
    }
    partialSince_ = -1;
    const std::string block = in_.substr(0, BlockSize());
    in_.erase(0, BlockSize());
    TakeBlock(block);
  }
}

// Returns false when the caller must wait for more bytes. The line handed on excludes the '\n' but
// keeps any '\r'.
bool VirtualTransponder::TakeLine(bool blockMode) {
  const std::size_t lf = in_.find('\n');
  if (lf == std::string::npos) {
    // A '$' with no line end in sight while blocks flow was noise.
    if (blockMode && in_.size() > 100) {
      // Dropping only the '$' lets the next pass find a block magic that follows it.
      in_.erase(0, 1);
      return true;
    }
    if (in_.size() > kMaxPendingLine) in_.clear();
    return false;
  }
  const std::string line = in_.substr(0, lf);
  in_.erase(0, lf + 1);
  HandleLine(line);
  return true;
}

// Text before the first '$' is skipped. Which commands act depends on the phase: DBG 106, DBG 107
// and TST act only in Idle; DBG 103 acts in Idle, or in Blocks once a block is held; TPS 40 acts
// only in FinalCheck.
void VirtualTransponder::HandleLine(const std::string& line) {
  const std::size_t dollar = line.find('$');
  HostSentence s;
  if (dollar == std::string::npos || !ReadHostSentence(std::string_view(line).substr(dollar), s))
    return;

  long code = 0, value = 0;
  if (s.formatter == "DBG" && FieldInteger(s, 0, code)) {
    const bool hasValue = FieldInteger(s, 1, value);
    if (code == 106 && phase_ == Phase::Idle) {
      // The info-differs fault counts readings from this DBG 106; a TST request does not reset the
      // count.
      readingsSince106_ = 0;
      PrintInfoBlock();
    } else if (code == 107 && hasValue && (value == 1 || value == 2) && phase_ == Phase::Idle) {
      part_ = static_cast<int>(value);
      Note(value == 1 ? "kernel part requested" : "application part requested");
      long answer = value;
      // The part-reply default swaps the parts (3 - 1 = 2, 3 - 2 = 1). The application-reply
      // fault, applied after it, overrides it for value 2. part_ keeps the part asked for,
      // whatever the answer says.
      if (const Fault* f = FindFault(FaultKind::PartReply)) answer = f->n.value_or(3 - value);
      if (const Fault* f = FindFault(FaultKind::ApplicationReply); f && value == 2)
        answer = f->n.value_or(1);
      const Fault* slow = FindFault(FaultKind::SlowPartReply);
      Answer(3, answer, slow != nullptr ? slow->n.value_or(6000) : 0);
    } else if (code == 103 && hasValue && value > 0) {
      // A second block count in Blocks restarts the part at block 1 without a countdown.
      if (phase_ == Phase::Idle) {
        StartPart(static_cast<std::uint32_t>(value));
      } else if (phase_ == Phase::Blocks && received_ > 0) {
        Note("block count again: taking the part from block 1");
        ResetPartData();
        quietSince_ = now_;
      }
    }
  } else if (s.formatter == "TST" && FieldInteger(s, 4, value) && phase_ == Phase::Idle) {
    if (value == 16) PrintInfoBlock();
  } else if (s.formatter == "TPS" && FieldInteger(s, 0, code) && code == 40 &&
             phase_ == Phase::FinalCheck) {
    if (const Fault* f = FindFault(FaultKind::ResetAtCheck);
        f != nullptr && !resetAtCheckUsed_ && f->n.value_or(1) == part_) {
      resetAtCheckUsed_ = true;
      Note("image sum received; restarts (fault)");
      StartCountdown();
      return;
    }
    const std::string text = s.fields.size() > 1 ? s.fields[1] : std::string();
    std::uint32_t sum = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), sum, 16);
    hostSum_ =
        ec == std::errc() && end == text.data() + text.size() && !text.empty() ? sum : ~imageSum_;
    phase_ = Phase::Programming;
    verdictAt_ = now_ + config_.programmingMs;
    Note("image sum " + text + " received; programming");
  }
}

void VirtualTransponder::PrintInfoBlock() {
  // The first reading after DBG 106 is 0 and the second is 1; a negative count stays -1 and is
  // never read as a second reading.
  const int reading = readingsSince106_ >= 0 ? readingsSince106_++ : -1;
  std::string serial = config_.serial;
  // The last serial character is swapped: '0' becomes '1' and anything else becomes '0', so
  // "12340" reads "12341". An empty serial becomes "1".
  if (reading == 1 && FindFault(FaultKind::InfoDiffers)) {
    if (serial.empty()) serial = "0";
    serial.back() = serial.back() == '0' ? '1' : '0';
  }
  std::vector<std::string> lines = {"[STATIC DATA]", "Firmware=" + config_.firmware,
                                    "S/N:(" + serial + ")"};
  if (config_.classDigit) lines.push_back("[ClassA]=" + std::to_string(*config_.classDigit));
  lines.push_back("[END OF STATIC DATA]");
  if (config_.language) {
    const auto& l = *config_.language;
    lines.push_back("[MKD]Language=" + std::to_string(l[0]) + "," + std::to_string(l[1]) + "," +
                    std::to_string(l[2]) + "," + std::to_string(l[3]));
  }
  lines.push_back("[DEVICE DATA END]");
  std::string block;
  for (const std::string& line : lines) block += line + "\r\n";
  // Printed whole, in one answer: noise never falls inside, and a sentence
  // only by the fault (the host ends the block there).
  if (const Fault* f = FindFault(FaultKind::InfoSentence)) {
    // N is capped so the sentence never follows the last line. The offset adds each line plus 2
    // for CR LF: N = 3 puts it after the S/N line.
    const std::size_t after =
        std::min<std::size_t>(static_cast<std::size_t>(f->n.value_or(3)), lines.size() - 1);
    std::size_t at = 0;
    for (std::size_t i = 0; i < after; ++i) at += lines[i].size() + 2;
    block.insert(at, PositionSentence(now_));
  }
  Reply(block);
  Note("information block printed (S/N " + serial + ")");
}

// The fault plan is drawn once for each part. Blocks are numbered up to blockTotal - 1, so the
// faults fall on data blocks rather than the end block, or on block 1 when the total is 1.
void VirtualTransponder::StartPart(std::uint32_t blockTotal) {
  blockTotal_ = blockTotal;
  blocksThisPart_ = 0;
  Note((part_ == 1 ? "kernel" : "application") + std::string(": ") + std::to_string(blockTotal) +
       " blocks announced");
  // The fault plan of this part; block numbers below the end block.
  const std::uint32_t last = blockTotal > 1 ? blockTotal - 1 : 1;
  loseBlocks_.clear();
  if (const Fault* f = FindFault(FaultKind::LoseBlock)) {
    // want never exceeds last, so the set can reach it and the loop ends; repeated draws add
    // nothing.
    const auto want = static_cast<std::size_t>(std::min<long long>(f->n.value_or(1), last));
    while (loseBlocks_.size() < want) loseBlocks_.insert(RandomIn(1, last));
  }
  burstLeft_ = 0;
  if (const Fault* f = FindFault(FaultKind::LoseBurst)) {
    burstBlock_ = RandomIn(1, last);
    burstLeft_ = f->n.value_or(1000);
  }
  oddBlock_ = 0;
  // Drawn from block 2 on, or block 1 when the part has only one data block.
  if (FindFault(FaultKind::BlockReply))
    oddBlock_ = RandomIn(std::min<std::uint32_t>(2, last), last);
  repeatLeft_ = 0;
  if (const Fault* f = FindFault(FaultKind::RepeatRequest)) {
    repeatBlock_ = RandomIn(1, last);
    repeatLeft_ = f->n.value_or(1);
  }
  // Once the wrong-block fault has struck in an earlier part, later parts draw no new block.
  if (const Fault* f = FindFault(FaultKind::WrongBlock); f && !wrongUsed_) {
    wrongBlock_ = f->n ? static_cast<std::uint32_t>(*f->n) : RandomIn(1, last);
  }
  StartCountdown();
}

// Like StartCountdown, this keeps received_ and the image until the countdown ends.
void VirtualTransponder::Restart() {
  Note("restarts: counts down again");
  StartCountdown();
}

// Clears deafness and buffered input. What the part holds is reset only when the countdown ends,
// by ResetPartData.
void VirtualTransponder::StartCountdown() {
  deaf_ = false;
  phase_ = Phase::Countdown;
  countdownLine_ = 0;
  nextCountdownAt_ = now_ + config_.countdownStepMs;
  in_.clear();
  partialSince_ = -1;
}

// Ready for block 1 of the part. What it holds of the part is written anew
// from block 1 on: a restart that is followed by no block keeps what was
// programmed before it.
void VirtualTransponder::ResetPartData() {
  received_ = 0;
  imageSum_ = 0;
}

// An end block (data length 0) passes on its magic alone, and a length over the data area fails.
// Wire blocks compare the 16-bit sum stored little-endian at bytes 262 and 263; other blocks
// compare the check byte.
bool VirtualTransponder::ValidBlock(const std::string& block) const {
  const auto* b = reinterpret_cast<const std::uint8_t*>(block.data());
  if (!firmware::HasMagic(b)) return false;
  const unsigned n = firmware::BlockDataLength(b);
  if (n == 0) return true;  // the end block: nothing more to check
  if (n > firmware::kDataAreaSize) return false;
  const firmware::CodeSums sums = firmware::SumCode(firmware::CodeBytes(b));
  if (BlockSize() == firmware::kWireBlockWithSum16) return (b[262] | (b[263] << 8)) == sums.sum16;
  return sums.check == b[firmware::kCheckOffset];
}

void VirtualTransponder::TakeBlock(const std::string& block) {
  const std::uint32_t expected = received_ + 1;
  const auto previous = static_cast<long>(received_);
  // The line's faults on its answer to this block, whatever the answer is.
  ++blocksHeard_;
  // blocksHeard_ counts every block that reaches TakeBlock, damaged or not, over all parts. Each
  // reply fault strikes once, when that count equals its N (default 1).
  const auto heard = [this](FaultKind kind, bool& used) {
    const Fault* f = FindFault(kind);
    if (f == nullptr || used || f->n.value_or(1) != static_cast<long>(blocksHeard_)) return false;
    used = true;
    return true;
  };
  if (heard(FaultKind::LoseReply, loseReplyUsed_)) answerFault_ = AnswerFault::Lost;
  // If both faults pick the same block, garble wins because it is assigned last.
  if (heard(FaultKind::GarbleReply, garbleReplyUsed_)) answerFault_ = AnswerFault::Garbled;
  if (!ValidBlock(block)) {
    Note("block " + std::to_string(expected) + " damaged");
    ReplyBlock(previous);
    return;
  }
  // A lose-block number is erased from the set, so each is lost once. The burst post-decrement
  // returns the value before the decrement: with N = 3 the block is lost three times and taken on
  // the fourth try.
  if (loseBlocks_.erase(expected) > 0 ||
      (expected == burstBlock_ && burstLeft_ > 0 && burstLeft_--)) {
    Note("block " + std::to_string(expected) + " lost (fault)");
    ReplyBlock(previous);
    return;
  }
  if (expected == repeatBlock_ && repeatLeft_ > 0) {
    --repeatLeft_;
    Note("block " + std::to_string(expected) + ": repeat asked (fault)");
    ReplyBlock(-1);
    return;
  }
  // wrongUsed_ limits this to once per session, not once per part.
  if (expected == wrongBlock_ && !wrongUsed_) {
    wrongUsed_ = true;
    Note("block " + std::to_string(expected) + " answered with a wrong number (fault)");
    // The wrong number is two ahead: block 7 is answered 9.
    ReplyBlock(static_cast<long>(expected) + 2);
    return;
  }
  // Answers other than -1 or the previous number still keep the block; the host simply hears the
  // odd value.
  long answer = static_cast<long>(expected);
  if (expected == oddBlock_) {
    oddBlock_ = 0;
    answer = FindFault(FaultKind::BlockReply)->n.value_or(0);
    Note("block " + std::to_string(expected) + " answered " + std::to_string(answer) + " (fault)");
    // Asking for the block again, the device has not kept it.
    if (answer == -1 || answer == previous) {
      ReplyBlock(answer);
      return;
    }
  }

  // Kept as stored in the image: a 264-byte block gets its check byte back.
  const auto* b = reinterpret_cast<const std::uint8_t*>(block.data());
  const unsigned n = firmware::BlockDataLength(b);
  // The kernel goes to parts_[0] and the application to parts_[1]. Clearing at block 1 means a
  // part sent again starts a fresh image.
  std::vector<std::uint8_t>& image = parts_[part_ == 2 ? 1 : 0];
  if (expected == 1) image.clear();
  // Each block is stored up to the check offset and then followed by one check byte: the computed
  // one for data blocks, so 16-bit wire blocks are stored with a check byte, and the block's own
  // byte for the end block.
  image.insert(image.end(), b, b + firmware::kCheckOffset);
  const firmware::CodeSums sums = firmware::SumCode(firmware::CodeBytes(b));
  imageSum_ += sums.sum;
  image.push_back(n == 0 ? b[firmware::kCheckOffset] : sums.check);
  received_ = expected;
  // The end block is not counted toward the block-count faults; it is answered with -8889 instead
  // of its number.
  if (n == 0) {
    FinishPart();
    return;
  }
  ++blocksThisPart_;
  ++blocksTaken_;
  ReplyBlock(answer);
  PlayBlockCountFaults();
}

// The faults that strike after N blocks: checked after each block taken and
// when the device starts waiting for block 1, where N = 0 strikes.
void VirtualTransponder::PlayBlockCountFaults() {
  // Only the first fault reached acts in each call. Silent and hangup count blocks over the whole
  // session, restart-countdown and dead-line count blocks since the part was announced, and
  // reset-every counts received_. Because received_ returns to 0 at every restart, reset-every
  // strikes each time the device gets back to N.
  const auto reached = [](const Fault* f, std::uint32_t count, long byDefault) {
    return f != nullptr && count == static_cast<std::uint32_t>(f->n.value_or(byDefault));
  };
  if (reached(FindFault(FaultKind::Silent), blocksTaken_, 3)) {
    Note("falls silent (fault)");
    phase_ = Phase::Silent;
  } else if (reached(FindFault(FaultKind::Hangup), blocksTaken_, 5)) {
    Note("hangs up (fault)");
    phase_ = Phase::HungUp;
  } else if (!restartUsed_ && reached(FindFault(FaultKind::RestartCountdown), blocksThisPart_, 3)) {
    restartUsed_ = true;
    Note("restarts the countdown (fault)");
    StartCountdown();
  } else if (reached(FindFault(FaultKind::ResetEvery), received_, 3)) {
    Note("restarts at block " + std::to_string(received_) + " (fault)");
    StartCountdown();
  } else if (reached(FindFault(FaultKind::DeadLine), blocksThisPart_, 3)) {
    Note("the line goes dead (fault)");
    deaf_ = true;
    in_.clear();
  }
}

// The part data is kept. The device listens again, and its idle output resumes one slot later.
void VirtualTransponder::GiveUp() {
  Note("nothing from the host for " + Ms(config_.giveUpMs) + ": part given up, idle again");
  deaf_ = false;
  phase_ = Phase::Idle;
  in_.clear();
  partialSince_ = -1;
  nextIdleAt_ = now_ + kIdleSlotMs;
}

// The part file is written first; -8889 then asks the host for the image sum.
void VirtualTransponder::FinishPart() {
  Note(std::string(part_ == 1 ? "kernel" : "application") +
       " received: " + std::to_string(received_) + " blocks; asking for the image sum");
  WritePart();
  phase_ = Phase::FinalCheck;
  ReplyBlock(-8889);
}

void VirtualTransponder::WritePart() {
  // With no output directory, nothing is written and nothing is noted.
  if (config_.outDir.empty()) return;
  const std::filesystem::path path =
      config_.outDir / (part_ == 1 ? "kernel.bin" : "application.bin");
  const auto& image = parts_[part_ == 2 ? 1 : 0];
  // Written only once the close succeeded; the file is no program's to
  // inherit.
  std::string error;
  Note(firmware::WriteFileBytes(path, image, error) ? "wrote " + path.string() : error);
}

// Program-fail takes precedence over bad-sum, which takes precedence over a real sum mismatch;
// -8888 means success. The phase returns to Idle before the answer is queued.
void VirtualTransponder::GiveVerdict() {
  const auto forPart = [this](FaultKind kind) {
    const Fault* f = FindFault(kind);
    return f != nullptr && f->n.value_or(1) == part_;
  };
  long verdict = -8888;
  if (forPart(FaultKind::ProgramFail)) {
    verdict = -4444;
  } else if (forPart(FaultKind::BadSum) || hostSum_ != imageSum_) {
    verdict = -4445;
  }
  Note("verdict " + std::to_string(verdict));
  phase_ = Phase::Idle;
  ReplyBlock(verdict);
  // Only a successful application part prints the information block again.
  if (verdict == -8888 && part_ == 2 && FindFault(FaultKind::InfoAfterUpgrade)) {
    Note("prints its information block again (fault)");
    PrintInfoBlock();
  }
  // The idle output resumes a slot after the last answer has gone out.
  nextIdleAt_ = (late_.empty() ? now_ : late_.back().due) + kIdleSlotMs;
}

}  // namespace sim
