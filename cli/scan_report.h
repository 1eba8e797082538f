#pragma once
// What `aisfw upgrade --port auto` says when the automatic scan finds no
// device: a line per port it passed over or tried, and why it gave up on
// it, for a person (escaped) and for a program (the outcome line's "ports").

#include <string>
#include <vector>

#include "cli/json_line.h"
#include "upgrade/wizard_events.h"

namespace cli {

// The lines to print after the run's own message, escaped for a terminal.
std::vector<std::string> ScanReportLines(const std::vector<upgrade::ScannedPort>& ports);

// One object per port: port, verdict, reason (null when none), holders
// ({pid, program}), rates (numbers).
Json ScanReportJson(const std::vector<upgrade::ScannedPort>& ports);

// The verdict's name in JSON ("console", "held", ...).
const char* VerdictName(upgrade::ScanVerdict verdict);

}  // namespace cli
