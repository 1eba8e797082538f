#include "comm/port_enumeration.h"

#include <algorithm>
#include <tuple>

namespace comm {
namespace {

// "ttyUSB10" -> ("ttyUSB", 10, true); a name without a trailing number has
// none and sorts before its numbered siblings.
std::tuple<std::string, unsigned long long, bool> SplitPortName(const std::string& name) {
  std::size_t digits = name.size();
  while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9') --digits;
  if (digits == name.size() || name.size() - digits > 18) return {name, 0, false};
  return {name.substr(0, digits), std::stoull(name.substr(digits)), true};
}

}  // namespace

bool PortNameLess(const std::string& a, const std::string& b) {
  return SplitPortName(a) < SplitPortName(b);
}

void ListPresentPorts(PortEnumerator& ports, PortLists& lists) {
  std::vector<std::string> names;
  if (!ports.PresentPortNames(names)) return;
  std::sort(names.begin(), names.end(), PortNameLess);
  lists.PresentPorts = std::move(names);
}

void ListAvailablePorts(PortEnumerator& ports, PortLists& lists) {
  // With no port present none is available: a list kept from before would
  // offer the automatic mode a port that has been unplugged.
  lists.AvailablePorts.clear();
  for (const std::string& name : lists.PresentPorts) {
    if (!ports.IsConsole(name) && ports.OpensExclusively(name)) {
      lists.AvailablePorts.push_back(name);
    }
  }
}

void FillPortList(const PortLists& lists, PortListView& view) {
  view.SelectBaudEntry(5);
  view.ClearPortList();
  for (const std::string& name : lists.PresentPorts) view.AddPortItem(name);
  if (lists.PresentPorts.empty()) {
    view.AddPortItem("N/A");
    view.SetPortText("N/A");
  } else {
    view.SelectPortItem(0);
  }
}

void RebuildPortLists(PortEnumerator& ports, PortLists& lists, PortListView& view) {
  ListPresentPorts(ports, lists);
  ListAvailablePorts(ports, lists);
  FillPortList(lists, view);
}

}  // namespace comm
