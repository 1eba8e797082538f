#pragma once
// The PC's serial ports: the present ones (filling the port drop-down list)
// and the available ones (present, free right now and not a system console,
// which the automatic mode scans). A port is named as the list shows it: on
// Linux the device name under /dev (ttyUSB0, ttyACM0, ttyS0) or an absolute
// path such as a pseudo-terminal's, on Windows COM3. Lists are sorted by
// prefix, then by number. The system's own enumerator comes from
// system_ports.h.

#include <string>
#include <vector>

#include "comm/port_errors.h"

namespace comm {

// A program that has a port open.
struct PortUser {
  int pid = 0;
  std::string program;  // as the system names it: any bytes
};

// Why a present port is not free for an exclusive open now: the kind and
// the message of its error (Kind None: it is free after all), and for a
// held port the programs that hold it, as far as the system tells.
struct PortRefusal {
  PortError error;
  std::vector<PortUser> holders;
};

class PortEnumerator {
 public:
  virtual ~PortEnumerator() = default;
  // The present ports, in any order; false when they cannot be listed.
  virtual bool PresentPortNames(std::vector<std::string>& names) = 0;
  // True when `name` is free for an exclusive open now. A check only: the
  // port is left as it was found.
  virtual bool OpensExclusively(const std::string& name) = 0;
  // True when `name` is a console of the system (/proc/consoles): the
  // automatic scan would write its probes into it. Typed by name it still
  // opens.
  virtual bool IsConsole(const std::string& /*name*/) { return false; }
  // Why `name` is not free, for a port that OpensExclusively refused. A
  // check only, like OpensExclusively. Without a look of its own an
  // enumerator cannot tell (Kind Other, no message).
  virtual PortRefusal WhyNotFree(const std::string& /*name*/) {
    return {{PortErrorKind::Other, 0, ""}, {}};
  }
};

// The two lists the main window keeps.
struct PortLists {
  std::vector<std::string> PresentPorts;
  std::vector<std::string> AvailablePorts;
};

// Prefix first, then the trailing number numerically: ttyS2 < ttyS10 <
// ttyUSB0, COM9 < COM10.
bool PortNameLess(const std::string& a, const std::string& b);

// Rebuilds PresentPorts; keeps it as it was when the ports cannot be listed.
void ListPresentPorts(PortEnumerator& ports, PortLists& lists);
// Rebuilds AvailablePorts from the present ports that are free and no
// console (empty when none is). Consoles are not even tried.
void ListAvailablePorts(PortEnumerator& ports, PortLists& lists);

// The port drop-down list and the baud-rate list as FillPortList sees them.
class PortListView {
 public:
  virtual ~PortListView() = default;
  virtual void SelectBaudEntry(int index) = 0;
  virtual void ClearPortList() = 0;
  virtual void AddPortItem(const std::string& text) = 0;
  virtual void SelectPortItem(int index) = 0;
  virtual void SetPortText(const std::string& text) = 0;
};

// Baud entry 5 ("115200"), then the present ports, or "N/A" when none.
void FillPortList(const PortLists& lists, PortListView& view);

// The device-change reaction: both lists rebuilt, then the drop-down list.
void RebuildPortLists(PortEnumerator& ports, PortLists& lists, PortListView& view);

}  // namespace comm
