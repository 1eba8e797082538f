#pragma once
// Windows: an overlapped request that Close ends without waiting for ever.
// A driver may take its time to end a pending WaitCommEvent, or never end
// it; until it does, it may still write to the request's record and signal
// its event, so neither may be freed. Close waits a bounded time, and a
// request still pending then is kept (not freed) by an AbandonedRequests
// list, which frees it once it has completed.

#include <windows.h>

#include <memory>
#include <mutex>
#include <vector>

namespace comm {

// One overlapped record with its own manual-reset event (owned).
struct PendingRequest {
  explicit PendingRequest(HANDLE made);
  ~PendingRequest();
  PendingRequest(const PendingRequest&) = delete;
  PendingRequest& operator=(const PendingRequest&) = delete;

  // The record cleared for the next request, its event kept.
  OVERLAPPED& Fresh();
  bool Completed() const;

  OVERLAPPED overlapped{};
  // What the request writes besides its record (WaitCommEvent's events).
  DWORD output = 0;
  const HANDLE event;
};

// The requests Close gave up waiting for. Each is freed when it has
// completed (FreeCompleted, called on each open); those still pending when
// the list itself goes are left allocated: a small leak, where freeing
// would let the driver write into freed memory.
class AbandonedRequests {
 public:
  AbandonedRequests() = default;
  ~AbandonedRequests();
  AbandonedRequests(const AbandonedRequests&) = delete;
  AbandonedRequests& operator=(const AbandonedRequests&) = delete;

  void Keep(std::unique_ptr<PendingRequest> request);
  void FreeCompleted();
  std::size_t Count() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::unique_ptr<PendingRequest>> kept_;
};

// Ends `request`, pending on `port`, for Close: a mask of 0 makes a serial
// driver end a pending WaitCommEvent; one that has not within `boundMs` is
// cancelled (CancelIoEx) and given `boundMs` more. True when the request
// ended; false when it is still pending and was handed to `abandoned`
// (`request` is then empty).
bool EndPendingRequest(HANDLE port, std::unique_ptr<PendingRequest>& request,
                       AbandonedRequests& abandoned, DWORD boundMs);

}  // namespace comm
