#include "platform/win/net/socket_table.h"

#include <mutex>

#include "platform/win/process/handle_table.h"

namespace platform {
namespace {

// Values stay below 0x8000 so that they fit the 16-bit and signed 32-bit slots
// where older code keeps a socket.
constexpr uintptr_t kFirstSocket = 4;
constexpr uintptr_t kLastSocket = 0x7FFC;

struct WinSockState {
  std::mutex lock;  // guards `starts`; taken before the table's own lock
  int starts = 0;
  HandleTable<SocketRecord> sockets{kFirstSocket, kLastSocket};
};

WinSockState& State() {
  static WinSockState* state = new WinSockState;
  return *state;
}

}  // namespace

bool WinSockStarted() {
  std::lock_guard<std::mutex> guard(State().lock);
  return State().starts > 0;
}

void AddWinSockStart() {
  std::lock_guard<std::mutex> guard(State().lock);
  ++State().starts;
}

bool RemoveWinSockStart(std::vector<std::shared_ptr<SocketRecord>>* orphaned) {
  WinSockState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  if (state.starts == 0) return false;
  if (--state.starts == 0) {
    for (auto& record : state.sockets.TakeAll()) orphaned->push_back(std::move(record));
  }
  return true;
}

SOCKET AddSocket(std::shared_ptr<SocketRecord> record) {
  uintptr_t value = State().sockets.Add(std::move(record));
  return value ? static_cast<SOCKET>(value) : INVALID_SOCKET;
}

std::shared_ptr<SocketRecord> FindSocket(SOCKET s) { return State().sockets.Find(s); }

std::shared_ptr<SocketRecord> RemoveSocket(SOCKET s) { return State().sockets.Take(s); }

}  // namespace platform
