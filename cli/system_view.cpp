/*
 * Finds the port a user named among the ports a SystemView lists, falling back to bare facts when
 * no listed port matches.
 */
#include "cli/system_view.h"

#include "cli/port_argument.h"
#include "comm/system_ports.h"

namespace cli {

SerialPortFacts FindPort(SystemView& view, const std::string& nameOrPath) {
  const PortArgument port = ResolvePortArgument(nameOrPath);
  for (SerialPortFacts& facts : view.Ports()) {
    // The resolved name is matched against name or path, the raw argument against the by-id link;
    // the first match wins.
    if (facts.name == port.name || facts.path == port.name || facts.byId == nameOrPath) {
      return facts;
    }
  }
  // Only name and path are set; the other facts stay empty, and console stays false.
  SerialPortFacts bare;
  bare.name = port.name;
  bare.path = comm::PortDisplayName(port.name);
  return bare;
}

}  // namespace cli
