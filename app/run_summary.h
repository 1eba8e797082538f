#pragma once
// The one line the upgrade page keeps about the last run: what ended it,
// where the device was left (part and block), and what to do now. Built
// from the core's RunEnded event alone; toolkit-free.

#include <string>

#include "upgrade/wizard_events.h"

namespace app {

// The line for `end`; empty for a run that never ended (WizardOutcome::None).
std::string RunSummaryLine(const upgrade::RunEnd& end);

}  // namespace app
