/*
 * Runs scripted and handler-driven conversations over one poll loop. Each pass of Loop accepts,
 * receives, lets Advance move every link on as far as it can go, flushes, and then drops the links
 * that ended. Advance never blocks: a step that must wait returns and is tried again on a later
 * pass. Links belong to the loop thread and need no lock, while mutex_ guards what other threads
 * share with it: waiting scripts, their count, failures and the stop and close requests.
 */
#include "tools/testserver/server.h"

#include <algorithm>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

#include "tools/testserver/listener.h"

namespace testserver {

namespace {

constexpr int kListenBacklog = 64;

}  // namespace

Server::~Server() { Stop(); }

void Server::Handle(uint8_t type, Handler handler) { handlers_[type] = std::move(handler); }

void Server::AddScript(Script script) {
  std::lock_guard<std::mutex> lock(mutex_);
  waitingScripts_.push_back(std::move(script));
  ++unfinishedScripts_;
}

bool Server::Start(uint16_t port) {
  if (thread_.joinable()) return false;
  listenFd_ = ListenOnLoopback(port, kListenBacklog, &port_);
  if (listenFd_ < 0) return false;
  if (!wake_.Open()) {
    close(listenFd_);
    listenFd_ = -1;
    return false;
  }
  stopping_ = false;
  thread_ = std::thread(&Server::Loop, this);
  return true;
}

void Server::Stop() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  // The loop may be sleeping in poll without a time limit, so the flag alone would go unseen.
  wake_.Wake();
  thread_.join();
  // Only after the join, as the loop uses links_ without a lock.
  links_.clear();
  close(listenFd_);
  listenFd_ = -1;
  wake_.Close();
  scriptsDone_.notify_all();
}

bool Server::WaitScriptsDone(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  return scriptsDone_.wait_for(lock, timeout, [this] { return unfinishedScripts_ == 0; });
}

std::vector<std::string> Server::Failures() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return failures_;
}

void Server::Accept() {
  for (;;) {
    int fd = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR) continue;
      return;
    }
    int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    auto link = std::make_unique<Link>(fd, nextLinkId_++);
    std::lock_guard<std::mutex> lock(mutex_);
    if (!waitingScripts_.empty()) {
      link->script = waitingScripts_.front().steps();
      waitingScripts_.pop_front();
      // Advance skips a link with an empty script and so would never count this one as finished.
      if (link->script.empty()) {
        --unfinishedScripts_;
        scriptsDone_.notify_all();
      }
    }
    links_.push_back(std::move(link));
  }
}

void Server::EndScript(Link& link, const std::string& failure) {
  // This destroys the step Advance is looking at, so callers build the failure text first. An
  // empty script also tells Drop not to count it a second time.
  link.script.clear();
  link.step = 0;
  std::lock_guard<std::mutex> lock(mutex_);
  if (!failure.empty()) failures_.push_back("link " + std::to_string(link.id()) + ": " + failure);
  --unfinishedScripts_;
  scriptsDone_.notify_all();
}

void Server::Advance(Link& link, Link::Clock::time_point now) {
  Frame frame;
  for (;;) {
    FrameReader::Status status = link.reader().Next(&frame);
    if (status == FrameReader::Status::kNeedMore) break;
    if (status == FrameReader::Status::kFrame) {
      link.inbox.push_back(std::move(frame));
      continue;
    }
    if (!link.script.empty()) {
      EndScript(link, "bad frame header");
    } else {
      std::lock_guard<std::mutex> lock(mutex_);
      failures_.push_back("link " + std::to_string(link.id()) + ": bad frame header");
    }
    link.Close();
    return;
  }
  while (!link.script.empty()) {
    // Frames still queued when the script ends fall through to the handlers below.
    if (link.step == link.script.size()) {
      EndScript(link, "");
      break;
    }
    const ScriptStep& step = link.script[link.step];
    switch (step.kind) {
      case ScriptStep::Kind::kExpect: {
        if (link.inbox.empty()) return;
        uint8_t type = link.inbox.front().type;
        link.inbox.pop_front();
        if (type != step.type) {
          EndScript(link, "expected type " + std::to_string(step.type) + ", got " + std::to_string(type));
          link.Close();
          return;
        }
        break;
      }
      case ScriptStep::Kind::kSend:
        link.SendRaw(step.bytes);
        break;
      case ScriptStep::Kind::kSendInPieces:
        link.SendInPieces(step.bytes, step.pause);
        break;
      case ScriptStep::Kind::kStall:
        // The end is fixed on the first visit only; setting it again on each pass would keep
        // pushing it back.
        if (!link.stalling) {
          link.stalling = true;
          link.stallEnd = now + step.pause;
        }
        if (now < link.stallEnd) return;
        link.stalling = false;
        break;
      case ScriptStep::Kind::kClose:
        link.Close();
        break;
    }
    ++link.step;
  }
  while (!link.inbox.empty()) {
    Frame next = std::move(link.inbox.front());
    link.inbox.pop_front();
    auto handler = handlers_.find(next.type);
    // Called without mutex_ held, so a handler may call AddScript or CloseLinks, but not Stop,
    // which would join its own thread.
    if (handler != handlers_.end()) handler->second(link, next);
  }
}

void Server::Drop(size_t index) {
  Link& link = *links_[index];
  if (!link.script.empty()) {
    bool expecting = link.step < link.script.size() && link.script[link.step].kind == ScriptStep::Kind::kExpect;
    EndScript(link, expecting ? "closed by the peer while a frame was expected" : "");
  }
  links_.erase(links_.begin() + static_cast<std::ptrdiff_t>(index));
}

void Server::CloseLinks() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closeLinks_ = true;
  }
  wake_.Wake();
}

void Server::Loop() {
  using Clock = Link::Clock;
  std::vector<pollfd> fds;
  for (;;) {
    Clock::time_point now = Clock::now();
    int timeout = -1;
    auto wakeAt = [&](Clock::time_point when) {
      // Rounded up, so that 1.2 ms left waits 2 ms rather than waking early and polling again. A
      // wait cut to 60,000 ms only costs an extra pass.
      auto wait = std::chrono::ceil<std::chrono::milliseconds>(when - now).count();
      int ms = static_cast<int>(std::clamp<decltype(wait)>(wait, 0, 60000));
      timeout = timeout < 0 ? ms : std::min(timeout, ms);
    };
    fds.assign({{wake_.readFd(), POLLIN, 0}, {listenFd_, POLLIN, 0}});
    for (const auto& link : links_) {
      short events = POLLIN;
      if (link->HasOutput()) {
        Clock::time_point next = link->NextPieceTime();
        // POLLOUT is asked for only when a piece is due; a writable socket would otherwise end
        // each poll at once.
        if (next <= now) {
          events |= POLLOUT;
        } else if (next != Clock::time_point::max()) {
          wakeAt(next);
        }
      }
      if (link->stalling) wakeAt(link->stallEnd);
      fds.push_back({link->fd(), events, 0});
    }
    if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) return;
    bool closeLinks;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stopping_) return;
      closeLinks = closeLinks_;
      closeLinks_ = false;
    }
    // Links accepted below have no pollfd: with 3 polled and 1 new, index 3 would read fds[5],
    // past the 5 entries.
    size_t polled = links_.size();
    if (fds[1].revents & POLLIN) Accept();
    // Taken again after the wait, so stalls and pieces that fell due meanwhile count as due.
    now = Clock::now();
    std::vector<bool> gone(links_.size(), false);
    for (size_t i = 0; i < polled; ++i) {
      if (fds[i + 2].revents & (POLLIN | POLLHUP | POLLERR)) gone[i] = !links_[i]->Receive();
    }
    for (size_t i = 0; i < links_.size(); ++i) {
      Link& link = *links_[i];
      // Links marked gone are advanced too, so frames already read can meet their script before
      // Drop judges whether one was still expected.
      Advance(link, now);
      if (closeLinks && i < polled) link.Close();
      if (!gone[i]) gone[i] = !link.Flush(now) || link.Finished();
    }
    // From the back, so an erase doesn't shift the indexes still to be visited.
    for (size_t i = links_.size(); i-- > 0;) {
      if (gone[i]) Drop(i);
    }
  }
}

}  // namespace testserver
