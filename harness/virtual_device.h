#pragma once
// A virtual transponder on an in-memory serial line: what the host writes
// reaches the device at once (at the line speed the host set), and what the
// device says reaches the host as time passes. A device that hangs up takes
// the line down once its last words are out.

#include <functional>
#include <memory>
#include <string>

#include "comm/memory_serial.h"
#include "harness/line_relay.h"
#include "sim/transponder.h"

namespace harness {

class VirtualDevice {
 public:
  VirtualDevice(std::shared_ptr<comm::MemoryLine> line, sim::TransponderConfig config);
  ~VirtualDevice();
  VirtualDevice(const VirtualDevice&) = delete;
  VirtualDevice& operator=(const VirtualDevice&) = delete;

  // Lets `ms` pass for the device and sends what it said to the host.
  void Advance(std::int64_t ms);

  sim::VirtualTransponder& Transponder() { return transponder_; }
  // Sees every piece the device sends to the host, with the virtual time.
  void SetOutputTap(std::function<void(std::int64_t nowMs, const std::string& bytes)> tap) {
    tap_ = std::move(tap);
  }
  comm::MemoryLine& Line() { return *line_; }
  // Everything between the host and the device passes `relay` from now on
  // (nullptr: nothing); the relay must outlive the device or be taken off.
  void SetRelay(LineRelay* relay) { relay_ = relay; }
  // Told the device's phase just before the relay makes it restart.
  void SetRestartWatch(std::function<void(sim::VirtualTransponder::Phase)> watch) {
    restartWatch_ = std::move(watch);
  }

 private:
  void FromHost(std::string_view bytes);
  void Deliver();
  void RestartIfDue();

  std::shared_ptr<comm::MemoryLine> line_;
  sim::VirtualTransponder transponder_;
  std::function<void(std::int64_t, const std::string&)> tap_;
  LineRelay* relay_ = nullptr;
  std::function<void(sim::VirtualTransponder::Phase)> restartWatch_;
};

}  // namespace harness
