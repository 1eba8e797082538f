// Windows: ending an overlapped request within a bound, and keeping the
// records of those that do not end.

#include "comm/win32_pending_request.h"

#include <algorithm>

namespace comm {

PendingRequest::PendingRequest(HANDLE made) : event(made) { overlapped.hEvent = made; }

PendingRequest::~PendingRequest() {
  if (event != nullptr) CloseHandle(event);
}

OVERLAPPED& PendingRequest::Fresh() {
  overlapped = {};
  overlapped.hEvent = event;
  output = 0;
  return overlapped;
}

bool PendingRequest::Completed() const { return HasOverlappedIoCompleted(&overlapped); }

AbandonedRequests::~AbandonedRequests() {
  FreeCompleted();
  for (std::unique_ptr<PendingRequest>& request : kept_) static_cast<void>(request.release());
}

void AbandonedRequests::Keep(std::unique_ptr<PendingRequest> request) {
  const std::lock_guard lock(mutex_);
  kept_.push_back(std::move(request));
}

void AbandonedRequests::FreeCompleted() {
  const std::lock_guard lock(mutex_);
  std::erase_if(
      kept_, [](const std::unique_ptr<PendingRequest>& request) { return request->Completed(); });
}

std::size_t AbandonedRequests::Count() const {
  const std::lock_guard lock(mutex_);
  return kept_.size();
}

bool EndPendingRequest(HANDLE port, std::unique_ptr<PendingRequest>& request,
                       AbandonedRequests& abandoned, DWORD boundMs) {
  SetCommMask(port, 0);
  if (WaitForSingleObject(request->event, boundMs) != WAIT_OBJECT_0) {
    CancelIoEx(port, &request->overlapped);
    WaitForSingleObject(request->event, boundMs);
  }
  // The record, not the event, says whether the driver is done with it.
  if (request->Completed()) return true;
  abandoned.Keep(std::move(request));
  return false;
}

}  // namespace comm
