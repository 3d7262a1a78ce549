/*
 * Drives a TFrameClnt over real loopback connections and checks what it hands to DispatchInfo,
 * what it sends and how it ends a link. FrameClientTest plays scripts on a test server and covers
 * both ways of reading: asynchronous after RearmSelect, with PumpUntil letting the events run, and
 * blocking through ReadHeaderBlocking followed by ReadBodyBlocking. FrameSendTest holds the other
 * end of the connection itself, so it decides when bytes are taken or written and can fill the
 * client's socket or flood it. In both, a recording Client collects the frames that the assertions
 * compare.
 */
#include "feed/link/frame_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/windows/ewnd.h"
#include "marketdata/custom_messages.h"
#include "feed/link/tests/lost_link_window.h"
#include "platform/testing/input/driver.h"
#include "tools/testserver/reply_parts.h"
#include "tools/testserver/server.h"

namespace {

using kxtest::LostLinkWindow;
using namespace std::chrono_literals;
using platform::testing::PumpUntil;
using testserver::Compression;
using testserver::Frame;
using testserver::MakeReply;
using testserver::Script;
using Bytes = std::vector<uint8_t>;

constexpr int kPatienceMs = 10000;
constexpr BYTE kRefusedType = 99;

struct Seen {
  BYTE type;
  WORD partCount, partIndex;
  Bytes body;
  bool operator==(const Seen&) const = default;
};

// Records a frame before anything else happens to it, so a refused one is in `seen` too. The hook
// runs next, and only then does kRefusedType return -1, the answer that makes the client give up
// the link.
class Client : public TFrameClnt {
 public:
  Client() : TFrameClnt(false, kRequestLink) {}
  std::vector<Seen> seen;
  // Runs after each frame is recorded.
  std::function<void()> onFrame;

 protected:
  int DispatchInfo(const INFOHEAD& head, const BYTE* body, int length) override {
    seen.push_back({head.type, head.partCount, head.partIndex, Bytes(body, body + length)});
    if (onFrame) onFrame();
    return head.type == kRefusedType ? -1 : 0;
  }
};

// Records how many frames the client had handled when a message came.
class ProbeWindow : public EWnd {
 public:
  static constexpr UINT kProbe = WM_USER + 77;
  explicit ProbeWindow(const Client& client) : client_(client) { Create(0, WS_POPUP, 0, 0, 10, 10, nullptr); }
  ~ProbeWindow() override { Destroy(); }
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == kProbe) framesAtProbe = static_cast<int>(client_.seen.size());
    return EWnd::WindowProc(msg, wParam, lParam);
  }
  // Stays -1 until the probe message is handled, which lets a test wait for a value of 0 or more.
  int framesAtProbe = -1;

 private:
  const Client& client_;
};

// The i / 7 term keeps the bytes from repeating every 256, as i * 13 alone would, so a lost or
// shifted stretch shows in a comparison. With seed 3, byte 7 is 3 + 91 + 1 = 95.
Bytes Pattern(size_t size, uint8_t seed) {
  Bytes bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 13 + i / 7);
  return bytes;
}

Frame Plain(uint8_t type, Bytes body) {
  Frame frame;
  frame.type = type;
  frame.body = std::move(body);
  return frame;
}

class FrameClientTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server.Start(0)); }

  // The script is queued before the client connects, so the server has its part ready when the
  // connection arrives. The socket is left blocking; a test that wants events calls RearmSelect
  // itself.
  void Connect(Script script) {
    server.AddScript(std::move(script));
    ASSERT_EQ(client->Create(), 1);
    ASSERT_EQ(client->Connect("127.0.0.1", server.port()), 1);
  }

  // Members are destroyed in reverse order: the client goes first, then the server, and the window
  // that receives lost-link notices outlives both.
  LostLinkWindow frame;
  testserver::Server server;
  std::unique_ptr<Client> client = std::make_unique<Client>();
};

// Covers a frame arriving in small pieces, an empty frame followed by one with the largest body,
// 8,192 bytes, and a compressed reply, all on one connection.
TEST_F(FrameClientTest, DispatchesFramesHoweverTheyArrive) {
  Bytes large = Pattern(12000, 3);
  std::vector<Frame> reply = MakeReply(12, large, Compression::kLzw);
  ASSERT_GE(reply.size(), 1u);
  Connect(Script()
              .SendInPieces(Plain(5, Pattern(40, 1)), 1ms)
              .Send({Plain(6, {}), Plain(7, Pattern(8192, 2))})
              .Send(reply));
  ASSERT_EQ(client->RearmSelect(), 1);
  EXPECT_TRUE(client->WriteNotify());

  ASSERT_TRUE(PumpUntil([&] { return client->seen.size() == 3 + reply.size(); }, kPatienceMs));
  EXPECT_EQ(client->seen[0], (Seen{5, 1, 0, Pattern(40, 1)}));
  EXPECT_EQ(client->seen[1], (Seen{6, 1, 0, {}}));
  EXPECT_EQ(client->seen[2], (Seen{7, 1, 0, Pattern(8192, 2)}));
  // The first three frames stand alone, so the reply's part 0 is at index 3. Bodies reach
  // DispatchInfo already decoded, and joining them in order must give back the 12,000 bytes.
  Bytes decoded;
  for (size_t i = 3; i < client->seen.size(); ++i) {
    EXPECT_EQ(client->seen[i].partIndex, i - 3);
    decoded.insert(decoded.end(), client->seen[i].body.begin(), client->seen[i].body.end());
  }
  EXPECT_EQ(decoded, large);
  EXPECT_NE(client->Handle(), INVALID_SOCKET);
  EXPECT_TRUE(frame.lost.empty());
}

// Whatever breaks the stream, the outcome is the same: the socket is closed and the main frame
// gets one notice with wParam 0 and the link kind in lParam.
TEST_F(FrameClientTest, StreamFailuresCloseTheLinkAndReportIt) {
  // Flagged as compressed, but the body does not begin with the WMC15 marker of a compressed
  // stream.
  Frame undecodable = Plain(8, Bytes{'N', 'O', 'T', 'L', 'Z', 'W'});
  undecodable.compressed = 1;
  struct Case {
    const char* what;
    Script script;
  };
  Case cases[] = {
      {"bad header", Script().Send(Plain(5, {1})).SendGarbage({'!', 5, 1, 0, 0, 0, 0, 0, 0, 0})},
      {"undecodable body", Script().Send(undecodable)},
      {"unknown type", Script().Send(Plain(kRefusedType, {1, 2}))},
      {"server closes", Script().Send(Plain(5, {1})).Close()},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A notice left from the previous case would end the wait below at once.
    frame.lost.clear();
    client = std::make_unique<Client>();
    Connect(c.script);
    ASSERT_EQ(client->RearmSelect(), 1);
    ASSERT_TRUE(PumpUntil([&] { return !frame.lost.empty(); }, kPatienceMs));
    EXPECT_EQ(client->Handle(), INVALID_SOCKET);
    EXPECT_EQ(frame.lost, (std::vector<std::pair<WPARAM, LPARAM>>{{0, kRequestLink}}));
  }
}

// RearmSelect is not called, so the socket stays blocking. Each header read must be followed by
// its body read, because the body length comes from the header just taken. Parts count from 0, so
// the last one has partIndex + 1 equal to partCount.
TEST_F(FrameClientTest, BlockingReadsTakeWholeFramesAndDecodeThem) {
  Bytes table = Pattern(30000, 9);
  std::vector<Frame> reply = MakeReply(3, table, Compression::kLzw);
  Script script;
  for (const Frame& part : reply) script.SendInPieces(part, 0ms);
  Connect(std::move(script));

  Bytes got;
  for (;;) {
    ASSERT_EQ(client->ReadHeaderBlocking(), 1);
    int length = client->ReadBodyBlocking();
    ASSERT_GE(length, 0);
    ASSERT_EQ(length, client->BodyLength());
    got.insert(got.end(), client->Body(), client->Body() + length);
    if (client->Head().partIndex + 1 == client->Head().partCount) break;
  }
  EXPECT_EQ(got, table);
}

TEST_F(FrameClientTest, BlockingReadsFailWhenTheServerFallsSilent) {
  Bytes head = testserver::EncodeFrame(Plain(4, Pattern(100, 0)));
  // 10 header bytes and 20 of the 100 body bytes: the header read succeeds and the body read has
  // to time out.
  head.resize(30);  // header and part of the body, then nothing
  struct Case {
    const char* what;
    Bytes sent;
    bool headerArrives;
  };
  const Case cases[] = {{"no header", {}, false}, {"half a body", head, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    client = std::make_unique<Client>();
    client->SetBlockingReadTimeout(200);
    Connect(Script().SendGarbage(c.sent).Stall(60s));
    DWORD start = GetTickCount();
    EXPECT_EQ(client->ReadHeaderBlocking(), c.headerArrives ? 1 : 0);
    if (c.headerArrives) EXPECT_EQ(client->ReadBodyBlocking(), -1);
    // The server stalls for 60 seconds, so a return within 5 shows that the 200 ms limit ended the
    // wait and not the server.
    EXPECT_LT(GetTickCount() - start, 5000u);
    client->Close();
  }
}

TEST_F(FrameClientTest, BlockingHeaderReadRefusesAnInvalidHeader) {
  Frame oversized = Plain(4, {});
  Bytes bytes = testserver::EncodeFrame(oversized);
  // The length field is little-endian: 0x01, 0x20 is 0x2001 = 8,193, one more than a body may
  // have.
  bytes[6] = 0x01;  // body length 8,193
  bytes[7] = 0x20;
  Connect(Script().SendGarbage(bytes));
  EXPECT_EQ(client->ReadHeaderBlocking(), 0);
}

TEST_F(FrameClientTest, ALinkAfterAnAsynchronousOneStartsBlocking) {
  Connect(Script());
  ASSERT_EQ(client->RearmSelect(), 1);
  // The same client object is used again after this, so OnClose has to undo the asynchronous state
  // as well as drop the socket.
  client->OnClose(0);
  EXPECT_FALSE(client->WriteNotify());

  // The answer comes late: a read on a socket left asynchronous would fail at once.
  Connect(Script().Expect(5).Stall(300ms).Send(Plain(6, Pattern(20, 4))));
  // The result counts the header, so a frame without a body returns kInfoHeadSize and not 0.
  ASSERT_EQ(client->SendRequestFrame(5, nullptr, 0), kInfoHeadSize);
  EXPECT_FALSE(client->WriteNotify());
  ASSERT_EQ(client->ReadHeaderBlocking(), 1);
  EXPECT_EQ(client->Head().type, 6);
  EXPECT_EQ(client->ReadBodyBlocking(), 20);
}

// A peer that reads only when told, so that the client's sends meet a full socket.
class FrameSendTest : public ::testing::Test {
 protected:
  // SetUp opens its own listening socket, which needs WinSock started first.
  static void SetUpTestSuite() {
    WSADATA data;
    ASSERT_EQ(WSAStartup(MAKEWORD(1, 1), &data), 0);
  }
  void SetUp() override {
    // No port is set, so bind lets the system pick a free one and getsockname below tells which.
    listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.S_un.S_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    int length = sizeof address;
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    ASSERT_EQ(client.Create(), 1);
    // A small send buffer fills after little data. It is set between Create and Connect, while the
    // socket exists but carries nothing yet.
    int small = 4096;
    setsockopt(client.Handle(), SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&small), sizeof small);
    ASSERT_EQ(client.Connect("127.0.0.1", ntohs(address.sin_port)), 1);
    // One thread can play both ends because the listen backlog completes the connection before
    // accept is called.
    peer = accept(listener, nullptr, nullptr);
    ASSERT_NE(peer, INVALID_SOCKET);
    // Non-blocking, so Drain stops when nothing is waiting instead of hanging the test.
    ULONG on = 1;
    ASSERT_EQ(ioctlsocket(peer, FIONBIO, &on), 0);
  }
  void TearDown() override {
    closesocket(peer);
    closesocket(listener);
  }

  // What the peer can read now, appended to `into`.
  void Drain(Bytes* into) {
    char buffer[4096];
    for (int n; (n = recv(peer, buffer, sizeof buffer, 0)) > 0;) into->insert(into->end(), buffer, buffer + n);
  }

  SOCKET listener = INVALID_SOCKET;
  SOCKET peer = INVALID_SOCKET;
  Client client;
};

TEST_F(FrameSendTest, RefusesFramesOverTheLimit) {
  // One byte too many: the limit applies to header and body together. The pop_back below brings
  // the frame to exactly kMaxRequestFrame.
  Bytes body(TFrameClnt::kMaxRequestFrame - kInfoHeadSize + 1);
  EXPECT_EQ(client.SendRequestFrame(2, body.data(), static_cast<int>(body.size())), -1);
  body.pop_back();
  EXPECT_EQ(client.SendRequestFrame(2, body.data(), static_cast<int>(body.size())), TFrameClnt::kMaxRequestFrame);
  EXPECT_EQ(client.SendRequestFrame(1, nullptr, 0), kInfoHeadSize);

  Bytes got;
  // The exact total also proves that the refused frame put no bytes on the wire.
  ASSERT_TRUE(PumpUntil([&] { Drain(&got); return got.size() == TFrameClnt::kMaxRequestFrame + kInfoHeadSize; },
                        kPatienceMs));
  // The length 0x03F6 is 1,014, which with the 10 header bytes makes the 1,024 of the largest
  // request.
  const BYTE head[] = {'@', 2, 1, 0, 0, 0, 0xF6, 0x03, 0, 0};
  EXPECT_EQ(Bytes(got.begin(), got.begin() + kInfoHeadSize), Bytes(std::begin(head), std::end(head)));
  const BYTE keepAlive[] = {'@', 1, 1, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(Bytes(got.end() - kInfoHeadSize, got.end()), Bytes(std::begin(keepAlive), std::end(keepAlive)));
}

// The peer reads nothing during the first loop, so the socket fills and the client has to keep
// unsent bytes in its own buffer. Draining the peer later lets the write events send the rest, and
// the peer must see every accepted frame whole and in order.
TEST_F(FrameSendTest, FinishesPartialSendsOnWriteEvents) {
  ASSERT_EQ(client.RearmSelect(), 1);
  // Fill the socket until a frame no longer fits beside the unsent bytes.
  Bytes expected;
  bool refused = false;
  for (int i = 0; i < 100000 && !refused; ++i) {
    Bytes body = Pattern(900, static_cast<uint8_t>(i));
    // Taken before the call, to compare with the state after a refusal.
    int pending = client.SendPending();
    int result = client.SendRequestFrame(7, body.data(), static_cast<int>(body.size()));
    if (result < 0) {
      refused = true;
      // A refusal is right only if the 910 bytes of this frame did not fit beside the pending
      // ones, and it must be all or nothing: the pending count stays as it was.
      EXPECT_GT(pending + kInfoHeadSize + 900, TFrameClnt::kSendBufferSize);
      EXPECT_EQ(client.SendPending(), pending);
      break;
    }
    Bytes frame = testserver::EncodeFrame(Plain(7, body));
    // Only accepted frames are expected; the refused one left the loop above.
    expected.insert(expected.end(), frame.begin(), frame.end());
  }
  ASSERT_TRUE(refused);
  ASSERT_GT(client.SendPending(), 0);

  Bytes got;
  ASSERT_TRUE(PumpUntil([&] { Drain(&got); return got.size() >= expected.size() && client.SendPending() == 0; },
                        kPatienceMs));
  EXPECT_EQ(got, expected);
  EXPECT_NE(client.Handle(), INVALID_SOCKET);
}

// The peer keeps a fixed number of frames ahead of the client, writing the
// next each time the client handles one, so the socket never runs dry until
// the last frame.
TEST_F(FrameSendTest, AFloodingPeerLeavesRoomForQueuedMessages) {
  constexpr int kFrames = 4000;
  constexpr int kAhead = 40;
  int written = 0;
  bool peerFailed = false;
  auto writeNext = [&] {
    Bytes body = Pattern(200, static_cast<uint8_t>(written));
    // The pattern seed repeats every 256 frames, so the frame number in the first bytes is what
    // makes each body unique.
    std::memcpy(body.data(), &written, sizeof written);
    Bytes frame = testserver::EncodeFrame(Plain(9, body));
    int sent = send(peer, reinterpret_cast<const char*>(frame.data()), static_cast<int>(frame.size()), 0);
    // This runs inside the client's frame callback, so a short or failed send is only noted here
    // and checked after the pump.
    if (sent != static_cast<int>(frame.size())) peerFailed = true;
    ++written;
  };
  ProbeWindow probe(client);
  client.onFrame = [&] {
    if (client.seen.size() == 1) PostMessageA(probe.Handle(), ProbeWindow::kProbe, 0, 0);
    if (written < kFrames) writeNext();
  };
  // The lead is written before events start, so the first read event already finds 40 frames of
  // 210 bytes; onFrame then adds one for each frame handled.
  for (int i = 0; i < kAhead; ++i) writeNext();
  ASSERT_EQ(client.RearmSelect(), 1);

  ASSERT_TRUE(PumpUntil([&] { return probe.framesAtProbe >= 0; }, 60000));
  // The message posted at the first frame waits for one read event's budget,
  // not for the flood to end.
  EXPECT_LT(probe.framesAtProbe, kFrames / 4);
  ASSERT_TRUE(PumpUntil([&] { return client.seen.size() >= static_cast<size_t>(kFrames); }, 60000));
  EXPECT_FALSE(peerFailed);
  ASSERT_EQ(client.seen.size(), static_cast<size_t>(kFrames));
  for (int i = 0; i < kFrames; ++i) {
    Bytes body = Pattern(200, static_cast<uint8_t>(i));
    std::memcpy(body.data(), &i, sizeof i);
    ASSERT_EQ(client.seen[i], (Seen{9, 1, 0, body})) << "frame " << i;
  }
  EXPECT_NE(client.Handle(), INVALID_SOCKET);
}

}  // namespace
