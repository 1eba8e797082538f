// Linux: device notices from the kernel's own multicast group of device
// events (a netlink socket; no udev daemon needed), woken for Stop by an
// eventfd.

#include "comm/hotplug_netlink.h"

#include <linux/netlink.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string_view>

#include "comm/device_notices.h"

namespace comm {
namespace {

// The kernel's own multicast group of device events (udev's "kernel"
// monitor), as opposed to the events udevd re-broadcasts after processing.
constexpr unsigned kKernelEventGroup = 1;

int OpenKernelEventSocket() {
  const int fd =
      socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_KOBJECT_UEVENT);
  if (fd < 0) return -1;
  sockaddr_nl address{};
  address.nl_family = AF_NETLINK;
  address.nl_groups = kKernelEventGroup;
  if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

class NetlinkNotices final : public DeviceNotices {
 public:
  NetlinkNotices(int socket, int wakeFd) : socket_(socket), wakeFd_(wakeFd) {}
  ~NetlinkNotices() override {
    close(socket_);
    close(wakeFd_);
  }

  bool WaitForChange() override {
    while (!stopped_) {
      pollfd fds[2] = {{wakeFd_, POLLIN, 0}, {socket_, POLLIN, 0}};
      const int ready = poll(fds, 2, -1);
      if (stopped_ || (fds[0].revents & POLLIN)) break;
      if (ready < 0) continue;
      bool changed = false;
      char message[8192];
      ssize_t n;
      while ((n = recv(socket_, message, sizeof message, 0)) > 0) {
        changed |= IsTtyAddOrRemove(message, static_cast<std::size_t>(n));
      }
      if (changed) return true;
    }
    return false;
  }

  void Stop() override {
    stopped_ = true;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = write(wakeFd_, &one, sizeof one);
  }

 private:
  const int socket_;
  const int wakeFd_;
  std::atomic<bool> stopped_{false};
};

}  // namespace

bool IsTtyAddOrRemove(const char* message, std::size_t length) {
  bool tty = false;
  bool addOrRemove = false;
  std::size_t at = 0;
  while (at < length) {
    const auto end =
        static_cast<std::size_t>(std::find(message + at, message + length, '\0') - message);
    const std::string_view field(message + at, end - at);
    if (field == "SUBSYSTEM=tty") tty = true;
    if (field == "ACTION=add" || field == "ACTION=remove") addOrRemove = true;
    at = end + 1;
  }
  return tty && addOrRemove;
}

std::unique_ptr<DeviceNotices> OpenDeviceNotices() {
  const int socket = OpenKernelEventSocket();
  if (socket < 0) return nullptr;
  // Without its wake-up the wait on the socket could not be ended.
  const int wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wakeFd < 0) {
    close(socket);
    return nullptr;
  }
  return std::make_unique<NetlinkNotices>(socket, wakeFd);
}

}  // namespace comm
