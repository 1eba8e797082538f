#pragma once
// A serial line that gets one thing wrong. Between the host and a virtual
// device it passes every item of the conversation as it is but one, which it
// loses, garbles, cuts short, sends twice or holds up, or after which the
// device restarts. An item is one write of the host (a sentence or a code
// block) or one line of the device. Held up means held with everything
// behind it on that side, as a serial line that stalls would.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

namespace harness {

enum class LineSide : std::uint8_t { ToDevice, ToHost };

enum class LineFault : std::uint8_t {
  None,
  Lost,     // never arrives
  Garbled,  // one byte changed: a sentence's checksum fails, a block's check byte
  Cut,      // only its first half arrives, without its line end
  Doubled,  // arrives twice
  Delayed,  // arrives kDelayMs late, and so does all that follows it on its side
  Restart,  // arrives; then the device restarts (counts down again)
};

struct LineItem {
  LineSide side = LineSide::ToDevice;
  std::size_t index = 0;  // among the items of its side, from 0
  std::int64_t atMs = 0;
  std::string bytes;  // as written or said, line end included
};

class LineRelay {
 public:
  static constexpr std::int64_t kDelayMs = 5000;

  LineRelay() = default;
  // Plays `fault` on item `index` of `side`.
  LineRelay(LineSide side, std::size_t index, LineFault fault)
      : side_(side), index_(index), fault_(fault) {}

  // What of `bytes`, written on `side` at `nowMs`, arrives now; the rest is
  // held for Due. Sets RestartDue when the faulty item was a restart's.
  std::string Pass(LineSide side, std::int64_t nowMs, std::string_view bytes);
  // What was held on `side` and is due by `nowMs`.
  std::string Due(LineSide side, std::int64_t nowMs);
  // The device is to restart now (once).
  bool TakeRestart() {
    const bool due = restartDue_;
    restartDue_ = false;
    return due;
  }
  // The fault has been played.
  bool Played() const { return played_; }

  // Sees every item as it was written or said, before any fault.
  std::function<void(const LineItem&)> tap;

 private:
  struct Held {
    std::int64_t due;
    std::string bytes;
  };
  struct Side {
    std::size_t items = 0;
    std::string partial;  // a device line not yet ended
    std::int64_t stalledUntil = 0;
    std::deque<Held> held;
  };
  std::string Item(Side& s, LineSide side, std::int64_t nowMs, std::string bytes);
  Side& Of(LineSide side) { return side == LineSide::ToDevice ? toDevice_ : toHost_; }

  LineSide side_ = LineSide::ToDevice;
  std::size_t index_ = 0;
  LineFault fault_ = LineFault::None;
  bool played_ = false;
  bool restartDue_ = false;
  Side toDevice_, toHost_;
};

// The item changed as `fault` changes it (Garbled, Cut); as it is otherwise.
std::string Damaged(std::string bytes, LineFault fault);

}  // namespace harness
