/*
 * Builds the system-backed port services the app uses. The enumerator and the hotplug monitor come
 * straight from the comm layer. Port descriptions come from a cli SystemView: each port's facts
 * become a product label and a by-id link, both escaped for display and keyed by the port's name.
 * WatchPorts passes the caller's dispatcher, enumerator, callback and watch settings to a new
 * HotplugMonitor.
 */
#include "app/system_ports.h"

#include "cli/system_view.h"
#include "comm/system_ports.h"
#include "text/display_text.h"

namespace app {
namespace {

// What `aisfw ports` reads of the system (sysfs and /dev/serial/by-id on
// Linux).
class SystemViewPortDescriber final : public PortDescriber {
 public:
  std::map<std::string, PortDescription> Describe() override {
    std::map<std::string, PortDescription> ports;
    for (const cli::SerialPortFacts& facts : view_->Ports()) {
      std::string product = facts.product;
      // The manufacturer is prefixed only when the product text does not already contain it.
      // "Maker" with "Maker Cable" stays "Maker Cable"; "Maker" with "Cable" becomes "Maker
      // Cable"; an empty product becomes "Maker" alone.
      if (!facts.manufacturer.empty() && product.find(facts.manufacturer) == std::string::npos) {
        product = product.empty() ? facts.manufacturer : facts.manufacturer + " " + product;
      }
      // A port with neither a label nor a by-id link gets no entry at all, so callers find no
      // entry rather than an empty description.
      if (product.empty() && facts.byId.empty()) continue;
      ports[facts.name] = {text::DisplayText(product), text::DisplayText(facts.byId)};
    }
    return ports;
  }

 private:
  // Each describer makes its own system view when it is constructed, and every Describe call reads
  // the ports afresh through it.
  std::unique_ptr<cli::SystemView> view_ = cli::MakeSystemView();
};

}  // namespace

std::unique_ptr<comm::PortEnumerator> SystemPortEnumerator() {
  return comm::MakeSystemPortEnumerator();
}

std::unique_ptr<PortDescriber> SystemPortDescriber() {
  return std::make_unique<SystemViewPortDescriber>();
}

std::unique_ptr<comm::HotplugMonitor> WatchPorts(comm::MainThreadDispatcher& dispatcher,
                                                 comm::PortEnumerator& ports,
                                                 std::function<void()> onDeviceChange,
                                                 const HotplugWatch& watch) {
  return std::make_unique<comm::HotplugMonitor>(dispatcher, ports, std::move(onDeviceChange),
                                                watch.mode, watch.rescan);
}

}  // namespace app
