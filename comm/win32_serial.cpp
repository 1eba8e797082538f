// The serial platform layer on Windows, with the Win32 communications
// functions: CreateFile on \\.\COMn, overlapped and exclusive (share mode
// 0); queue sizes, line settings and time-outs; an overlapped WaitCommEvent
// on the event thread, ended for Close by a cancel event and SetCommMask(0)
// (never by ending the thread); overlapped ReadFile and WriteFile with one
// event per direction; ClearCommError and PurgeComm. A device that vanishes
// (an adapter pulled, the far end of a virtual port gone) ends the wait with
// an error: that is reported once as a hang-up, and the port stays quiet
// until it is closed. Close waits a bounded time for a driver to end the
// pending wait; the record of one that does not is kept, not freed
// (win32_pending_request.h).

#include <windows.h>

#include <atomic>
#include <string>

#include "comm/com_port_names.h"
#include "comm/serial_platform.h"
#include "comm/win32_dcb.h"
#include "comm/win32_pending_request.h"

namespace comm {
namespace {

// The line errors ClearCommError reports that the component passes on; its
// other bits (CE_MODE among them) say nothing about the line.
constexpr DWORD kLineErrors = CE_RXOVER | CE_OVERRUN | CE_RXPARITY | CE_FRAME | CE_BREAK;

// How long Close waits for the driver to end a pending wait after
// SetCommMask(0), and again after cancelling the request outright.
constexpr DWORD kEndWaitMs = 1000;

std::wstring Widen(const std::string& text) {
  if (text.empty()) return {};
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}

HANDLE ManualResetEvent() { return CreateEventW(nullptr, TRUE, FALSE, nullptr); }

class Win32SerialHandle final : public SerialHandle {
 public:
  Win32SerialHandle(HANDLE port, HANDLE readEvent, HANDLE writeEvent, HANDLE waitEvent,
                    HANDLE cancelEvent, std::shared_ptr<AbandonedRequests> abandoned)
      : port_(port),
        readEvent_(readEvent),
        writeEvent_(writeEvent),
        wait_(std::make_unique<PendingRequest>(waitEvent)),
        cancelEvent_(cancelEvent),
        abandoned_(std::move(abandoned)) {}

  ~Win32SerialHandle() override {
    CloseHandle(port_);
    CloseHandle(readEvent_);
    CloseHandle(writeEvent_);
    CloseHandle(cancelEvent_);
  }

  bool SetQueueSizes(std::uint32_t readSize, std::uint32_t writeSize) override {
    if (SetupComm(port_, readSize, writeSize)) return true;
    lastError_ = static_cast<int>(GetLastError());
    return false;
  }

  int ApplyLineSettings(const LineSettings& settings) override {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(port_, &dcb)) return lastError_ = static_cast<int>(GetLastError());
    MapLineSettings(settings, dcb);
    if (!SetCommState(port_, &dcb)) return lastError_ = static_cast<int>(GetLastError());
    // The write time-outs follow the rate, so a slower line still
    // completes its writes.
    COMMTIMEOUTS timeouts = PortTimeouts(settings.BaudRate);
    if (!SetCommTimeouts(port_, &timeouts)) return lastError_ = static_cast<int>(GetLastError());
    return 0;
  }

  void SetEventMask(std::uint32_t mask) override {
    mask_ = mask;
    SetCommMask(port_, mask);
  }

  std::uint32_t WaitEvent() override {
    for (;;) {
      if (cancelled_ || !wait_) return 0;
      if (hungUp_) {
        // Quiet until closed: wait for the cancel alone.
        WaitForSingleObject(cancelEvent_, INFINITE);
        continue;
      }
      // The driver writes the events when the request completes: they
      // live beside its record.
      OVERLAPPED& request = wait_->Fresh();
      DWORD& events = wait_->output;
      if (!WaitCommEvent(port_, &events, &request)) {
        const DWORD error = GetLastError();
        if (error != ERROR_IO_PENDING) return Vanished(error);
        const HANDLE either[2] = {wait_->event, cancelEvent_};
        if (WaitForMultipleObjects(2, either, FALSE, INFINITE) != WAIT_OBJECT_0) {
          EndPendingRequest(port_, wait_, *abandoned_, kEndWaitMs);
          return 0;
        }
        DWORD ignored = 0;
        if (!GetOverlappedResult(port_, &request, &ignored, FALSE)) {
          if (cancelled_) return 0;
          return Vanished(GetLastError());
        }
      }
      // Zero when the mask changed under the wait: wait again.
      events &= mask_;
      if (events != 0) return events;
    }
  }

  void CancelWait() override {
    cancelled_ = true;
    SetEvent(cancelEvent_);
  }

  void ClearError(std::int32_t& errors, TComStat& status) override {
    DWORD flags = 0;
    COMSTAT comStat{};
    if (ClearCommError(port_, &flags, &comStat)) {
      status.cbInQue = comStat.cbInQue;
      status.cbOutQue = comStat.cbOutQue;
      status.Flags = (comStat.fCtsHold ? 0x01u : 0u) | (comStat.fDsrHold ? 0x02u : 0u) |
                     (comStat.fRlsdHold ? 0x04u : 0u) | (comStat.fXoffHold ? 0x08u : 0u) |
                     (comStat.fXoffSent ? 0x10u : 0u) | (comStat.fEof ? 0x20u : 0u) |
                     (comStat.fTxim ? 0x40u : 0u);
    } else {
      status = {};
    }
    errors = static_cast<std::int32_t>(flags & kLineErrors) | ownErrors_.exchange(0);
  }

  std::int32_t Read(void* buffer, std::int32_t count) override {
    if (count <= 0) return 0;
    DWORD got = 0;
    OVERLAPPED request{};
    request.hEvent = readEvent_;
    if (ReadFile(port_, buffer, static_cast<DWORD>(count), &got, &request))
      return static_cast<std::int32_t>(got);
    DWORD error = GetLastError();
    // The time-outs bound the wait: at most a second for the first byte.
    if (error == ERROR_IO_PENDING) {
      if (GetOverlappedResult(port_, &request, &got, TRUE)) return static_cast<std::int32_t>(got);
      error = GetLastError();
    }
    lastError_ = static_cast<int>(error);
    ownErrors_ |= kCeReadError;
    ClearQuietly();
    return static_cast<std::int32_t>(got);
  }

  std::int32_t Write(const void* buffer, std::int32_t count) override {
    if (count <= 0) return 0;
    DWORD put = 0;
    OVERLAPPED request{};
    request.hEvent = writeEvent_;
    if (WriteFile(port_, buffer, static_cast<DWORD>(count), &put, &request))
      return static_cast<std::int32_t>(put);
    DWORD error = GetLastError();
    // The write time-outs bound the wait (PortTimeouts).
    if (error == ERROR_IO_PENDING) {
      if (GetOverlappedResult(port_, &request, &put, TRUE)) return static_cast<std::int32_t>(put);
      error = GetLastError();
    }
    lastError_ = static_cast<int>(error);
    ClearQuietly();
    return static_cast<std::int32_t>(put);
  }

  void Purge() override {
    PurgeComm(port_, PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR);
  }

  int LastError() const override { return lastError_; }

 private:
  void ClearQuietly() {
    DWORD flags = 0;
    ClearCommError(port_, &flags, nullptr);
  }

  // The device has gone: a hang-up, reported once, with the bytes that came
  // before it.
  std::uint32_t Vanished(DWORD error) {
    hungUp_ = true;
    lastError_ = static_cast<int>(error);
    ownErrors_ |= kCeHangUp;
    std::uint32_t events = kEvErr;
    DWORD flags = 0;
    COMSTAT comStat{};
    if (ClearCommError(port_, &flags, &comStat) && comStat.cbInQue > 0) events |= kEvRxChar;
    return events & mask_;
  }

  const HANDLE port_;
  const HANDLE readEvent_;
  const HANDLE writeEvent_;
  // The event thread's wait: gone once Close abandoned it to abandoned_.
  std::unique_ptr<PendingRequest> wait_;
  const HANDLE cancelEvent_;
  const std::shared_ptr<AbandonedRequests> abandoned_;
  std::atomic<bool> cancelled_{false};
  std::atomic<std::uint32_t> mask_{0};
  std::atomic<std::int32_t> ownErrors_{0};
  int lastError_ = 0;
  bool hungUp_ = false;  // event thread only
};

class Win32SerialPlatform final : public SerialPlatform {
 public:
  std::unique_ptr<SerialHandle> Open(const std::string& name, PortError& error) override {
    error = {};
    const std::string shown = ComPortListName(name);
    const HANDLE port = OpenExclusively(name);
    if (port == INVALID_HANDLE_VALUE) {
      error = DescribeOpenError(shown, static_cast<int>(GetLastError()));
      return nullptr;
    }
    const auto fail = [&](PortError why) {
      CloseHandle(port);
      error = std::move(why);
      return nullptr;
    };
    // Raw, no flow control, and the time-outs, before anything is read;
    // a device that has no line settings is no serial port.
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(port, &dcb)) return fail(NotSerialError(shown, LastErrorCode()));
    MakeRawLine(dcb);
    if (!SetCommState(port, &dcb)) return fail(DescribeOpenError(shown, LastErrorCode()));
    COMMTIMEOUTS timeouts = PortTimeouts(dcb.BaudRate);
    if (!SetCommTimeouts(port, &timeouts)) return fail(DescribeOpenError(shown, LastErrorCode()));
    // Stale input from before the open is no answer to anything.
    PurgeComm(port, PURGE_RXABORT | PURGE_RXCLEAR);
    SetCommMask(port, EV_BREAK | EV_CTS | EV_DSR | EV_ERR | EV_RING | EV_RLSD | EV_RXCHAR |
                          EV_RXFLAG | EV_TXEMPTY);

    HANDLE events[4] = {ManualResetEvent(), ManualResetEvent(), ManualResetEvent(),
                        ManualResetEvent()};
    for (const HANDLE event : events) {
      if (event == nullptr) {
        const int code = LastErrorCode();
        for (const HANDLE made : events)
          if (made != nullptr) CloseHandle(made);
        return fail(OtherPortError(shown, code, "the system has no events left."));
      }
    }
    abandoned_->FreeCompleted();
    return std::make_unique<Win32SerialHandle>(port, events[0], events[1], events[2], events[3],
                                               abandoned_);
  }

  bool IsFree(const std::string& name) override {
    // The trial open the port lists make: it changes no setting.
    const HANDLE port = OpenExclusively(name);
    if (port == INVALID_HANDLE_VALUE) return false;
    CloseHandle(port);
    return true;
  }

 private:
  static int LastErrorCode() { return static_cast<int>(GetLastError()); }

  // Shared with the ports opened: it outlives them, since a wait that Close
  // gave up on may end after its port is gone.
  const std::shared_ptr<AbandonedRequests> abandoned_ = std::make_shared<AbandonedRequests>();

  static HANDLE OpenExclusively(const std::string& name) {
    const std::wstring path = Widen(ComPortDevicePath(ComPortListName(name)));
    return CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                       FILE_FLAG_OVERLAPPED, nullptr);
  }
};

}  // namespace

std::unique_ptr<SerialPlatform> MakeSystemSerialPlatform() {
  return std::make_unique<Win32SerialPlatform>();
}

// Thread names are a debugger's business on Windows, and the call that sets
// them is missing from older systems: the thread stays unnamed.
void NameEventThread() {}

}  // namespace comm
