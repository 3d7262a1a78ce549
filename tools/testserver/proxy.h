// Proxies and the relay for tests of the client's routes: a SOCKS5 proxy
// (without authentication, or with user and password), a SOCKS4 proxy, an HTTP
// CONNECT proxy (with or without Basic authentication) and the relay, which
// takes only the program's fixed "CONNECT 127.0.0.1:80 HTTP/1.0" request.
//
// Each listens on 127.0.0.1 (port 0 picks a free port) and serves every link
// on a thread of its own. A granted link is joined to 127.0.0.1:targetPort,
// whatever destination the client named, and bytes flow both ways until one
// side closes. Each can misbehave on request.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testserver {

enum class ProxyKind { kSocks5, kSocks4, kHttp, kRelay };

enum class Misbehaviour {
  kNone,
  kRefuse,             // refuse the connection request at the last step
  kWrongVersion,       // SOCKS: answer with a wrong version byte
  kDemandAuth,         // SOCKS5: select user/password whatever the client offered
  kCloseMidHandshake,  // close after reading the client's first message
  kAnswerInPieces,     // every answer one byte at a time
  kGarbage,            // answer bytes that mean nothing
  kNeverAnswer,        // read the first message, then answer nothing
};

struct ProxyOptions {
  ProxyKind kind = ProxyKind::kSocks5;
  uint16_t targetPort = 0;
  // Non-empty: SOCKS5 insists on user/password, the HTTP proxy on Basic
  // authentication (407 otherwise); both must match.
  std::string user;
  std::string password;
  Misbehaviour misbehaviour = Misbehaviour::kNone;
  // HTTP proxy and relay: sent in place of the answer they would give; the
  // link is granted when it begins "HTTP/1.x 200" in any letter case.
  std::string answer;
};

class Proxy {
 public:
  explicit Proxy(ProxyOptions options) : options_(std::move(options)) {}
  ~Proxy();
  Proxy(const Proxy&) = delete;
  Proxy& operator=(const Proxy&) = delete;

  bool Start();
  uint16_t port() const { return port_; }
  // Closes every link and the listener; returns promptly.
  void Stop();

  // What each client sent before its link was granted or refused, one entry
  // per link in order of arrival.
  std::vector<std::vector<uint8_t>> Handshakes() const;

 private:
  class Conversation;

  void AcceptLoop();
  void Serve(int fd, size_t index);
  bool Socks5(Conversation& talk);
  bool Socks4(Conversation& talk);
  bool HttpConnect(Conversation& talk);
  void Tunnel(int fd);

  ProxyOptions options_;
  int listenFd_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread acceptor_;

  mutable std::mutex mutex_;
  std::vector<std::thread> links_;
  std::vector<int> openFds_;
  std::vector<std::vector<uint8_t>> handshakes_;
};

}  // namespace testserver
