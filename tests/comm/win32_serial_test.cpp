// Windows: the serial layer's answers that need no device, run under Wine:
// the open of a port that is not there or is no serial port, the system's
// error codes as the kinds the user reads, the device notices, and the
// window's device-change messages. A whole upgrade through a COM port is
// tests/windows/wine_end_to_end.sh.

#include <windows.h>
// After <windows.h>:
#include <dbt.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <string>
#include <thread>

#include "comm/comm.h"
#include "comm/hotplug_monitor.h"
#include "comm/hotplug_win32.h"
#include "comm/memory_serial.h"
#include "comm/port_errors.h"
#include "comm/win32_pending_request.h"

namespace comm {
namespace {

using namespace std::chrono_literals;

TEST(Win32SerialPort, APortThatIsNotThereLeavesThePortClosedWithAReason) {
  LoopDispatcher loop;
  TComm port(loop);
  for (const char* name : {"COM250", "\\\\.\\COM251"}) {
    port.SetDeviceName(name);
    port.Open();  // raises nothing
    EXPECT_FALSE(port.Connected()) << name;
    EXPECT_EQ(port.LastOpenError().Kind, PortErrorKind::NoSuchDevice) << name;
    EXPECT_NE(port.LastOpenError().Message.find("No such serial port: COM25"), std::string::npos)
        << port.LastOpenError().Message;
    EXPECT_EQ(port.Write("x", 1), -1);
  }
}

// NUL opens, but has no line settings: no serial port.
TEST(Win32SerialPort, ADeviceWithoutLineSettingsIsNoSerialPort) {
  LoopDispatcher loop;
  TComm port(loop);
  port.SetDeviceName("NUL");
  port.Open();
  EXPECT_FALSE(port.Connected());
  EXPECT_EQ(port.LastOpenError().Kind, PortErrorKind::NotASerialPort)
      << port.LastOpenError().Message;
}

TEST(Win32PortErrors, TheSystemsCodesBecomeTheKindsTheUserReads) {
  struct Row {
    DWORD code;
    PortErrorKind kind;
    const char* says;
  };
  const Row rows[] = {
      {ERROR_FILE_NOT_FOUND, PortErrorKind::NoSuchDevice,
       "No such serial port: COM7 does not exist"},
      {ERROR_DEVICE_NOT_CONNECTED, PortErrorKind::NoSuchDevice, "has been unplugged"},
      // A COM port open in another program answers "access denied".
      {ERROR_ACCESS_DENIED, PortErrorKind::Busy,
       "Serial port COM7 is busy: it is held by another program"},
      {ERROR_SHARING_VIOLATION, PortErrorKind::Busy, "Close that program"},
      {740, PortErrorKind::PermissionDenied, "administrator"},  // elevation required
      {ERROR_INVALID_FUNCTION, PortErrorKind::NotASerialPort, "COM7 is not a serial port"},
      {ERROR_GEN_FAILURE, PortErrorKind::Other, "reinstall its driver"},
      {ERROR_DEVICE_REMOVED, PortErrorKind::Other, "Plug the adapter in again"},
      {ERROR_NOT_ENOUGH_MEMORY, PortErrorKind::Other, "(Windows error 8)"},
  };
  for (const Row& row : rows) {
    const PortError error = DescribeOpenError("COM7", static_cast<int>(row.code));
    EXPECT_EQ(error.Kind, row.kind) << row.code;
    EXPECT_EQ(error.Code, static_cast<int>(row.code));
    EXPECT_NE(error.Message.find(row.says), std::string::npos) << error.Message;
  }
}

// The notices (a window of their own on a thread of their own) or the
// rescan that replaces them: either way the monitor stops when destroyed.
TEST(Win32Hotplug, TheMonitorStartsAndStops) {
  LoopDispatcher loop;
  MemoryPorts ports;
  auto stopped = std::async(std::launch::async, [&] {
    HotplugMonitor monitor(
        loop, ports, [] {}, HotplugMonitor::Mode::KernelEvents, 20ms);
    std::this_thread::sleep_for(50ms);
  });
  EXPECT_EQ(stopped.wait_for(30s), std::future_status::ready);
}

// A device-change message as the window receives it.
struct Broadcast {
  DEV_BROADCAST_DEVICEINTERFACE_W header{};
  explicit Broadcast(DWORD type, const GUID& guid = kComPortInterface) {
    header.dbcc_size = sizeof header;
    header.dbcc_devicetype = type;
    header.dbcc_classguid = guid;
  }
  LPARAM Param() const { return reinterpret_cast<LPARAM>(&header); }
};

TEST(Win32Hotplug, ArrivalsAndRemovalsOfPortsAreDeviceChanges) {
  const GUID keyboard = {
      0x884b96c3, 0x56ef, 0x11d1, {0xbc, 0x8c, 0x00, 0xa0, 0xc9, 0x14, 0x05, 0xdd}};
  struct Row {
    WPARAM event;
    Broadcast message;
    bool change;
  };
  const Row rows[] = {
      {DBT_DEVICEARRIVAL, Broadcast(DBT_DEVTYP_DEVICEINTERFACE), true},
      {DBT_DEVICEREMOVECOMPLETE, Broadcast(DBT_DEVTYP_DEVICEINTERFACE), true},
      {DBT_DEVICEARRIVAL, Broadcast(DBT_DEVTYP_DEVICEINTERFACE, kPortsSetupClass), true},
      {DBT_DEVICEARRIVAL, Broadcast(DBT_DEVTYP_PORT), true},
      {DBT_DEVICEQUERYREMOVE, Broadcast(DBT_DEVTYP_DEVICEINTERFACE), false},
      {DBT_DEVICEARRIVAL, Broadcast(DBT_DEVTYP_DEVICEINTERFACE, keyboard), false},
      {DBT_DEVICEARRIVAL, Broadcast(DBT_DEVTYP_VOLUME), false},
  };
  int i = 0;
  for (const Row& row : rows) {
    EXPECT_EQ(IsPortDeviceChange(row.event, row.message.Param()), row.change) << "row " << i;
    ++i;
  }
  EXPECT_FALSE(IsPortDeviceChange(DBT_DEVICEARRIVAL, 0));
}

// Close ends the event thread's pending wait within a bound, even when the
// driver never ends it: the request's record is then kept, not freed (the
// driver may still write to it), and freed once it has completed. The
// record here is one no driver holds: it stays pending until the test says
// otherwise, and cancelling it finds nothing, as with a driver that ignores
// the cancel.
TEST(Win32SerialPort, CloseGivesUpOnAWaitTheDriverNeverEndsAndKeepsItsRecord) {
  HANDLE reader = nullptr;
  HANDLE writer = nullptr;
  ASSERT_TRUE(CreatePipe(&reader, &writer, nullptr, 0));
  struct Case {
    const char* what;
    bool completes;  // the driver ends the request before Close asks
  };
  for (const Case& c : {Case{"ended in time", true}, Case{"never ended", false}}) {
    SCOPED_TRACE(c.what);
    AbandonedRequests abandoned;
    auto request = std::make_unique<PendingRequest>(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    PendingRequest* const record = request.get();
    record->Fresh().Internal = STATUS_PENDING;
    if (c.completes) {
      record->overlapped.Internal = 0;
      SetEvent(record->event);
    }
    // On a thread of its own: a wait for ever fails the test instead of
    // hanging the suite.
    auto ended = std::make_shared<std::promise<bool>>();
    std::future<bool> result = ended->get_future();
    std::thread([&, ended] {
      ended->set_value(EndPendingRequest(reader, request, abandoned, 50));
    }).detach();
    ASSERT_EQ(result.wait_for(20s), std::future_status::ready) << "Close waits for ever";
    EXPECT_EQ(result.get(), c.completes);
    EXPECT_EQ(request != nullptr, c.completes) << "the caller keeps an ended request";
    EXPECT_EQ(abandoned.Count(), c.completes ? 0U : 1U);
    abandoned.FreeCompleted();
    EXPECT_EQ(abandoned.Count(), c.completes ? 0U : 1U) << "freed while still pending";
    // The driver ends it at last: now it may go.
    record->overlapped.Internal = 0;
    abandoned.FreeCompleted();
    EXPECT_EQ(abandoned.Count(), 0U);
  }
  CloseHandle(reader);
  CloseHandle(writer);
}

}  // namespace
}  // namespace comm
