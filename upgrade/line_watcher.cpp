/*
 * Routes each received line by wizard stage. At the start it clears the three sentence markers.
 * While connecting it records markers until the static-data end marker detects the device. During
 * the transfer and the final check it counts countdown digits to mark the device ready. All state
 * lives in WizardState, and detection also acts through WatcherActions.
 */
#include "upgrade/line_watcher.h"

#include <cstring>

namespace upgrade {
namespace {

bool Contains(const char* line, const char* marker) { return std::strstr(line, marker) != nullptr; }

void WatchConnecting(WizardState& s, WatcherActions& actions, const char* line) {
  // Once the device is detected, later lines change nothing here, so DetectedTick keeps the first
  // detection's tick.
  if (line == nullptr || s.DeviceDetected) return;
  if (Contains(line, "!AI")) {
    s.SeenAisSentence = true;
  } else if (Contains(line, "$GP")) {
    s.SeenGpsSentence = true;
  } else if (Contains(line, "[END OF STATIC DATA]")) {
    s.SeenStaticDataEnd = true;
  }
  // Only the static-data end marker detects the device; AIS and GPS sentences are merely recorded.
  if (s.SeenStaticDataEnd) {
    s.DeviceDetected = true;
    actions.ResetInfoCollector();
    actions.SetProgress(100);
    s.DetectedTick = s.StageTicks;
  }
  // Each line before detection clears the countdown, so the transfer's count starts from zero.
  s.CountdownHits = 0;
  s.DeviceReady = false;
}

void WatchTransfer(WizardState& s, const char* line) {
  if (line == nullptr) return;
  static constexpr const char* kCountdown[] = {"5\r\n", "4\r\n", "3\r\n", "2\r\n", "1\r\n"};
  for (const char* digit : kCountdown) {
    // Exact match with CR LF: "5\r\n" counts, "5 \r\n" does not; the digits need not come in
    // order.
    if (std::strcmp(line, digit) == 0) ++s.CountdownHits;
  }
  if (s.CountdownHits >= 3) {
    s.CountdownHits = 0;
    s.DeviceReady = true;
  }
  if (std::strcmp(line, "wait for firmware upgrade\r\n") == 0) s.DeviceReady = true;
}

}  // namespace

void WatchTextLine(WizardState& state, WatcherActions& actions, const char* line) {
  switch (state.WizardStage) {
    case Stage::Starting:
      state.SeenAisSentence = false;
      state.SeenGpsSentence = false;
      state.SeenStaticDataEnd = false;
      break;
    case Stage::Connecting:
      WatchConnecting(state, actions, line);
      break;
    // A countdown during the final check is the device restarting too: the
    // sum it was given, or its verdict, will not come.
    case Stage::Transfer:
    case Stage::FinalCheck:
      WatchTransfer(state, line);
      break;
    default:
      break;
  }
}

}  // namespace upgrade
