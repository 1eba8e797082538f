/*
 * Turns the RunEnd event of an upgrade run into the one display line the upgrade page keeps. A
 * fixed table holds one row per WizardOutcome, giving what ended the run and what to do when
 * nothing reached the device. A static_assert checks at compile time that the rows follow
 * kOutcomeNames one for one, so RunSummaryLine can index the table by the outcome's numeric value.
 * The line takes one of two forms, chosen by whether a part had been started on the device, and is
 * escaped through DisplayText before it is returned.
 */
#include "app/run_summary.h"

#include <array>
#include <cstddef>

#include "text/display_text.h"

namespace app {
namespace {

using upgrade::WizardOutcome;

// One row of the table. The outcome is kept only so the compile-time check can compare it with
// kOutcomeNames. None and Finished carry empty texts because RunSummaryLine never reads them.
struct SummaryRow {
  WizardOutcome outcome;
  const char* what;       // what ended the run
  const char* fixBefore;  // what to do when nothing had gone to the device
};

// In the order of the enumeration, one row each.
constexpr std::array<SummaryRow, upgrade::kOutcomeNames.size()> kSummaryRows = {{
    {WizardOutcome::None, "", ""},
    {WizardOutcome::NoPorts, "no serial port could be opened",
     "connect the device and check that you may open its port"},
    {WizardOutcome::DetectFailed, "no device answered on any port",
     "check the cable and that the device is on"},
    {WizardOutcome::OpenFailed, "the port did not open",
     "check the port's name and that no other program holds it"},
    {WizardOutcome::ConnectTimeout, "the device did not answer on the port",
     "check the cable, the port and the baud rate"},
    {WizardOutcome::ForceDeclined, "the connection was not forced",
     "choose the device's port and start again"},
    {WizardOutcome::InfoTimeout, "the device did not send its information in time",
     "check the cable and the baud rate"},
    {WizardOutcome::Identification, "the device could not be identified",
     "restart the device and start again"},
    {WizardOutcome::MissingImage, "a firmware image is missing or unreadable",
     "choose the firmware folder that holds the images"},
    {WizardOutcome::InvalidImage, "a firmware image is damaged",
     "replace the image in the firmware folder"},
    {WizardOutcome::MissingCatalogue, "the firmware catalogue has no version for the image",
     "check Firmware.csv in the firmware folder"},
    {WizardOutcome::Declined, "you answered No", "start again to upgrade it"},
    {WizardOutcome::TransmissionErrors, "too many transmission errors",
     "check the cable and start again"},
    {WizardOutcome::IncorrectBlockCount, "the device named an unexpected block",
     "restart the device and start again"},
    {WizardOutcome::SendFailed, "a write to the port failed", "check the cable and start again"},
    {WizardOutcome::ProgrammingFailed, "the device could not program the part",
     "restart the device and start again"},
    {WizardOutcome::ChecksumError, "the device found a wrong image sum",
     "check the cable and start again"},
    {WizardOutcome::HungUp, "the serial line went away",
     "check the cable and the adapter and start again"},
    {WizardOutcome::UnexpectedPart, "the device was ready for another part",
     "restart the device and start again"},
    {WizardOutcome::Cancelled, "cancelled", "start again when ready"},
    {WizardOutcome::Finished, "", ""},
}};

// Walks both arrays in step, since the table's size is taken from kOutcomeNames. Any row whose
// outcome differs from the name table at the same index fails the static_assert, so an outcome
// added or moved without its row stops the build.
constexpr bool RowsInOrder() {
  for (std::size_t i = 0; i < kSummaryRows.size(); ++i) {
    if (kSummaryRows[i].outcome != upgrade::kOutcomeNames[i].outcome) return false;
  }
  return true;
}
static_assert(RowsInOrder(), "one summary row per outcome, in the order of the enumeration");

// Only reached with a non-zero part. Part 2 is named the application, and any other value is named
// the kernel.
const char* PartName(int part) { return part == 2 ? "application" : "kernel"; }

}  // namespace

std::string RunSummaryLine(const upgrade::RunEnd& end) {
  // The enumeration's value serves as the row index, which holds only because the rows are checked
  // to follow the enumeration's order.
  const auto index = static_cast<std::size_t>(end.outcome);
  // None, and any value past the end of the table, give an empty string, so an out-of-range
  // outcome never indexes the array.
  if (end.outcome == WizardOutcome::None || index >= kSummaryRows.size()) return {};
  // Finished does not look at where the device was left; it always gives the same fixed line.
  if (end.outcome == WizardOutcome::Finished) {
    return "Upgrade finished: kernel and application programmed; restart the device.";
  }
  const SummaryRow& row = kSummaryRows[index];
  const upgrade::DeviceLeft& left = end.left;
  std::string line;
  // Part 0 picks the form that says the device is unchanged and adds the row's fix. Any other part
  // says where the transfer stopped, for example SendFailed with part 2, block 17 of 40 gives
  // "Upgrade stopped (a write to the port failed): application, block 17 of 40 — the device needs
  // a new upgrade; run it again."
  if (left.part == 0) {
    // Nothing went to the device's memory.
    const char* head = end.outcome == WizardOutcome::Declined
                           ? "Upgrade not started: "
                           : "Upgrade stopped before the transfer: ";
    line = std::string(head) + row.what + " \u2014 the device is unchanged; " + row.fixBefore + ".";
  } else {
    std::string where;
    // betweenParts wins over part and block: the kernel was done and the application had not
    // begun, so no block number is shown.
    if (left.betweenParts) {
      where = "kernel programmed, application not started";
    } else {
      where = std::string(PartName(left.part)) + ", block " + std::to_string(left.block) + " of " +
              std::to_string(left.total);
    }
    line = "Upgrade stopped (" + std::string(row.what) + "): " + where +
           " \u2014 the device needs a new upgrade; run it again.";
  }
  // Nothing here comes from the device today; escaped all the same, as
  // every line the window shows.
  return text::DisplayText(line);
}

}  // namespace app
