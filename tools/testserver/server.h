// The test server's connection loop: one thread that accepts links on
// 127.0.0.1 and serves all of them at once with poll(). A link runs the next
// script added (if any); once its script is done, or without one, each frame the
// client sends goes to the handler registered for its type (frames of other
// types are ignored). Handlers and scripts run on the loop thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tools/testserver/link.h"
#include "tools/testserver/script.h"
#include "tools/testserver/wake_pipe.h"
#include "tools/testserver/wire_frame.h"

namespace testserver {

class Server {
 public:
  using Handler = std::function<void(Link& link, const Frame& frame)>;

  Server() = default;
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Register before Start.
  void Handle(uint8_t type, Handler handler);
  // The next link accepted runs this script. Safe from any thread.
  void AddScript(Script script);

  // Listens on 127.0.0.1:port (0 picks a free port) and starts the loop.
  bool Start(uint16_t port = 0);
  uint16_t port() const { return port_; }
  // Closes every link and the listener and joins the loop; returns promptly.
  void Stop();
  // Closes every open link once its output is written; the listener stays.
  void CloseLinks();

  // Waits until every script added so far was run to its end (or cut short by
  // the peer). False when the time-out passed first.
  bool WaitScriptsDone(std::chrono::milliseconds timeout);
  // What went against a script: an unexpected frame type, a bad frame header,
  // the peer closing while a frame was expected.
  std::vector<std::string> Failures() const;

 private:
  void Loop();
  void Accept();
  // Runs the link's script as far as it can go, then hands queued frames to handlers.
  void Advance(Link& link, Link::Clock::time_point now);
  void EndScript(Link& link, const std::string& failure);
  void Drop(size_t index);

  std::map<uint8_t, Handler> handlers_;
  int listenFd_ = -1;
  WakePipe wake_;
  uint16_t port_ = 0;
  std::thread thread_;
  std::vector<std::unique_ptr<Link>> links_;
  int nextLinkId_ = 1;

  mutable std::mutex mutex_;
  std::condition_variable scriptsDone_;
  std::deque<Script> waitingScripts_;
  int unfinishedScripts_ = 0;
  std::vector<std::string> failures_;
  bool stopping_ = false;
  bool closeLinks_ = false;
};

}  // namespace testserver
