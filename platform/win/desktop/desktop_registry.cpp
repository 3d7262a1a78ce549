#include "platform/win/desktop/desktop_registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <poll.h>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/win/desktop/desktop_server.h"

namespace platform::desktop {
namespace {

constexpr char kDirectoryName[] = "kestrix-windows";
// How often a connect to a program whose queue of connections is full is tried again.
constexpr int kConnectRetryMs = 10;

std::atomic<int> gOwnSlot{0};

// A folder only this user can enter: created when missing, refused when it
// belongs to someone else or others may write in it.
bool PrivateFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st{};
  if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  return st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

const std::string& Directory() {
  static const std::string directory = [] {
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    std::string base;
    if (runtime && *runtime) {
      base = runtime;
    } else {
      base = "/tmp/kestrix-" + std::to_string(geteuid());
      if (!PrivateFolder(base)) return std::string();
    }
    std::string path = base + "/" + kDirectoryName;
    return PrivateFolder(path) ? path : std::string();
  }();
  return directory;
}

std::string LockPath(int slot) { return Directory() + "/" + std::to_string(slot) + ".lock"; }

// Locks the slot's lock file; -1 when another program holds it.
int LockSlot(int slot) {
  int fd = open(LockPath(slot).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

bool AddressOf(const std::string& path, sockaddr_un* address) {
  *address = sockaddr_un{};
  address->sun_family = AF_UNIX;
  if (path.size() >= sizeof address->sun_path) return false;
  std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
  return true;
}

int Listen(const std::string& path) {
  sockaddr_un address;
  if (!AddressOf(path, &address)) return -1;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  unlink(path.c_str());  // left by a program that ended in this slot
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 16) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

void RemoveOwnSocket() {
  if (int slot = gOwnSlot.load()) unlink(SocketPath(slot).c_str());
}

}  // namespace

int SlotOf(HWND hwnd) {
  auto value = reinterpret_cast<uintptr_t>(hwnd);
  if (value > 0x7FFFFFFF) return 0;
  return static_cast<int>(value >> kSlotShift);
}

int OwnSlot() { return gOwnSlot.load(); }

bool IsForeign(HWND hwnd) {
  int slot = SlotOf(hwnd);
  return slot != 0 && slot != gOwnSlot.load();
}

int Register() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (Directory().empty()) return;
    for (int slot = 1; slot <= kSlotCount; ++slot) {
      int lock = LockSlot(slot);
      if (lock < 0) continue;
      int listener = Listen(SocketPath(slot));
      if (listener < 0) {
        close(lock);
        return;
      }
      gOwnSlot = slot;  // the lock stays held until the program ends
      atexit(RemoveOwnSocket);
      StartServer(listener);
      return;
    }
  });
  return gOwnSlot.load();
}

std::string SocketPath(int slot) { return Directory() + "/" + std::to_string(slot) + ".sock"; }

uint64_t SocketIdentity(int slot) {
  struct stat st{};
  if (lstat(SocketPath(slot).c_str(), &st) != 0) return 0;
  // The file system hands a freed inode number to the next file at once: the
  // time the socket was made tells the next program's from the last one's.
  const uint64_t made =
      static_cast<uint64_t>(st.st_ctim.tv_sec) * 1000000000ull + static_cast<uint64_t>(st.st_ctim.tv_nsec);
  return (static_cast<uint64_t>(st.st_ino) ^ (static_cast<uint64_t>(st.st_dev) << 48)) * 0x9E3779B97F4A7C15ull ^ made;
}

std::string InputBlockPath() { return Directory().empty() ? std::string() : Directory() + "/input.block"; }

int ConnectToSlot(int slot, int timeoutMs) {
  sockaddr_un address;
  if (!AddressOf(SocketPath(slot), &address)) return -1;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  // A local connect does not wait on its own: it is refused with EAGAIN while
  // the program's queue of connections not yet taken is full.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) break;
    if ((errno != EAGAIN && errno != EINTR) || std::chrono::steady_clock::now() >= deadline) {
      close(fd);
      return -1;
    }
    poll(nullptr, 0, kConnectRetryMs);
  }
  // Blocking again, but a send waits no longer than a call does.
  const int flags = fcntl(fd, F_GETFL);
  timeval bound{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 ||
      setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof bound) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

std::vector<int> PeerSlots() {
  std::vector<int> peers;
  if (Directory().empty()) return peers;
  for (int slot = 1; slot <= kSlotCount; ++slot) {
    if (slot == gOwnSlot.load() || access(SocketPath(slot).c_str(), F_OK) != 0) continue;
    int lock = LockSlot(slot);
    if (lock >= 0) {
      // Nobody holds the slot: its program ended without removing its socket.
      unlink(SocketPath(slot).c_str());
      close(lock);
      continue;
    }
    peers.push_back(slot);
  }
  return peers;
}

}  // namespace platform::desktop
