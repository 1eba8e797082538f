// Linux: whether the user may open the device, whether another program
// holds it, and whether ModemManager leaves it alone.

#include <fmt/core.h>

#include <algorithm>

#include "cli/doctor_checks.h"

namespace cli {
namespace {

bool Contains(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

DoctorCheck CheckAccess(SystemView& view, const SerialPortFacts& port, const DeviceNode& node) {
  const UserFacts user = view.User();
  if (user.root) return Pass(CheckKind::Access, port.path, "you run as root");
  if ((node.mode & 0006) == 0006) {
    return Pass(CheckKind::Access, port.path, "everyone may read and write it");
  }
  if (node.owner == user.name && (node.mode & 0600) == 0600) {
    return Pass(CheckKind::Access, port.path, "you own it");
  }
  if ((node.mode & 0060) != 0060) {
    return Fail(CheckKind::Access, port.path,
                fmt::format("neither you nor its group '{}' may read and write it (mode {:04o})",
                            node.group, node.mode),
                fmt::format("check the permissions (ls -l {}) and the udev rules that set them",
                            port.path));
  }
  if (Contains(user.sessionGroups, node.group)) {
    return Pass(CheckKind::Access, port.path, fmt::format("you are in its group '{}'", node.group));
  }
  if (Contains(user.listedGroups, node.group)) {
    return Fail(CheckKind::Access, port.path,
                fmt::format("you were added to its group '{}' after you logged in", node.group),
                fmt::format("log out and in again (or run: newgrp {})", node.group));
  }
  return Fail(CheckKind::Access, port.path,
              fmt::format("you are not in its group '{}'", node.group),
              fmt::format("sudo usermod -aG {} {}, then log out and in again", node.group,
                          user.name.empty() ? "$USER" : user.name));
}

DoctorCheck CheckFree(SystemView& view, const SerialPortFacts& port) {
  const std::vector<PortHolder> holders = view.Holders(port.path);
  if (holders.empty()) return Pass(CheckKind::Free, port.path, "no other program holds it");
  std::string names;
  std::string pids;
  for (const PortHolder& holder : holders) {
    names += fmt::format("{}{} (pid {})", names.empty() ? "" : ", ", holder.program, holder.pid);
    pids += fmt::format(" {}", holder.pid);
  }
  return Fail(CheckKind::Free, port.path, "held by " + names,
              "close that program, or end it: kill" + pids);
}

// The rule that tells ModemManager to leave the port alone.
std::string IgnoreRule(const SerialPortFacts& port) {
  const std::string match =
      port.vendorId.empty() ? fmt::format("KERNEL==\"{}\"", port.name)
                            : fmt::format("ATTRS{{idVendor}}==\"{}\", ATTRS{{idProduct}}==\"{}\"",
                                          port.vendorId, port.productId);
  return fmt::format(
      "echo '{}, ENV{{ID_MM_DEVICE_IGNORE}}=\"1\"' | sudo tee /etc/udev/rules.d/99-aisfw.rules "
      "&& sudo udevadm control --reload-rules && sudo udevadm trigger",
      match);
}

DoctorCheck CheckModemManager(SystemView& view, const SerialPortFacts* port) {
  const std::string path = port ? port->path : std::string();
  if (!view.ModemManagerRunning()) {
    return Pass(CheckKind::ModemManager, path, "ModemManager is not running");
  }
  if (port == nullptr) {
    return Pass(CheckKind::ModemManager, path, "ModemManager is running (no port to check)");
  }
  if (view.ModemManagerIgnores(*port)) {
    return Pass(CheckKind::ModemManager, path, "ModemManager runs but leaves this port alone");
  }
  return Fail(CheckKind::ModemManager, path,
              "ModemManager runs and may probe this port, which disturbs the device",
              IgnoreRule(*port));
}

}  // namespace

const char* const kDoctorSummary =
    "Check what an upgrade needs, each with its fix: the port exists, you may open it, no "
    "other program holds it, ModemManager leaves it alone. Exit 0 when all pass, 2 otherwise";

std::vector<DoctorCheck> PortChecks(SystemView& view, const SerialPortFacts& port,
                                    const DeviceNode& node) {
  return {CheckAccess(view, port, node), CheckFree(view, port), CheckModemManager(view, &port)};
}

DoctorCheck NoPortPresent() {
  return Fail(CheckKind::Present, {}, "no serial port is present",
              "plug in the adapter and look at the kernel's messages: sudo dmesg | tail");
}

std::vector<DoctorCheck> MachineChecks(SystemView& view) {
  return {CheckModemManager(view, nullptr)};
}

}  // namespace cli
