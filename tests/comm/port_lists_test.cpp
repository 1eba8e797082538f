// The port lists and the drop-down list built from them, and the hot-plug
// rescan, on an enumerator the tests give: the same on every system.

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "comm/hotplug_monitor.h"
#include "comm/main_thread.h"
#include "comm/port_enumeration.h"

namespace comm {
namespace {

using namespace std::chrono_literals;

// Present ports by name; none opens (the lists here never try one).
class GivenNames final : public PortEnumerator {
 public:
  bool PresentPortNames(std::vector<std::string>& names) override {
    std::lock_guard lock(mutex);
    names = list;
    return true;
  }
  bool OpensExclusively(const std::string&) override { return false; }
  std::mutex mutex;
  std::vector<std::string> list;
};

TEST(PortNames, SortByPrefixThenNumber) {
  const std::vector<std::pair<std::string, std::string>> less = {
      {"ttyS2", "ttyS10"},   {"ttyS9", "ttyS10"},     {"ttyACM3", "ttyS0"}, {"ttyS10", "ttyUSB0"},
      {"ttyUSB", "ttyUSB0"}, {"/dev/pts/3", "ttyS0"}, {"COM9", "COM10"},    {"COM2", "COM12"},
  };
  for (const auto& [a, b] : less) {
    EXPECT_TRUE(PortNameLess(a, b)) << a << " < " << b;
    EXPECT_FALSE(PortNameLess(b, a)) << b << " < " << a;
  }
}

struct RecordingView final : PortListView {
  void SelectBaudEntry(int index) override { calls.push_back("baud " + std::to_string(index)); }
  void ClearPortList() override { calls.push_back("clear"); }
  void AddPortItem(const std::string& text) override { calls.push_back("add " + text); }
  void SelectPortItem(int index) override { calls.push_back("select " + std::to_string(index)); }
  void SetPortText(const std::string& text) override { calls.push_back("text " + text); }
  std::vector<std::string> calls;
};

TEST(FillPortList, ListsThePresentPortsOrNA) {
  RecordingView view;
  FillPortList({{"ttyS0", "ttyUSB1"}, {}}, view);
  EXPECT_EQ(view.calls,
            (std::vector<std::string>{"baud 5", "clear", "add ttyS0", "add ttyUSB1", "select 0"}));

  view.calls.clear();
  GivenNames none;
  PortLists lists{{"ttyUSB0"}, {"ttyUSB0"}};
  RebuildPortLists(none, lists, view);  // the adapter was unplugged
  EXPECT_TRUE(lists.AvailablePorts.empty());
  EXPECT_EQ(view.calls, (std::vector<std::string>{"baud 5", "clear", "add N/A", "text N/A"}));
}

TEST(Hotplug, ARescanReportsAChangedListOnTheMainThread) {
  LoopDispatcher loop;
  GivenNames ports;
  ports.list = {"ttyUSB0"};
  int changes = 0;
  {
    HotplugMonitor monitor(
        loop, ports, [&] { ++changes; }, HotplugMonitor::Mode::Rescan, 20ms);
    ASSERT_EQ(monitor.ActiveMode(), HotplugMonitor::Mode::Rescan);
    loop.RunUntil([] { return false; }, 100ms);
    EXPECT_EQ(changes, 0);  // the same list is no change
    {
      std::lock_guard lock(ports.mutex);
      ports.list.push_back("ttyACM0");
    }
    ASSERT_TRUE(loop.RunUntil([&] { return changes == 1; }, 10s));
    std::lock_guard lock(ports.mutex);
    ports.list.clear();
  }
  loop.RunPending();  // a change seen just before the monitor went
  loop.RunUntil([] { return false; }, 60ms);
  EXPECT_EQ(changes, 1);
}

}  // namespace
}  // namespace comm
