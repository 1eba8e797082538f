#pragma once
// The subcommands of `aisfw`. Each Add* function registers one subcommand
// and its callback; the callback stores the process exit code in `exitCode`.

#include <CLI/CLI.hpp>

#include "store/local_clock.h"

namespace cli {

void AddValidateCommand(CLI::App& app, int& exitCode);
void AddPackCommand(CLI::App& app, int& exitCode);
// The AIS target table of decode and targets is stamped by `clock`, or by
// the machine's clock when none is given (a fuzzer gives a fixed one).
void AddDecodeCommand(CLI::App& app, int& exitCode, store::LocalClock* clock = nullptr);
void AddTargetsCommand(CLI::App& app, int& exitCode, store::LocalClock* clock = nullptr);
void AddUpgradeCommand(CLI::App& app, int& exitCode);
void AddInfoCommand(CLI::App& app, int& exitCode);
void AddPortsCommand(CLI::App& app, int& exitCode);
void AddDoctorCommand(CLI::App& app, int& exitCode);
void AddMonitorCommand(CLI::App& app, int& exitCode);

}  // namespace cli
