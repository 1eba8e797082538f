/*
 * Turns the automatic scan's per-port results into indented lines for a person and a JSON array
 * for a program. A table gives each ScanVerdict its JSON name and its human text.
 */
#include "cli/scan_report.h"

#include <fmt/core.h>
#include <fmt/ranges.h>

#include <array>

#include "text/display_text.h"

namespace cli {
namespace {

using upgrade::ScanVerdict;

struct VerdictRow {
  ScanVerdict verdict;
  const char* name;  // in JSON
  const char* text;  // for a person, before the details
};

// Rows must stay in the enum's order, because Row indexes this table by the verdict's value.
constexpr std::array<VerdictRow, 5> kVerdicts = {{
    {ScanVerdict::Console, "console", "skipped: a console of the system, never scanned"},
    {ScanVerdict::Held, "held", "held by another program"},
    {ScanVerdict::NoPermission, "no-permission", "no permission"},
    {ScanVerdict::OpenFailed, "open-failed", "could not be opened"},
    {ScanVerdict::NoAnswer, "no-answer", "opened, but no device answered"},
}};
// Compilation fails if a row's verdict does not equal its index.
static_assert([] {
  for (std::size_t i = 0; i < kVerdicts.size(); ++i)
    if (static_cast<std::size_t>(kVerdicts[i].verdict) != i) return false;
  return true;
}());

// at() throws std::out_of_range for a verdict beyond the table.
const VerdictRow& Row(ScanVerdict verdict) {
  return kVerdicts.at(static_cast<std::size_t>(verdict));
}

// Not escaped here; ScanReportLines escapes the whole line afterwards.
std::string Holders(const upgrade::ScannedPort& port) {
  std::vector<std::string> names;
  for (const comm::PortUser& user : port.holders)
    names.push_back(
        fmt::format("{} (pid {})", user.program.empty() ? "unknown" : user.program, user.pid));
  return fmt::format("{}", fmt::join(names, ", "));
}

}  // namespace

const char* VerdictName(ScanVerdict verdict) { return Row(verdict).name; }

// Each line gets one detail. NoAnswer gets its rates, for example " at 9600, 38400 baud". Held
// with holders gets the holder list. Any other verdict gets its reason, if there is one.
std::vector<std::string> ScanReportLines(const std::vector<upgrade::ScannedPort>& ports) {
  if (ports.empty()) return {"aisfw: no serial port is present."};
  std::vector<std::string> lines = {"aisfw: what the automatic scan found on each port:"};
  for (const upgrade::ScannedPort& port : ports) {
    std::string line = port.port + ": " + Row(port.verdict).text;
    if (port.verdict == ScanVerdict::NoAnswer) {
      line += port.rates.empty() ? "" : fmt::format(" at {} baud", fmt::join(port.rates, ", "));
    } else if (port.verdict == ScanVerdict::Held && !port.holders.empty()) {
      line += ": " + Holders(port);
    } else if (!port.reason.empty()) {
      line += ": " + port.reason;
    }
    // Escaping the finished line covers the port name, the reason and the program names together.
    lines.push_back("  " + text::DisplayText(line));
  }
  return lines;
}

Json ScanReportJson(const std::vector<upgrade::ScannedPort>& ports) {
  Json list = Json::array();
  for (const upgrade::ScannedPort& port : ports) {
    Json holders = Json::array();
    for (const comm::PortUser& user : port.holders)
      holders.push_back({{"pid", user.pid}, {"program", user.program}});
    list.push_back({{"port", port.port},
                    {"verdict", VerdictName(port.verdict)},
                    {"reason", port.reason.empty() ? Json() : Json(port.reason)},
                    {"holders", std::move(holders)},
                    {"rates", port.rates}});
  }
  return list;
}

}  // namespace cli
