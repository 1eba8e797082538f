/*
 * Holds the table of fault kinds the simulated device can play and turns a command-line "KIND" or
 * "KIND:N" into a Fault. Each row gives the option name, whether N is allowed, the inclusive range
 * N must fall in, and help text. ParseFault matches the name against those rows in table order,
 * and FaultDescriptions hands out the same rows. A kind given without N keeps an empty n, and the
 * transponder supplies the default given in the help text at the point the fault acts.
 */
#include "sim/faults.h"

#include <charconv>

namespace sim {

namespace {

// Counts and block numbers stay far inside the 32-bit counters they meet.
constexpr long kMaxCount = 1'000'000'000;
// One hour in milliseconds (3,600,000 ms = 3600 s), the largest delay the two slow-reply faults
// accept.
constexpr long kMaxDelayMs = 3'600'000;

// Fields per row: kind, option name, takes N, minimum N, maximum N, help. The range is checked
// only when N is given; rows that take no N carry 0, 0, which nothing reads. Block-reply is the
// only row with a negative minimum. Names are compared in this order and the first match wins, so
// a duplicate name would hide the later row.
constexpr FaultDescription kFaults[] = {
    {FaultKind::LoseBlock, "lose-block", true, 1, kMaxCount,
     "N single block losses (default 1) spread over each part by the seed: answers the "
     "previous block number once for each"},
    {FaultKind::LoseBurst, "lose-burst", true, 1, kMaxCount,
     "one block anywhere in each part (the first block included), chosen by the seed, answered "
     "with the previous number N times in a row (default 1000: a line that never carries a "
     "block)"},
    {FaultKind::RepeatRequest, "repeat-request", true, 1, kMaxCount,
     "one block of each part, chosen by the seed, answered -1 (repeat) N times (default 1)"},
    {FaultKind::WrongBlock, "wrong-block", true, 1, kMaxCount,
     "block N (default: chosen by the seed) answered once with a wrong block number"},
    {FaultKind::ProgramFail, "program-fail", true, 1, 2,
     "the final check of part N (1 kernel, the default; 2 application) answers -4444"},
    {FaultKind::BadSum, "bad-sum", true, 1, 2,
     "the final check of part N (1 kernel, the default; 2 application) answers -4445"},
    {FaultKind::Silent, "silent", true, 0, kMaxCount,
     "stops answering anything after N blocks (default 3; 0: as soon as it waits for block 1)"},
    {FaultKind::RestartCountdown, "restart-countdown", true, 0, kMaxCount,
     "restarts the countdown once, after N blocks of a part (default 3; 0: as soon as it waits "
     "for block 1)"},
    {FaultKind::InfoDiffers, "info-differs", false, 0, 0,
     "the second information reading after a DBG 106 has another serial number"},
    {FaultKind::Garbage, "garbage", false, 0, 0,
     "a line of random bytes before most lines it sends (never inside the information block)"},
    {FaultKind::LongLines, "long-lines", false, 0, 0,
     "a line over 82 characters before most lines it sends (never inside the information block)"},
    {FaultKind::Hangup, "hangup", true, 0, kMaxCount,
     "closes its end of the line after N blocks (default 5; 0: as soon as it waits for block 1), "
     "once the host has read the last answer"},
    {FaultKind::PartReply, "part-reply", true, 0, kMaxCount,
     "answers each part request (DBG 107) with part N (default: the other part)"},
    {FaultKind::InfoSentence, "info-sentence", true, 1, 6,
     "a $GPRMC sentence after line N (default 3) of every information block"},
    {FaultKind::InfoAfterUpgrade, "info-after-upgrade", false, 0, 0,
     "prints its information block again after the application's verdict -8888"},
    {FaultKind::SlowReplies, "slow-replies", true, 1, kMaxDelayMs,
     "every answer to the host (information block, part and block replies) comes N ms late "
     "(default 1500); what it says meanwhile (countdown, idle output) follows in order"},
    {FaultKind::SlowPartReply, "slow-part-reply", true, 1, kMaxDelayMs,
     "the answers to part requests (DBG 107) come N ms late (default 6000), what it says "
     "meanwhile after them; every other answer at once"},
    {FaultKind::NoIdle, "no-idle", false, 0, 0,
     "sends no idle output at all: only its answers and its countdown"},
    {FaultKind::ApplicationReply, "application-reply", true, 0, kMaxCount,
     "answers the application request (DBG 107 with 2) with part N; the kernel request as asked"},
    {FaultKind::BlockReply, "block-reply", true, -kMaxCount, kMaxCount,
     "one block of each part from block 2 on, chosen by the seed, answered with N (default 0): "
     "the block is kept, unless N asks for it again (-1, or the previous number)"},
    {FaultKind::SeveralSlots, "several-slots", true, 1, 4,
     "every DBG answer carries its code and value in slot N (default 4), the slots before it "
     "codes the tool does not act on"},
    {FaultKind::DeadLine, "dead-line", true, 0, kMaxCount,
     "after N blocks of each part (0: before block 1) nothing more of that part reaches the "
     "device: it answers nothing, gives the part up and is idle again"},
    {FaultKind::LoseReply, "lose-reply", true, 1, kMaxCount,
     "its answer to the Nth block it takes (counted over both parts, end blocks included: "
     "after a kernel of K blocks, K + 1 is the application's block 1) never reaches the host, "
     "once; the block is kept"},
    {FaultKind::GarbleReply, "garble-reply", true, 1, kMaxCount,
     "its answer to the Nth block it takes (counted as for lose-reply) goes out with a wrong "
     "checksum, once; the block is kept"},
    {FaultKind::ResetAtCheck, "reset-at-check", true, 1, 2,
     "restarts when the image sum of part N (1 kernel, the default; 2 application) arrives: "
     "counts down again instead of programming, and expects block 1; once"},
    {FaultKind::ResetEvery, "reset-every", true, 0, kMaxCount,
     "restarts whenever it holds N blocks of a part (default 3; 0: as soon as it waits for "
     "block 1): counts down again and expects block 1, so it never gets past block N"},
};

}  // namespace

// The span views the namespace-scope table, so it stays valid for the whole run.
std::span<const FaultDescription> FaultDescriptions() { return kFaults; }

bool ParseFault(std::string_view text, Fault& fault, std::string& error) {
  // With no colon, find returns npos, and substr(0, npos) takes the whole text as the name.
  const std::size_t colon = text.find(':');
  const std::string_view name = text.substr(0, colon);
  for (const FaultDescription& d : FaultDescriptions()) {
    if (name != d.name) continue;
    // The kind is written before N is checked, so on a false return from a bad N, fault already
    // holds the matched kind with no n; callers go by the return value.
    fault = {d.kind, std::nullopt};
    if (colon == std::string_view::npos) return true;
    // A trailing colon, as in "silent:", leaves number empty, which the check below refuses.
    const std::string_view number = text.substr(colon + 1);
    // For example "garbage:1" stops here, even though the name matched.
    if (!d.takesN) {
      error = "fault " + std::string(name) + " takes no number";
      return false;
    }
    long n = 0;
    // Decimal only. A leading '-' is accepted but '+' and spaces are not, and a value too large
    // for long sets ec to result_out_of_range.
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), n);
    // The whole text after the colon must be digits: "lose-block:12x" stops with end short of the
    // end. For example "block-reply:-1" passes, because -1 lies within -kMaxCount and kMaxCount,
    // while "program-fail:3" fails against the maximum of 2.
    if (number.empty() || ec != std::errc() || end != number.data() + number.size() || n < d.minN ||
        n > d.maxN) {
      error = "fault " + std::string(name) + ": N must be a whole number from " +
              std::to_string(d.minN) + " to " + std::to_string(d.maxN) + ", not '" +
              std::string(number) + "'";
      return false;
    }
    // For example "lose-burst:20" ends here with n = 20.
    fault.n = n;
    return true;
  }
  // Reached when no row matched, including an empty name such as ":5".
  error = "unknown fault '" + std::string(name) + "'";
  return false;
}

}  // namespace sim
