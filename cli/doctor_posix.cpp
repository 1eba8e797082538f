// Linux: whether the port is a console, whether the user may open the
// device, whether another program holds it, and whether ModemManager leaves
// it alone.

#include <fmt/core.h>

#include <algorithm>

#include "cli/doctor_checks.h"

namespace cli {
namespace {

bool Contains(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// Joins the items with commas for the facts line, so {dialout, plugdev} gives "dialout,plugdev".
// An empty list gives "-", so the line never shows a blank.
std::string Join(const std::vector<std::string>& items) {
  std::string joined;
  for (const std::string& item : items) joined += (joined.empty() ? "" : ",") + item;
  return joined.empty() ? "-" : joined;
}

// Declared ahead so that CheckAccess can call it before its definition.
DoctorCheck AccessCheck(const UserFacts& user, const SerialPortFacts& port, const DeviceNode& node);

// The facts are filled in for every outcome, so --verbose shows the octal mode, owner, group and
// both group lists whether the check passed or not.
DoctorCheck CheckAccess(SystemView& view, const SerialPortFacts& port, const DeviceNode& node) {
  const UserFacts user = view.User();
  DoctorCheck check = AccessCheck(user, port, node);
  check.facts = fmt::format(
      "device mode {:04o}, owner {}, group {}; you are {}{}, in groups {} (this login) and {} "
      "(the group database)",
      node.mode, node.owner, node.group, user.name.empty() ? "?" : user.name,
      user.root ? " (root)" : "", Join(user.sessionGroups), Join(user.listedGroups));
  return check;
}

DoctorCheck AccessCheck(const UserFacts& user, const SerialPortFacts& port,
                        const DeviceNode& node) {
  // Root passes before any mode bit is looked at.
  if (user.root) return Pass(CheckKind::Access, port.path, "you run as root");
  // Both the other-read and other-write bits (0006) must be set; then owner and group are not
  // consulted.
  if ((node.mode & 0006) == 0006) {
    return Pass(CheckKind::Access, port.path, "everyone may read and write it");
  }
  // The owner needs both read and write (0600). An owner with only one of them falls through to
  // the group tests.
  if (node.owner == user.name && (node.mode & 0600) == 0600) {
    return Pass(CheckKind::Access, port.path, "you own it");
  }
  // If the group lacks read or write, joining it cannot help, so the fix points at the permissions
  // instead. For example, mode 0600 with a user who is neither root nor the owner fails here.
  if ((node.mode & 0060) != 0060) {
    return Fail(CheckKind::Access, port.path,
                fmt::format("neither you nor its group '{}' may read and write it (mode {:04o})",
                            node.group, node.mode),
                fmt::format("check the permissions (ls -l {}) and the udev rules that set them",
                            port.path));
  }
  // sessionGroups are the groups this login has now, and listedGroups those in the group database.
  // Being listed without being in the session means the user was added after logging in, which
  // only a new login or newgrp takes up.
  if (Contains(user.sessionGroups, node.group)) {
    return Pass(CheckKind::Access, port.path, fmt::format("you are in its group '{}'", node.group));
  }
  if (Contains(user.listedGroups, node.group)) {
    return Fail(CheckKind::Access, port.path,
                fmt::format("you were added to its group '{}' after you logged in", node.group),
                fmt::format("log out and in again (or run: newgrp {})", node.group));
  }
  // With no known user name, the command holds $USER for the shell to fill.
  return Fail(CheckKind::Access, port.path,
              fmt::format("you are not in its group '{}'", node.group),
              fmt::format("sudo usermod -aG {} {}, then log out and in again", node.group,
                          user.name.empty() ? "$USER" : user.name));
}

DoctorCheck CheckFree(SystemView& view, const SerialPortFacts& port) {
  const PortHolders holders = view.Holders(port.path);
  DoctorCheck check;
  // Every holder is named with its pid, and the fix gathers all pids into one kill. For example,
  // holders a (pid 10) and b (pid 12) give "held by a (pid 10), b (pid 12)" and "kill 10 12".
  if (!holders.programs.empty()) {
    std::string names;
    std::string pids;
    for (const PortHolder& holder : holders.programs) {
      names += fmt::format("{}{} (pid {})", names.empty() ? "" : ", ", holder.program, holder.pid);
      pids += fmt::format(" {}", holder.pid);
    }
    check = Fail(CheckKind::Free, port.path, "held by " + names,
                 "close that program, or end it: kill" + pids);
  } else if (!holders.complete) {
    // Another user's process (a root service, say) may hold it unseen.
    check = Warn(CheckKind::Free, port.path,
                 "no program of yours holds it; other users' processes could not be checked",
                 "run sudo aisfw doctor to check them too");
  } else {
    // This is reached only when no holder was seen and every process could be checked.
    check = Pass(CheckKind::Free, port.path, "no other program holds it");
  }
  // The facts reflect only whether all processes could be examined, whatever the check's status.
  check.facts = holders.complete ? "every process looked at"
                                 : "the open files of other users' processes are hidden from you";
  return check;
}

// The rule that tells ModemManager to leave the port alone.
std::string IgnoreRule(const SerialPortFacts& port) {
  // With a vendor id, the rule matches the adapter by vendor and product id, so it follows the
  // adapter to any port name. Without one, it matches this port's kernel name.
  const std::string match =
      port.vendorId.empty() ? fmt::format("KERNEL==\"{}\"", port.name)
                            : fmt::format("ATTRS{{idVendor}}==\"{}\", ATTRS{{idProduct}}==\"{}\"",
                                          port.vendorId, port.productId);
  // In fmt, {{ and }} print literal braces, so the shell command contains ATTRS{idVendor} and
  // ENV{ID_MM_DEVICE_IGNORE}; the single {} takes the match.
  return fmt::format(
      "echo '{}, ENV{{ID_MM_DEVICE_IGNORE}}=\"1\"' | sudo tee /etc/udev/rules.d/99-aisfw.rules "
      "&& sudo udevadm control --reload-rules && sudo udevadm trigger",
      match);
}

DoctorCheck CheckModemManager(SystemView& view, const SerialPortFacts* port) {
  const std::string path = port ? port->path : std::string();
  // If ModemManager is not running, the check passes for a port and for the machine alike.
  if (!view.ModemManagerRunning()) {
    return Pass(CheckKind::ModemManager, path, "ModemManager is not running");
  }
  // The machine-wide check, with a null port, passes even while ModemManager runs; only a specific
  // port can fail.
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

// Kernel messages, and perhaps a login, go out on a console: no line for a
// device. Named on purpose it fails; in a survey of all ports it is only
// pointed out.
DoctorCheck CheckConsole(const SerialPortFacts& port, bool named) {
  const std::string detail =
      "it is the system's console: kernel messages (and perhaps a login) use it, and the "
      "automatic scan skips it";
  const std::string fix =
      "connect the transponder to another port (aisfw ports lists them), or move the "
      "console off this one (console= on the kernel command line)";
  return named ? Fail(CheckKind::Console, port.path, detail, fix)
               : Warn(CheckKind::Console, port.path, detail, fix);
}

}  // namespace

const char* const kDoctorSummary =
    "Check what an upgrade needs, each with its fix: the port exists and is no console, you may "
    "open it, no other program holds it, ModemManager leaves it alone";

std::vector<DoctorCheck> PortChecks(SystemView& view, const SerialPortFacts& port,
                                    const DeviceNode& node, bool named) {
  std::vector<DoctorCheck> checks;
  // A console port found in a survey gets only the console warning; its access, holders and
  // ModemManager are not checked. A named one fails here and still gets the other three checks.
  if (port.console) {
    checks.push_back(CheckConsole(port, named));
    if (!named) return checks;
  }
  checks.push_back(CheckAccess(view, port, node));
  checks.push_back(CheckFree(view, port));
  checks.push_back(CheckModemManager(view, &port));
  return checks;
}

DoctorCheck NoPortPresent() {
  return Fail(CheckKind::Present, {}, "no serial port is present",
              "plug in the adapter and look at the kernel's messages: sudo dmesg | tail");
}

std::vector<DoctorCheck> MachineChecks(SystemView& view) {
  // The single machine check is ModemManager with no port, which cannot fail.
  return {CheckModemManager(view, nullptr)};
}

}  // namespace cli
