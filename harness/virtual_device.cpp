/*
 * Joins a simulated transponder to an in-memory line: host writes reach it through the line's
 * hook, and Advance moves its clock and sends its output to the host. With a relay set, both
 * directions pass through it, held bytes come out on later Advance calls, and a restart the relay
 * asks for follows the item that caused it.
 */
#include "harness/virtual_device.h"

namespace harness {

VirtualDevice::VirtualDevice(std::shared_ptr<comm::MemoryLine> line, sim::TransponderConfig config)
    : line_(std::move(line)), transponder_(std::move(config)) {
  line_->SetHostWriteHook([this](std::string_view bytes) { FromHost(bytes); });
}

// Clearing the hook keeps the line from calling into a destroyed device.
VirtualDevice::~VirtualDevice() { line_->SetHostWriteHook(nullptr); }

void VirtualDevice::FromHost(std::string_view bytes) {
  line_->TakeFromHost();  // the hook has them; nothing else reads the line's copy
  transponder_.SetHostBaud(line_->Settings().BaudRate);
  if (relay_ == nullptr) {
    transponder_.Receive(bytes);
    return;
  }
  transponder_.Receive(relay_->Pass(LineSide::ToDevice, transponder_.Now(), bytes));
  RestartIfDue();
}

void VirtualDevice::RestartIfDue() {
  if (relay_ == nullptr || !relay_->TakeRestart()) return;
  if (restartWatch_) restartWatch_(transponder_.CurrentPhase());
  transponder_.Restart();
}

void VirtualDevice::Advance(std::int64_t ms) {
  transponder_.SetHostBaud(line_->Settings().BaudRate);
  transponder_.Advance(ms);
  if (relay_ != nullptr) {
    // Held items are checked after the clock moves, so a delayed item comes out on the first
    // Advance that reaches its due time.
    const std::string held = relay_->Due(LineSide::ToDevice, transponder_.Now());
    if (!held.empty()) transponder_.Receive(held);
  }
  Deliver();
}

void VirtualDevice::Deliver() {
  // Output nobody has the line open for is lost, as on a real line.
  std::string out = transponder_.TakeOutput();
  if (relay_ != nullptr) {
    out = relay_->Pass(LineSide::ToHost, transponder_.Now(), out) +
          relay_->Due(LineSide::ToHost, transponder_.Now());
  }
  if (line_->IsOpen() && !out.empty()) {
    line_->SendToHost(out);
    if (tap_) tap_(transponder_.Now(), out);
  }
  RestartIfDue();
  if (transponder_.HungUp() && !line_->IsHungUp()) line_->HangUp();
}

}  // namespace harness
