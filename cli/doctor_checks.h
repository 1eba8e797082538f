#pragma once
// The checks each system makes for `aisfw doctor`, beside the portable ones
// of doctor.cpp (the port is present, it exists): doctor_posix.cpp for
// Linux (console, access, other holders, ModemManager), doctor_win32.cpp for
// Windows (it opens, its driver runs it).

#include <string>
#include <vector>

#include "cli/doctor.h"

namespace cli {

inline DoctorCheck Pass(CheckKind kind, const std::string& port, std::string detail) {
  return {kind, port, CheckStatus::Pass, std::move(detail), {}, {}};
}

inline DoctorCheck Fail(CheckKind kind, const std::string& port, std::string detail,
                        std::string fix) {
  return {kind, port, CheckStatus::Fail, std::move(detail), std::move(fix), {}};
}

inline DoctorCheck Warn(CheckKind kind, const std::string& port, std::string detail,
                        std::string fix) {
  return {kind, port, CheckStatus::Warn, std::move(detail), std::move(fix), {}};
}

// The checks of one port that exists. `named` is true when the user named
// this one port, false in a survey of every port.
std::vector<DoctorCheck> PortChecks(SystemView& view, const SerialPortFacts& port,
                                    const DeviceNode& node, bool named);

// The failed check when no port is present, with its fix, and the checks of
// the machine that follow it.
DoctorCheck NoPortPresent();
std::vector<DoctorCheck> MachineChecks(SystemView& view);

// What `aisfw doctor` checks, for its help text.
extern const char* const kDoctorSummary;

}  // namespace cli
