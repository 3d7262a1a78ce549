#include "foundation/windows/bounded_connect.h"

#include <cstring>
#include <new>

namespace {

// Shuts the socket down once the time is up, which makes a pending connect
// return; a set `cancel` event stops the watch first.
struct ConnectWatch {
  SOCKET socket;
  DWORD timeoutMs;
  HANDLE cancel;
  volatile LONG fired;
};

DWORD WatchConnect(LPVOID parameter) {
  auto* watch = static_cast<ConnectWatch*>(parameter);
  if (WaitForSingleObject(watch->cancel, watch->timeoutMs) == WAIT_TIMEOUT) {
    InterlockedExchange(&watch->fired, 1);
    shutdown(watch->socket, SD_BOTH);
  }
  return 0;
}

// Shared by the waiting caller and the helper thread; the last one to let go frees it.
struct LookupJob {
  static constexpr int kMaxNameLength = 255;

  volatile LONG references;
  HANDLE done;
  char name[kMaxNameLength + 1];
  ULONG address;
  BOOL found;
};

void ReleaseJob(LookupJob* job) {
  if (InterlockedDecrement(&job->references) != 0) return;
  CloseHandle(job->done);
  delete job;
}

DWORD RunLookup(LPVOID parameter) {
  auto* job = static_cast<LookupJob*>(parameter);
  const hostent* answer = gethostbyname(job->name);
  if (answer && answer->h_addrtype == AF_INET && answer->h_length == sizeof(ULONG) && answer->h_addr_list &&
      answer->h_addr_list[0]) {
    std::memcpy(&job->address, answer->h_addr_list[0], sizeof(ULONG));
    job->found = TRUE;
  }
  SetEvent(job->done);
  ReleaseJob(job);
  return 0;
}

}  // namespace

int ConnectWithin(SOCKET s, const sockaddr* address, int length, DWORD timeoutMs) {
  ConnectWatch watch{s, timeoutMs, CreateEventA(nullptr, TRUE, FALSE, nullptr), 0};
  HANDLE watcher = watch.cancel ? CreateThread(nullptr, 0, WatchConnect, &watch, 0, nullptr) : nullptr;
  if (!watcher) {
    if (watch.cancel) CloseHandle(watch.cancel);
    WSASetLastError(WSAENOBUFS);
    return SOCKET_ERROR;
  }
  int result = connect(s, address, length);
  const int error = result == 0 ? 0 : WSAGetLastError();
  SetEvent(watch.cancel);
  WaitForSingleObject(watcher, INFINITE);
  CloseHandle(watcher);
  CloseHandle(watch.cancel);
  // A watch that fired may have cut a connect that had just succeeded.
  if (watch.fired) {
    WSASetLastError(WSAETIMEDOUT);
    return SOCKET_ERROR;
  }
  WSASetLastError(error);
  return result;
}

BOOL LookUpHostWithin(const char* name, DWORD timeoutMs, ULONG* address) {
  if (!name || !address || std::strlen(name) > LookupJob::kMaxNameLength) return FALSE;
  auto* job = new (std::nothrow) LookupJob{};
  if (!job) return FALSE;
  job->references = 2;
  std::strcpy(job->name, name);
  job->done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE worker = job->done ? CreateThread(nullptr, 0, RunLookup, job, 0, nullptr) : nullptr;
  if (!worker) {
    if (job->done) CloseHandle(job->done);
    delete job;
    return FALSE;
  }
  CloseHandle(worker);
  BOOL found = FALSE;
  if (WaitForSingleObject(job->done, timeoutMs) == WAIT_OBJECT_0 && job->found) {
    *address = job->address;
    found = TRUE;
  }
  ReleaseJob(job);
  return found;
}
