/*
 * Ends a run: it takes where the device stands before resetting anything, then records the
 * outcome, returns to Idle unless finished, closes the image, tells the front end and shows the
 * box.
 */
#include "upgrade/run_end.h"

#include <algorithm>
#include <string>

namespace upgrade {

RunEnding::RunEnding(WizardState& state, TransferState& transfer, WizardScreen& screen,
                     WizardEvents& events)
    : state_(state), transfer_(transfer), screen_(screen), events_(events) {}

DeviceLeft RunEnding::Where() const {
  DeviceLeft left;
  left.stage = state_.WizardStage;
  // Before Transfer only the stage is reported; the part and block fields keep their defaults.
  if (state_.WizardStage < Stage::Transfer) return left;
  left.part = state_.UpgradePart;
  left.betweenParts = state_.PartRequestPending && !state_.UpgradeRunning;
  left.total = transfer_.BlockTotal;
  // Clamped to the total, e.g. index 120 with total 100 reports block 100.
  left.block = std::min(transfer_.BlockIndex, transfer_.BlockTotal);
  // Between parts the recovery counters describe the finished part, so they are left out.
  if (!left.betweenParts) {
    left.restarts = transfer_.Recovery.Restarts();
    left.restartCause = transfer_.Recovery.LastCause();
  }
  return left;
}

void RunEnding::EndRun(WizardOutcome outcome, std::string_view text, EndBox box,
                       std::string_view caption) {
  // Taken before the stage is reset below; afterwards Where would report Idle.
  RunEnd end{outcome, std::string(text), Where()};
  state_.Outcome = outcome;
  state_.UpgradeRunning = false;
  if (outcome != WizardOutcome::Finished) {
    state_.WizardStage = Stage::Idle;
    state_.DeviceIdentified = false;
  }
  transfer_.CloseImage();
  // Told before the box: a window shows the box with what it knows of the
  // run's end.
  events_.RunEnded(end);
  // An empty text shows no box, whatever `box` says.
  if (!text.empty()) {
    switch (box) {
      case EndBox::Error:
        screen_.Error(text, caption);
        break;
      case EndBox::Plain:
        screen_.Plain(text);
        break;
      case EndBox::Shown:
        break;
    }
  }
}

}  // namespace upgrade
