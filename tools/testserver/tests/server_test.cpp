/*
 * Drives the server over real loopback sockets and checks both what a client sees on the wire and
 * what the server recorded. Each scripted test queues its script before the client connects, and
 * those that read Failures first wait for the script to finish. The client's raw reads and frame
 * reads share one receive path, so bytes taken by one are gone for the other. An end of stream is
 * remembered and ends all later reads at once.
 */
#include "tools/testserver/server.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <vector>

#include "tools/testserver/reply_parts.h"
#include "tools/testserver/loopback.h"
#include "tools/testserver/wire_frame.h"

namespace {

using namespace std::chrono_literals;
using testserver::Frame;
using testserver::FrameReader;
using testserver::Script;
using testserver::Server;
using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

// An upper bound that turns a hang into a failure; the waits end as soon as the awaited data or
// close arrives.
constexpr auto kPatience = 5s;

// A plain blocking client on the loopback address, as unlike the program's as can be.
class Client {
 public:
  explicit Client(uint16_t port) {
    fd_ = testserver::ConnectLoopback(port);
    connected_ = fd_ >= 0;
  }
  // Closing the socket here is how a test makes its peer leave.
  ~Client() {
    if (fd_ >= 0) close(fd_);
  }
  bool connected() const { return connected_; }

  // MSG_NOSIGNAL makes a send on a closed link return an error instead of killing the test process
  // by SIGPIPE. A short send counts as a failure, as nothing resends the rest.
  void Send(const Frame& frame) {
    Bytes bytes = testserver::EncodeFrame(frame);
    ASSERT_EQ(send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
  }

  // Bytes that arrive within `wait`; stops early at end of stream or once `enough` bytes came.
  Bytes Receive(std::chrono::milliseconds wait, size_t enough = SIZE_MAX) {
    Bytes bytes;
    Clock::time_point end = Clock::now() + wait;
    while (bytes.size() < enough && !closed_) {
      // Recomputed each round, so a trickle of bytes cannot stretch the total wait.
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
      pollfd entry{fd_, POLLIN, 0};
      // The check on `left` also keeps a negative timeout from poll, which would then wait without
      // limit.
      if (left <= 0 || poll(&entry, 1, static_cast<int>(left)) <= 0) break;
      uint8_t buffer[4096];
      ssize_t count = recv(fd_, buffer, sizeof buffer, 0);
      // Zero is the peer's orderly close and a negative count an error; both mark the link closed.
      if (count <= 0) {
        closed_ = true;
        break;
      }
      ++receives_;
      bytes.insert(bytes.end(), buffer, buffer + count);
    }
    return bytes;
  }

  // Waits in slices of 100 ms so that the deadline is looked at between them. The result can hold
  // more than `count` frames when one read completes several, or fewer on a close or timeout. A
  // partial frame stays in reader_ for the next call.
  std::vector<Frame> ReceiveFrames(size_t count) {
    std::vector<Frame> frames;
    Clock::time_point end = Clock::now() + kPatience;
    while (frames.size() < count && !closed_ && Clock::now() < end) {
      Bytes bytes = Receive(100ms, 1);
      reader_.Push(bytes.data(), bytes.size());
      Frame frame;
      while (reader_.Next(&frame) == FrameReader::Status::kFrame) frames.push_back(frame);
    }
    return frames;
  }

  // Throws away whatever still arrives, so frames must be read before this. A link that stays open
  // and quiet for the whole patience gives false.
  bool WaitClosed() {
    Receive(kPatience);
    return closed_;
  }
  int receives() const { return receives_; }

 private:
  int fd_;
  bool connected_ = false;
  bool closed_ = false;
  int receives_ = 0;
  FrameReader reader_;
};

Frame Request(uint8_t type, Bytes body = {}) { return Frame{testserver::kFrameMarker, type, 1, 0, 0, std::move(body)}; }

class ServerTest : public ::testing::Test {
 protected:
  // Port 0 lets the system pick a free port, so tests cannot collide. A failed assertion in SetUp
  // keeps the test body from running.
  void SetUp() override { ASSERT_TRUE(server.Start(0)); }
  Server server;
};

TEST_F(ServerTest, ListensOnAPortOfItsOwn) {
  EXPECT_GT(server.port(), 0);
  Client client(server.port());
  EXPECT_TRUE(client.connected());
}

TEST_F(ServerTest, ScriptExpectsAndAnswersWithAMultiPartReply) {
  Bytes body(30000);
  // 31 is odd, so the low byte runs through all 256 values before it repeats.
  for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<uint8_t>(i * 31);
  std::vector<Frame> reply = testserver::MakeReply(12, body, testserver::Compression::kLzw);
  server.AddScript(Script().Expect(1).Expect(12).Send(reply).Close());
  Client client(server.port());
  client.Send(Request(1));
  client.Send(Request(12, {1, 2, 3}));
  EXPECT_EQ(client.ReceiveFrames(reply.size()), reply);
  EXPECT_TRUE(client.WaitClosed());
  EXPECT_TRUE(server.WaitScriptsDone(kPatience));
  EXPECT_TRUE(server.Failures().empty());
}

TEST_F(ServerTest, ScriptReportsAnUnexpectedFrameAndCloses) {
  server.AddScript(Script().Expect(1).Send(Request(2)));
  Client client(server.port());
  client.Send(Request(9));
  EXPECT_TRUE(client.WaitClosed());
  ASSERT_TRUE(server.WaitScriptsDone(kPatience));
  // Asserted rather than expected, because the next line indexes the first failure.
  ASSERT_EQ(server.Failures().size(), 1u);
  EXPECT_NE(server.Failures()[0].find("expected type 1, got 9"), std::string::npos);
}

TEST_F(ServerTest, ScriptReportsAPeerThatLeavesEarly) {
  // The client below lives only for its inner block, so the link ends while the script still waits
  // for a frame.
  server.AddScript(Script().Expect(1));
  { Client client(server.port()); }
  ASSERT_TRUE(server.WaitScriptsDone(kPatience));
  EXPECT_EQ(server.Failures().size(), 1u);
}

TEST_F(ServerTest, ScriptSendsGarbage) {
  Bytes garbage = {'n', 'o', 't', ' ', 'a', ' ', 'f', 'r', 'a', 'm', 'e'};
  // The Close step ends the client's read; without it Receive would wait out the full patience.
  server.AddScript(Script().SendGarbage(garbage).Close());
  Client client(server.port());
  EXPECT_EQ(client.Receive(kPatience), garbage);
}

TEST_F(ServerTest, ScriptSendsAFrameInSingleBytePieces) {
  Frame frame = Request(8, Bytes(40, 0x33));
  server.AddScript(Script().SendInPieces(frame, 3ms).Close());
  Client client(server.port());
  Clock::time_point start = Clock::now();
  EXPECT_EQ(client.ReceiveFrames(1), std::vector<Frame>{frame});
  // The 10 header bytes and 40 body bytes make 50 pieces with 49 pauses between them, 147 ms at
  // least.
  EXPECT_GE(Clock::now() - start, 49 * 3ms);
  // Only more than one read is required, since the network may join neighbouring bytes.
  EXPECT_GT(client.receives(), 1);
}

TEST_F(ServerTest, ScriptStalls) {
  server.AddScript(Script().Send(Request(1)).Stall(400ms).Send(Request(2)));
  Client client(server.port());
  ASSERT_EQ(client.ReceiveFrames(1).size(), 1u);
  // The 200 ms of silence lie inside the 400 ms stall, so the second frame must not be here yet.
  EXPECT_TRUE(client.Receive(200ms).empty());
  std::vector<Frame> late = client.ReceiveFrames(1);
  ASSERT_EQ(late.size(), 1u);
  EXPECT_EQ(late[0].type, 2);
}

TEST_F(ServerTest, HandlersServeSeveralLinksAtOnce) {
  // Handlers are registered before Start here, and the fixture's server is already running.
  Server echo;
  echo.Handle(7, [](testserver::Link& link, const Frame& frame) {
    link.Send(Frame{testserver::kFrameMarker, 107, 1, 0, 0, frame.body});
  });
  ASSERT_TRUE(echo.Start(0));
  std::vector<std::unique_ptr<Client>> clients;
  for (uint8_t i = 0; i < 6; ++i) clients.push_back(std::make_unique<Client>(echo.port()));
  for (uint8_t i = 0; i < clients.size(); ++i) {
    clients[i]->Send(Request(50));  // no handler: ignored
    clients[i]->Send(Request(7, {i}));
  }
  // The comparison comes before the decrement, so the unsigned index runs 5 to 0 and stops.
  // Reading in reverse of the sending order shows that no link waits for another to be read.
  for (uint8_t i = clients.size(); i-- > 0;) {
    std::vector<Frame> frames = clients[i]->ReceiveFrames(1);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].type, 107);
    EXPECT_EQ(frames[0].body, Bytes{i});
  }
}

TEST_F(ServerTest, StopsPromptlyWithLinksOpen) {
  // The stall far outlasts the one second allowed below, so Stop has to break into a running step.
  server.AddScript(Script().Stall(60s));
  Client stalled(server.port());
  Client idle(server.port());
  ASSERT_TRUE(stalled.connected() && idle.connected());
  Clock::time_point start = Clock::now();
  server.Stop();
  EXPECT_LT(Clock::now() - start, 1s);
  EXPECT_TRUE(stalled.WaitClosed());
  EXPECT_TRUE(idle.WaitClosed());
}

}  // namespace
