#include "tools/testserver/proxy.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>

#include "tools/testserver/listener.h"
#include "tools/testserver/loopback.h"

namespace testserver {

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int kListenBacklog = 16;
constexpr int kPollMs = 50;
constexpr auto kPiecePause = std::chrono::milliseconds(5);
constexpr size_t kMaxRequestHead = 8192;
constexpr uint8_t kSocks5Version = 5;
constexpr uint8_t kSocks4Version = 4;
constexpr uint8_t kNoAuthentication = 0x00;
constexpr uint8_t kUserPassword = 0x02;
constexpr uint8_t kNoAcceptableMethod = 0xFF;
constexpr uint8_t kAddressIPv4 = 1;
constexpr uint8_t kAddressName = 3;
constexpr uint8_t kAddressIPv6 = 4;
constexpr uint8_t kSocks4Granted = 0x5A;
constexpr uint8_t kSocks4Rejected = 0x5B;
constexpr char kRelayRequest[] = "CONNECT 127.0.0.1:80 HTTP/1.0\r\nUser-Agent: Zeto/1.0\r\n\r\n";
const Bytes kGarbage = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};

std::string Base64(const std::string& text) {
  static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < text.size(); i += 3) {
    uint32_t group = static_cast<uint8_t>(text[i]) << 16;
    if (i + 1 < text.size()) group |= static_cast<uint8_t>(text[i + 1]) << 8;
    if (i + 2 < text.size()) group |= static_cast<uint8_t>(text[i + 2]);
    out += alphabet[group >> 18 & 63];
    out += alphabet[group >> 12 & 63];
    out += i + 1 < text.size() ? alphabet[group >> 6 & 63] : '=';
    out += i + 2 < text.size() ? alphabet[group & 63] : '=';
  }
  return out;
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

bool Granting(const std::string& answer) {
  std::string head = Upper(answer.substr(0, 12));
  return head == "HTTP/1.0 200" || head == "HTTP/1.1 200";
}

}  // namespace

// One link's handshake: reads that give up when the proxy stops or the peer
// leaves, a record of every byte read, and answers written as the options say.
class Proxy::Conversation {
 public:
  Conversation(int fd, const ProxyOptions& options, const std::atomic<bool>& stopping)
      : fd_(fd), options_(options), stopping_(stopping) {}

  bool Read(uint8_t* target, size_t count) {
    for (size_t got = 0; got < count;) {
      if (!WaitReadable()) return false;
      ssize_t n = recv(fd_, target + got, count - got, 0);
      if (n <= 0) return false;
      seen.insert(seen.end(), target + got, target + got + n);
      got += static_cast<size_t>(n);
    }
    return true;
  }
  bool ReadByte(uint8_t* byte) { return Read(byte, 1); }
  // Up to and including the blank line that ends a request head.
  bool ReadHead(std::string* head) {
    uint8_t byte;
    while (head->size() < kMaxRequestHead && ReadByte(&byte)) {
      *head += static_cast<char>(byte);
      if (head->size() >= 4 && head->compare(head->size() - 4, 4, "\r\n\r\n") == 0) return true;
    }
    return false;
  }

  // Called after the client's first message: false when the options say the
  // handshake ends here (closing, or holding the link silently until the end).
  bool GoOn() {
    if (options_.misbehaviour == Misbehaviour::kCloseMidHandshake) return false;
    if (options_.misbehaviour == Misbehaviour::kNeverAnswer) {
      while (WaitReadable()) {
        uint8_t byte;
        if (recv(fd_, &byte, 1, 0) <= 0) break;
      }
      return false;
    }
    if (options_.misbehaviour == Misbehaviour::kGarbage) {
      Answer(kGarbage);
      return false;
    }
    return true;
  }

  void Answer(const Bytes& bytes) {
    if (options_.misbehaviour != Misbehaviour::kAnswerInPieces) {
      send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      return;
    }
    for (uint8_t byte : bytes) {
      if (stopping_) return;
      send(fd_, &byte, 1, MSG_NOSIGNAL);
      std::this_thread::sleep_for(kPiecePause);
    }
  }
  void Answer(const std::string& text) { Answer(Bytes(text.begin(), text.end())); }

  Bytes seen;

 private:
  bool WaitReadable() {
    while (!stopping_) {
      pollfd entry{fd_, POLLIN, 0};
      int ready = poll(&entry, 1, kPollMs);
      if (ready > 0) return true;
      if (ready < 0) return false;
    }
    return false;
  }

  int fd_;
  const ProxyOptions& options_;
  const std::atomic<bool>& stopping_;
};

Proxy::~Proxy() { Stop(); }

bool Proxy::Start() {
  listenFd_ = ListenOnLoopback(0, kListenBacklog, &port_);
  if (listenFd_ < 0) return false;
  acceptor_ = std::thread(&Proxy::AcceptLoop, this);
  return true;
}

void Proxy::Stop() {
  if (!acceptor_.joinable()) return;
  stopping_ = true;
  acceptor_.join();
  close(listenFd_);
  std::vector<std::thread> links;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (int fd : openFds_) shutdown(fd, SHUT_RDWR);
    links.swap(links_);
  }
  for (std::thread& link : links) link.join();
}

std::vector<std::vector<uint8_t>> Proxy::Handshakes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return handshakes_;
}

void Proxy::AcceptLoop() {
  while (!stopping_) {
    pollfd entry{listenFd_, POLLIN, 0};
    if (poll(&entry, 1, kPollMs) <= 0) continue;
    int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::lock_guard<std::mutex> lock(mutex_);
    openFds_.push_back(fd);
    handshakes_.emplace_back();
    links_.emplace_back(&Proxy::Serve, this, fd, handshakes_.size() - 1);
  }
}

void Proxy::Serve(int fd, size_t index) {
  Conversation talk(fd, options_, stopping_);
  bool granted = false;
  switch (options_.kind) {
    case ProxyKind::kSocks5: granted = Socks5(talk); break;
    case ProxyKind::kSocks4: granted = Socks4(talk); break;
    case ProxyKind::kHttp:
    case ProxyKind::kRelay: granted = HttpConnect(talk); break;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    handshakes_[index] = talk.seen;
  }
  if (granted) Tunnel(fd);
  std::lock_guard<std::mutex> lock(mutex_);
  openFds_.erase(std::find(openFds_.begin(), openFds_.end(), fd));
  close(fd);
}

bool Proxy::Socks5(Conversation& talk) {
  uint8_t greeting[2];
  uint8_t methods[255];
  if (!talk.Read(greeting, 2) || !talk.Read(methods, greeting[1]) || !talk.GoOn()) return false;
  const bool offered00 = std::count(methods, methods + greeting[1], kNoAuthentication) > 0;
  const bool offered02 = std::count(methods, methods + greeting[1], kUserPassword) > 0;
  uint8_t method = kNoAcceptableMethod;
  if (options_.misbehaviour == Misbehaviour::kDemandAuth || (!options_.user.empty() && offered02)) {
    method = kUserPassword;
  } else if (options_.user.empty() && offered00) {
    method = kNoAuthentication;
  }
  uint8_t version = options_.misbehaviour == Misbehaviour::kWrongVersion ? kSocks4Version : kSocks5Version;
  talk.Answer(Bytes{version, method});
  if (method == kNoAcceptableMethod || version != kSocks5Version) return false;

  if (method == kUserPassword) {
    uint8_t byte, user[255], password[255];
    uint8_t userLength, passwordLength;
    if (!talk.ReadByte(&byte) || !talk.ReadByte(&userLength) || !talk.Read(user, userLength) ||
        !talk.ReadByte(&passwordLength) || !talk.Read(password, passwordLength))
      return false;
    bool match = std::string(user, user + userLength) == options_.user &&
                 std::string(password, password + passwordLength) == options_.password;
    talk.Answer(Bytes{1, static_cast<uint8_t>(match ? 0 : 1)});
    if (!match) return false;
  }

  uint8_t request[4];
  if (!talk.Read(request, 4)) return false;
  uint8_t address[257];
  size_t addressLength = 0;
  if (request[3] == kAddressIPv4) {
    addressLength = 4;
  } else if (request[3] == kAddressIPv6) {
    addressLength = 16;
  } else if (request[3] == kAddressName) {
    uint8_t nameLength;
    if (!talk.ReadByte(&nameLength)) return false;
    addressLength = nameLength;
  } else {
    return false;
  }
  uint8_t port[2];
  if (!talk.Read(address, addressLength) || !talk.Read(port, 2)) return false;
  const bool refuse = options_.misbehaviour == Misbehaviour::kRefuse;
  talk.Answer(Bytes{kSocks5Version, static_cast<uint8_t>(refuse ? 5 : 0), 0, kAddressIPv4, 127, 0, 0, 1, port[0], port[1]});
  return !refuse;
}

bool Proxy::Socks4(Conversation& talk) {
  uint8_t request[8];
  uint8_t byte = 1;
  if (!talk.Read(request, 8)) return false;
  for (size_t userId = 0; byte != 0 && userId < 256; ++userId) {
    if (!talk.ReadByte(&byte)) return false;
  }
  if (!talk.GoOn()) return false;
  uint8_t version = options_.misbehaviour == Misbehaviour::kWrongVersion ? kSocks4Version : 0;
  const bool refuse = options_.misbehaviour == Misbehaviour::kRefuse;
  talk.Answer(Bytes{version, refuse ? kSocks4Rejected : kSocks4Granted, request[2], request[3], request[4], request[5],
                    request[6], request[7]});
  return !refuse;
}

bool Proxy::HttpConnect(Conversation& talk) {
  std::string head;
  if (!talk.ReadHead(&head) || !talk.GoOn()) return false;
  std::string answer = options_.answer;
  if (answer.empty()) {
    const bool relay = options_.kind == ProxyKind::kRelay;
    const std::string credentials = "Proxy-Authorization:Basic " + Base64(options_.user + ":" + options_.password);
    if (relay && head != kRelayRequest) {
      answer = "HTTP/1.0 400 Bad Request\r\n\r\n";
    } else if (!relay && !options_.user.empty() && head.find(credentials + "\r\n") == std::string::npos) {
      answer = "HTTP/1.0 407 Proxy Authentication Required\r\n\r\n";
    } else if (options_.misbehaviour == Misbehaviour::kRefuse) {
      answer = "HTTP/1.0 403 Forbidden\r\n\r\n";
    } else {
      answer = "HTTP/1.0 200 Connection established\r\n\r\n";
    }
  }
  talk.Answer(answer);
  return Granting(answer);
}

void Proxy::Tunnel(int fd) {
  int target = ConnectLoopback(options_.targetPort);
  if (target < 0) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    openFds_.push_back(target);
  }
  pollfd ends[2] = {{fd, POLLIN, 0}, {target, POLLIN, 0}};
  for (bool open = true; open && !stopping_;) {
    if (poll(ends, 2, kPollMs) <= 0) continue;
    for (int i = 0; i < 2 && open; ++i) {
      if (!(ends[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      uint8_t buffer[16384];
      ssize_t n = recv(ends[i].fd, buffer, sizeof buffer, 0);
      open = n > 0 && send(ends[1 - i].fd, buffer, static_cast<size_t>(n), MSG_NOSIGNAL) == n;
    }
  }
  std::lock_guard<std::mutex> lock(mutex_);
  openFds_.erase(std::find(openFds_.begin(), openFds_.end(), target));
  close(target);
}

}  // namespace testserver
