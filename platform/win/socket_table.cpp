/*
 * Keeps the process-wide count of WinSock starts and the map from socket values to shared records.
 * Each function takes the one lock, so the calls may come from different threads. Removing the
 * last start empties the table.
 */
#include "platform/win/socket_table.h"

#include <map>
#include <mutex>

namespace platform {
namespace {

// Values stay below this so that they fit the 16-bit and signed 32-bit slots
// where older code keeps a socket.
constexpr SOCKET kSocketValueLimit = 0x8000;

struct WinSockState {
  std::mutex lock;
  int starts = 0;
  std::map<SOCKET, std::shared_ptr<SocketRecord>> sockets;
  // The search for a free value begins after this one, so a removed value is not reused at once.
  SOCKET last = 0;
};

WinSockState& State() {
  // Never deleted, so it outlives static destructors and threads still running at exit.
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
    // The records go to the caller, so they are not destroyed under the lock.
    for (auto& entry : state.sockets) orphaned->push_back(std::move(entry.second));
    state.sockets.clear();
  }
  return true;
}

SOCKET AddSocket(std::shared_ptr<SocketRecord> record) {
  WinSockState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  // The values 4, 8, ... 32764 make 8191 slots; refusing when all are taken guarantees that the
  // loop below ends.
  if (state.sockets.size() >= kSocketValueLimit / 4 - 1) return INVALID_SOCKET;
  SOCKET value = state.last;
  do {
    value = value + 4 >= kSocketValueLimit ? 4 : value + 4;
  } while (state.sockets.count(value));
  state.last = value;
  state.sockets.emplace(value, std::move(record));
  return value;
}

std::shared_ptr<SocketRecord> FindSocket(SOCKET s) {
  WinSockState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  auto it = state.sockets.find(s);
  // The returned reference keeps the record alive even if another thread removes the socket
  // meanwhile.
  return it == state.sockets.end() ? nullptr : it->second;
}

std::shared_ptr<SocketRecord> RemoveSocket(SOCKET s) {
  WinSockState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  auto it = state.sockets.find(s);
  if (it == state.sockets.end()) return nullptr;
  std::shared_ptr<SocketRecord> record = std::move(it->second);
  state.sockets.erase(it);
  return record;
}

}  // namespace platform
