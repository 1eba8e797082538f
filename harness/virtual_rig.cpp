/*
 * Runs the wizard against simulated devices in virtual time. Each Step moves the clock by at most
 * 10 ms, or to the next timer's due time, advances every device and far end, waits for the port's
 * event thread to hand its events to the main thread, then fires due timers earliest first.
 * RecordingView keeps what the wizard shows and routes message boxes and timer changes back to the
 * rig. The rig answers boxes from a queue and keeps each timer's next due time. A pause only
 * advances devices, so the wizard handles nothing while one lasts.
 */
#include "harness/virtual_rig.h"

#include <chrono>
#include <stdexcept>

namespace harness {

using upgrade::Control;
using upgrade::TimerId;

namespace {

// Devices and received bytes move on in steps of this size between timer
// ticks.
constexpr std::int64_t kQuantumMs = 10;
// How long the main thread waits for the port's event thread to hand over
// what a step delivered; only a broken hand-over ever takes this long.
constexpr auto kHandoverLimit = std::chrono::seconds(10);

// Step scans the timers in this order, and its strict comparison keeps the earlier one here when
// two fall due at the same time.
constexpr std::array<TimerId, upgrade::kTimerCount> kTimers = {
    TimerId::Timer1, TimerId::TimerConnection, TimerId::TimerUpgrade};

}  // namespace

// ---- RecordingView ---------------------------------------------------------------

std::array<upgrade::ControlState, upgrade::kControlCount> RecordingView::InitialStates() {
  // Each row of the stored table sets the control it names; a control with no row keeps a
  // default-constructed state.
  std::array<upgrade::ControlState, upgrade::kControlCount> states;
  for (const upgrade::ControlRow& row : upgrade::kControlRows) {
    upgrade::ControlState& s = states[static_cast<std::size_t>(row.control)];
    s.text = row.caption;
    s.visible = row.visible;
    s.enabled = row.enabled;
    s.down = row.down;
    s.value = row.value;
  }
  return states;
}

void RecordingView::ControlChanged(Control control, const upgrade::ControlState& state) {
  states_[static_cast<std::size_t>(control)] = state;
}

void RecordingView::AppendLog(upgrade::LogPane pane, std::string_view line) {
  logs_[static_cast<std::size_t>(pane)].emplace_back(line);
}

upgrade::MessageAnswer RecordingView::ShowMessage(const upgrade::MessageBox& box) {
  // The box is recorded before it is answered, with Ok as a placeholder, because onMessage may run
  // the rig through a reading delay and further boxes may be added meanwhile; the index, not a
  // reference, finds the entry again, since push_back may move the vector.
  messages_.push_back({box, upgrade::MessageAnswer::Ok, now ? now() : 0});
  const std::size_t index = messages_.size() - 1;
  const upgrade::MessageAnswer answer = onMessage ? onMessage(box) : upgrade::MessageAnswer::Ok;
  messages_[index].answer = answer;
  return answer;
}

void RecordingView::TimerChanged(TimerId timer, bool enabled) {
  if (onTimer) onTimer(timer, enabled);
}

void RecordingView::Reset() {
  states_ = InitialStates();
  for (auto& log : logs_) log.clear();
  messages_.clear();
}

const upgrade::ControlState& RecordingView::State(Control control) const {
  return states_[static_cast<std::size_t>(control)];
}

upgrade::Page RecordingView::Page() const {
  return static_cast<upgrade::Page>(State(Control::PageControlFirmwareUpgradeStage).value);
}

// ---- VirtualRig --------------------------------------------------------------------

VirtualRig::VirtualRig(RigOptions options) : options_(std::move(options)) {
  view_.onMessage = [this](const upgrade::MessageBox& box) { return OnMessage(box); };
  view_.onTimer = [this](TimerId timer, bool enabled) { OnTimer(timer, enabled); };
  view_.now = [this] { return now_; };
}

VirtualRig::~VirtualRig() {
  wizard_.reset();  // closes the port before the lines and devices go
  devices_.clear();
  farEnds_.clear();
}

VirtualDevice& VirtualRig::AddDevice(const std::string& port, sim::TransponderConfig config) {
  // One device per port: the old one lets go of its line, and the new one
  // comes with a line of its own.
  const bool replacing = devices_.erase(port) > 0;
  auto device = std::make_unique<VirtualDevice>(replacing ? ports_.Replace(port) : ports_.Add(port),
                                                std::move(config));
  VirtualDevice& ref = *device;
  devices_[port] = std::move(device);
  return ref;
}

std::shared_ptr<comm::MemoryLine> VirtualRig::AddPort(const std::string& port) {
  return ports_.Add(port);
}

void VirtualRig::HoldElsewhere(const std::string& port) {
  ports_.Add(port);
  ports_.SetHeldElsewhere(port, true);
}

void VirtualRig::AddFarEnd(const std::string& port,
                           std::function<void(std::int64_t nowMs, comm::MemoryLine& line)> far) {
  farEnds_.emplace_back(ports_.Add(port), std::move(far));
}

void VirtualRig::RemoveDevice(const std::string& port) { devices_.erase(port); }

bool VirtualRig::ExitProgram() {
  if (!wizard_) return true;
  // Pushed at the front, so the exit question is answered Ok ahead of any scripted answers.
  answers_.push_front({upgrade::MessageAnswer::Ok, 0});
  if (!wizard_->FormClose()) return false;
  wizard_.reset();
  // A new window starts with no timers running, empty panes and no recorded events.
  for (auto& next : nextFire_) next.reset();
  view_.Reset();
  events_.Clear();
  return true;
}

VirtualDevice* VirtualRig::Device(const std::string& port) {
  const auto it = devices_.find(port);
  return it == devices_.end() ? nullptr : it->second.get();
}

wizard::Wizard& VirtualRig::Wizard() {
  if (!wizard_) {
    upgrade::FirmwareFolders folders;
    folders.ProgramFolder = options_.firmwareFolder;
    folders.CurrentFolder =
        options_.catalogueFolder.empty() ? options_.firmwareFolder : options_.catalogueFolder;
    wizard_ = std::make_unique<wizard::Wizard>(wizard::WizardSetup{
        dispatcher_, ports_, view_, *this, folders, ports_.MakePlatform(), &events_});
  }
  return *wizard_;
}

// ---- time --------------------------------------------------------------------------

store::LocalDateTime VirtualRig::LocalNow() {
  // Derives a calendar time from the virtual clock, so runs repeat exactly. For example, now_ =
  // 90,061,500 gives seconds 90,061: day 10 + 1 = 11, hour 12 + 25 % 12 = 13, minute 1501 % 60 =
  // 1, second 1, hundredths 50.
  const std::int64_t seconds = now_ / 1000;
  store::LocalDateTime t;
  t.year = 2026;
  t.month = 12;
  t.day = static_cast<std::uint8_t>(10 + seconds / 86400 % 20);
  t.hour = static_cast<std::uint8_t>(12 + seconds / 3600 % 12);
  t.minute = static_cast<std::uint8_t>(seconds / 60 % 60);
  t.second = static_cast<std::uint8_t>(seconds % 60);
  t.hundredths = static_cast<std::uint8_t>(now_ % 1000 / 10);
  return t;
}

std::uint32_t VirtualRig::Seconds() {
  // A fixed base plus virtual seconds, so the value rises with the clock and is the same on each
  // run.
  return static_cast<std::uint32_t>(1'800'000'000 + now_ / 1000);
}

void VirtualRig::Pause(std::chrono::milliseconds duration) {
  // The main thread sleeps: the devices go on, nothing is handled.
  pauses_.push_back(duration.count());
  AdvanceDevices(duration.count());
}

void VirtualRig::AdvanceDevices(std::int64_t ms) {
  now_ += ms;
  // Devices advance in port-name order (map order), then far ends in the order they were added,
  // which keeps runs repeatable.
  for (auto& [name, device] : devices_) device->Advance(ms);
  for (auto& [line, far] : farEnds_) far(now_, *line);
}

void VirtualRig::Settle() {
  // Fails with an exception rather than hanging when the hand-over never completes within the
  // real-time limit.
  if (!dispatcher_.RunUntil([this] { return ports_.AllSettled(); }, kHandoverLimit)) {
    throw std::runtime_error("the port's event thread did not hand over its events");
  }
}

void VirtualRig::OnTimer(TimerId timer, bool enabled) {
  auto& next = nextFire_[static_cast<std::size_t>(timer)];
  if (enabled) {
    // The first firing comes one interval after enabling; enabling a running timer restarts its
    // count.
    next = now_ + upgrade::TimerInterval(timer).count();
  } else {
    next.reset();
  }
}

upgrade::MessageAnswer VirtualRig::OnMessage(const upgrade::MessageBox&) {
  ScriptedAnswer answer = options_.defaultAnswer;
  if (!answers_.empty()) {
    answer = answers_.front();
    answers_.pop_front();
  }
  // While the user reads, the window goes on: timers tick, lines arrive.
  if (answer.delayMs > 0) RunFor(answer.delayMs);
  return answer.answer;
}

void VirtualRig::Step(std::int64_t untilMs) {
  // Picks the end of this step: at most 10 ms ahead, never past untilMs, and earlier if a timer
  // falls due sooner. With now_ = 100, untilMs = 1000 and a timer due at 104, the target is 104
  // rather than 110; the max with now_ keeps an overdue timer from moving the clock back.
  std::int64_t target = std::min(untilMs, now_ + kQuantumMs);
  for (const auto& next : nextFire_) {
    if (next && *next < target) target = std::max(*next, now_);
  }
  AdvanceDevices(target - now_);
  // The host handles what the devices just sent before any timer sees the state.
  Settle();
  // Due timers in the order they fall due; ties in a fixed order.
  for (;;) {
    std::optional<TimerId> due;
    std::int64_t dueAt = 0;
    for (const TimerId timer : kTimers) {
      const auto& next = nextFire_[static_cast<std::size_t>(timer)];
      if (next && *next <= now_ && (!due || *next < dueAt)) {
        due = timer;
        dueAt = *next;
      }
    }
    if (!due) break;
    // The next firing counts from when this one was due, not from now_, so a late firing does not
    // shift the schedule. It is set before TimerFired, so a handler that disables or restarts the
    // timer overrides it.
    nextFire_[static_cast<std::size_t>(*due)] = dueAt + upgrade::TimerInterval(*due).count();
    Wizard().TimerFired(*due);
    Settle();
  }
}

void VirtualRig::RunFor(std::int64_t ms) {
  Wizard();
  const std::int64_t end = now_ + ms;
  while (now_ < end) Step(end);
}

bool VirtualRig::RunUntil(const std::function<bool()>& done, std::int64_t limitMs) {
  Wizard();
  const std::int64_t end = now_ + limitMs;
  // done is checked before the first step, so a condition that already holds returns true without
  // moving time.
  while (!done()) {
    if (now_ >= end) return false;
    Step(end);
  }
  return true;
}

// ---- the user's steps ------------------------------------------------------------------

void VirtualRig::PressStart() {
  Wizard().SpeedButtonStartClick();
  Settle();
}

void VirtualRig::ChooseManual(const std::string& port, const std::string& baud) {
  wizard::Wizard& wizard = Wizard();
  if (view_.State(Control::RadioButtonConnectionModeAuto).down)
    wizard.RadioButtonConnectionModeAutoClick(false);
  wizard.cbxComPortChange(port);
  const auto& entries = view_.State(Control::cbxBaudRate).items;
  // Selects, by index, the entry whose text equals baud; if no entry matches, the rate is not
  // changed.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i] == baud) wizard.cbxBaudRateChange(static_cast<int>(i));
  }
  Settle();
}

void VirtualRig::ChooseAuto() {
  Wizard().RadioButtonConnectionModeAutoClick(true);
  Settle();
}

void VirtualRig::PressContinue() {
  Wizard().OpenPortClick();
  Settle();
}

void VirtualRig::PressYes() {
  Wizard().SpeedButtonFrmVerWantToContinueYesClick();
  Settle();
}

void VirtualRig::PressNo() {
  Wizard().SpeedButtonFrmVerWantToContinueNoClick();
  Settle();
}

bool VirtualRig::ConnectManually(const std::string& port, const std::string& baud) {
  PressStart();
  ChooseManual(port, baud);
  PressContinue();
  // Questions recorded before Continue are counted and passed to Asked, so an earlier question
  // does not end the wait; the limit is 60 s of virtual time.
  const std::size_t asked = events_.questions.size();
  return RunUntil([this, asked] { return events_.Asked(asked); }, 60'000);
}

}  // namespace harness
