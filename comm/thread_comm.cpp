/*
 * Runs one serial port for the main thread. Open takes a handle from the platform, writes the line
 * settings and queue sizes, sets the event mask and starts an event thread; Close undoes these
 * steps in reverse. The event thread loops on WaitEvent and posts each event mask to the main
 * thread through the dispatcher, then blocks until that task has run the handlers or Close has
 * cancelled it. lock_ serialises Open, Close, Read, Write and settings rewrites, while
 * handoverMutex_ guards stopping_ and current_. Device name, buffer sizes, suspend time and
 * monitored events are taken only while the port is closed.
 */
#include "comm/thread_comm.h"

#include <cstdio>
#include <system_error>

namespace comm {
namespace {

// snprintf cuts a message longer than the 160-byte buffer short instead of overrunning it.
std::string FormatError(const char* format, int code) {
  char text[160];
  std::snprintf(text, sizeof text, format, code);
  return text;
}

}  // namespace

CommError::CommError(const char* format, int code)
    : std::runtime_error(FormatError(format, code)), code_(code) {}

void TCommEventChars::Assign(const TCommEventChars& source) {
  for (int i = 0; i < 5; ++i) chars_[i] = source.chars_[i];
}

// index counts from 1, so index 1 writes chars_[0]. With an owner, an open port gets the new
// characters at once.
void TCommEventChars::SetEventChar(int index, char c) {
  chars_[index - 1] = c;
  if (owner_ != nullptr) owner_->ApplyCommState();
}

// One event on its way to the main thread. The event thread waits on it
// until the dispatch is done or Close cancels it.
struct TThreadComm::Handover {
  std::mutex mutex;
  std::condition_variable changed;
  bool done = false;
  bool cancelled = false;
};

TThreadComm::TThreadComm(MainThreadDispatcher& dispatcher, std::unique_ptr<SerialPlatform> platform)
    : dispatcher_(dispatcher),
      platform_(platform ? std::move(platform) : MakeSystemSerialPlatform()) {}

// Closing here joins the event thread before the object goes away.
TThreadComm::~TThreadComm() { Close(); }

void TThreadComm::OpenHandle() {
  handle_ = platform_->Open(deviceName_, openError_);
  connected_ = handle_ != nullptr;
}

// A failed open does not throw: connected_ stays false and openError_ holds the reason. Opening a
// port that is already open throws, with -1 as the code.
void TThreadComm::Open() {
  std::unique_lock lock(lock_);
  if (connected_) throw CommError("Port already assigned (open) (Error: %d)", -1);

  OpenHandle();
  if (!connected_) return;
  // Time-outs: the platform's Read and Write carry them; nothing to set.
  try {
    ApplyCommState();
  } catch (const CommError&) {
    // A port whose line cannot be set is of no use; do not leave it open
    // without its event thread.
    CloseHandle();
    throw;
  }
  // A refused queue size does not abort the open. The code is kept and thrown only after the event
  // thread runs and lock_ is released, so the exception reports a port that is open and monitored.
  int pendingError = 0;
  if (!handle_->SetQueueSizes(readBufSize_, writeBufSize_)) pendingError = handle_->LastError();

  handle_->SetEventMask(EventWaitMask(monitorEvents_));
  {
    // Clears what a previous Close left; otherwise the new thread's first HandOver would see
    // stopping_ and quit.
    std::lock_guard guard(handoverMutex_);
    stopping_ = false;
    current_.reset();
  }
  signalEnabled_ = true;
  try {
    // The thread gets the raw handle. Close joins it before releasing handle_, so the pointer
    // outlives the thread.
    eventThread_ = std::thread(&TThreadComm::EventThreadMain, this, handle_.get());
  } catch (const std::system_error&) {
    // When no thread can be started, the port is closed without an exception; connected_ reads
    // false.
    signalEnabled_ = false;
    CloseHandle();
    return;
  }
  lock.unlock();
  if (pendingError != 0)
    throw CommError("Error initializing Read/Write Buffers (Error: %d)", pendingError);
}

// Order matters. Pending hand-overs are cancelled before the join, because a thread blocked in
// HandOver waits for a main-thread task that cannot run while Close holds the main thread.
// CancelWait then ends a blocked WaitEvent, and the handle is released only after the join.
void TThreadComm::Close() {
  if (!connected_) return;
  std::lock_guard lock(lock_);
  signalEnabled_ = false;
  {
    std::lock_guard guard(handoverMutex_);
    stopping_ = true;
    if (current_) {
      {
        std::lock_guard callGuard(current_->mutex);
        current_->cancelled = true;
      }
      current_->changed.notify_all();
    }
  }
  handle_->CancelWait();
  if (eventThread_.joinable()) eventThread_.join();
  CloseHandle();
}

void TThreadComm::CloseHandle() {
  handle_.reset();
  connected_ = false;
}

std::int32_t TThreadComm::Write(const void* buffer, std::int32_t count) {
  if (!connected_) return -1;
  std::lock_guard lock(lock_);
  return handle_->Write(buffer, count);
}

// A closed port gives -1. A count of zero or less returns 0 without reaching the platform.
std::int32_t TThreadComm::Read(void* buffer, std::int32_t count) {
  if (!connected_) return -1;
  std::lock_guard lock(lock_);
  if (count <= 0) return 0;
  return handle_->Read(buffer, count);
}

// The caller holds lock_. On a closed port nothing happens; a refused setting throws CommError
// with the driver's code.
void TThreadComm::ApplyCommState() {
  if (!connected_) return;
  LineSettings s;
  s.BaudRate = BaudRateValue(baudRate_);
  s.Parity = parity_;
  s.StopBits = stopBits_;
  // With a dataBits_ ordinal of 4, ByteSize is 8.
  s.ByteSize = 4 + dataBits_;
  s.XonChar = eventChars_.XOnChar();
  s.XoffChar = eventChars_.XOffChar();
  s.ErrorChar = eventChars_.ErrorChar();
  s.EofChar = eventChars_.EofChar();
  s.EvtChar = eventChars_.EvtChar();
  s.Options = options_;
  s.FlowControl = flowControl_;
  handle_->SetQueueSizes(readBufSize_, writeBufSize_);
  if (const int error = handle_->ApplyLineSettings(s); error != 0) {
    throw CommError("Error updating DataControlBlock (Error: %d)", error);
  }
}

// These values take effect at the next Open; while connected they are ignored.
void TThreadComm::SetDeviceName(const std::string& name) {
  if (!connected_ && name != deviceName_) deviceName_ = name;
}
void TThreadComm::SetReadBufSize(std::uint16_t size) {
  if (!connected_) readBufSize_ = size;
}
void TThreadComm::SetWriteBufSize(std::uint16_t size) {
  if (!connected_) writeBufSize_ = size;
}
void TThreadComm::SetSuspendTime(std::uint32_t ms) {
  if (!connected_) suspendTime_ = ms;
}
void TThreadComm::SetMonitorEvents(TCommEvents events) {
  if (!connected_) monitorEvents_ = events;
}

// The line-setting setters store, then rewrite an open port's settings.
#define AISFW_LINE_SETTER(Name, Type, field) \
  void TThreadComm::Set##Name(Type value) {  \
    if (value == field) return;              \
    field = value;                           \
    std::lock_guard lock(lock_);             \
    ApplyCommState();                        \
  }
// An unchanged value rewrites nothing. On a closed port the value is only stored. If the rewrite
// throws, the new value stays stored.
AISFW_LINE_SETTER(BaudRate, TBaudRate, baudRate_)
AISFW_LINE_SETTER(Parity, TParity, parity_)
AISFW_LINE_SETTER(StopBits, TStopBits, stopBits_)
AISFW_LINE_SETTER(DataBits, TDataBits, dataBits_)
AISFW_LINE_SETTER(Options, TCommOptions, options_)
AISFW_LINE_SETTER(FlowControl, TFlowControl, flowControl_)
#undef AISFW_LINE_SETTER

void TThreadComm::EventThreadMain(SerialHandle* handle) {
  NameEventThread();
  for (;;) {
    // A mask of 0 means CancelWait ran; false from HandOver means Close is stopping or cancelled
    // the hand-over.
    const std::uint32_t mask = handle->WaitEvent();
    if (mask == 0 || !HandOver(mask)) break;
  }
  handle->Purge();
}

// The Handover is shared so the posted task can still read it after HandOver has returned on a
// cancel.
bool TThreadComm::HandOver(std::uint32_t mask) {
  auto call = std::make_shared<Handover>();
  {
    std::lock_guard guard(handoverMutex_);
    // stopping_ is tested and current_ set under one lock. So either Close sees this call and
    // cancels it, or this call sees stopping_.
    if (stopping_) return false;
    current_ = call;
  }
  // The task holds the hand-over, not the port's life: once Close has
  // cancelled it, it returns without touching the port.
  dispatcher_.Post([this, call, mask] {
    {
      std::lock_guard guard(call->mutex);
      if (call->cancelled) return;
    }
    DoSignal(mask);
    {
      std::lock_guard guard(call->mutex);
      call->done = true;
    }
    call->changed.notify_all();
  });
  std::unique_lock wait(call->mutex);
  // The predicate covers a wake-up that comes early and a notify that came before the wait began.
  call->changed.wait(wait, [&] { return call->done || call->cancelled; });
  return !call->cancelled;
}

// A task that passed its cancelled check just before Close began still runs no handler.
void TThreadComm::DoSignal(std::uint32_t mask) {
  if (signalEnabled_) DispatchEvent(mask);
}

// ClearError comes first so errors and status belong to this event. For a mask of kEvRxChar plus
// kEvTxEmpty with 5 bytes queued, OnRxChar(5), OnTxEmpty and OnComStatEvent run in that order.
void TThreadComm::DispatchEvent(std::uint32_t mask) {
  std::int32_t errors = 0;
  TComStat status;
  handle_->ClearError(errors, status);

  // A handler may close the port; then no further handler runs.
  const auto live = [this] { return connected_ && signalEnabled_; };
  const auto notify = [&](std::uint32_t bit, const TNotifyEvent& handler) {
    if ((mask & bit) && handler && live()) handler(*this);
  };
  notify(kEvBreak, OnBreak);
  notify(kEvCts, OnCts);
  notify(kEvDsr, OnDsr);
  if ((mask & kEvErr) && OnError && live()) OnError(*this, errors);
  notify(kEvRing, OnRing);
  notify(kEvRlsd, OnRlsd);
  if ((mask & kEvRxChar) && OnRxChar && status.cbInQue > 0 && live())
    OnRxChar(*this, status.cbInQue);
  notify(kEvRxFlag, OnRxFlag);
  notify(kEvTxEmpty, OnTxEmpty);
  // Runs for every handed-over mask, after all specific handlers.
  if (OnComStatEvent && live()) OnComStatEvent(*this, mask, status);
}

}  // namespace comm
