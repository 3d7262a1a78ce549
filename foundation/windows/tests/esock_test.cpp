/*
 * Tests ESock and its event queue with real sockets on the loopback address. TestSock notes each
 * event in the global gEvents, and the tests compare that list with what they sent. Some
 * notifications come from WinSock itself, others are made by hand and sent to the socket window,
 * which fixes their order and error. The remaining tests cover time limits, the registration table
 * and use from worker threads. Each test has to leave the table empty, as it is shared by the
 * whole process.
 */
#include "foundation/windows/esock.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/windows/esock_wnd.h"
#include "foundation/windows/tests/support/socket_window_guard.h"
#include "platform/testing/input/driver.h"
#include "platform/testing/process/loopback.h"

namespace {

using platform::testing::AsAddress;
using platform::testing::Loopback;

// An upper limit for waits that normally end much sooner; it only decides how long a failing test
// hangs.
constexpr int kPatienceMs = 10000;

// One handler call. The thread is kept so that a test can check where the handler ran.
struct Event {
  const ESock* sock;
  int event;
  int error;
  DWORD thread;
};

// One list for all sockets, so that the order across objects shows. It has no lock, as handlers
// run on the GUI thread only.
std::vector<Event> gEvents;

class TestSock : public ESock {
 public:
  void OnRead(int error) override {
    Note(FD_READ, error);
    char buffer[64];
    // Reads until nothing is left. This ends only on a non-blocking socket, where Receive then
    // fails with WSAEWOULDBLOCK; on a blocking one it would wait for more bytes.
    for (int n; readOnEvent && (n = Receive(buffer, sizeof buffer, 0)) > 0;) received.append(buffer, n);
  }
  void OnWrite(int error) override { Note(FD_WRITE, error); }
  void OnOob(int error) override { Note(FD_OOB, error); }
  void OnAccept(int error) override { Note(FD_ACCEPT, error); }
  void OnConnect(int error) override { Note(FD_CONNECT, error); }
  void OnClose(int error) override { Note(FD_CLOSE, error); }

  // Runs inside the next event handler, before it returns.
  std::function<void()> duringEvent;
  // Set only for a socket that has called AsyncSelect and is therefore non-blocking.
  bool readOnEvent = false;
  std::string received;

 private:
  void Note(int event, int error) {
    gEvents.push_back(Event{this, event, error, GetCurrentThreadId()});
    if (duringEvent) {
      // Taken out before it runs, so an event that reaches the same object during the run does not
      // start it again.
      auto run = std::move(duringEvent);
      duringEvent = nullptr;
      run();
    }
  }
};

// A plain listening socket on 127.0.0.1 with a port of the system's choice.
struct Listener {
  // Binds to port 0 and asks getsockname which port the system gave. It is kept in host byte
  // order, as ESock::Connect expects.
  explicit Listener(int backlog = SOMAXCONN) {
    socket_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(0);
    EXPECT_EQ(bind(socket_, AsAddress(&address), sizeof address), 0);
    EXPECT_EQ(listen(socket_, backlog), 0);
    int length = sizeof address;
    EXPECT_EQ(getsockname(socket_, AsAddress(&address), &length), 0);
    port = ntohs(address.sin_port);
  }
  ~Listener() { closesocket(socket_); }
  SOCKET Accept() { return accept(socket_, nullptr, nullptr); }

  SOCKET socket_;
  USHORT port = 0;
};

class ESockTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The tests also call socket() directly, without the start that ESock::Create would make, so
    // WinSock has to be running first.
    WSADATA data;
    ASSERT_EQ(WSAStartup(MAKEWORD(1, 1), &data), 0);
  }
  void SetUp() override { gEvents.clear(); }
  // A test's local sockets are destroyed before this runs, so an entry left here was really lost
  // and would take a slot from the next test.
  void TearDown() override { EXPECT_EQ(ESockRegisteredCount(), 0); }

  // A registered socket connected to a fresh server socket.
  void ConnectedPair(TestSock& client, SOCKET* server) {
    // Closed when this helper returns; the accepted connection lives on without it. Accept does
    // not hang, because the connect before it has already succeeded.
    Listener listener;
    ASSERT_EQ(client.Create(), 1);
    ASSERT_EQ(client.Connect("127.0.0.1", listener.port), 1);
    *server = listener.Accept();
    ASSERT_NE(*server, INVALID_SOCKET);
  }

  static void Notify(const ESock& sock, int event, int error) {
    // Sent, not posted: on the same thread the window procedure runs at once, so the handler has
    // finished when this returns.
    SendMessageA(gSockWnd->Handle(), kSockMessage, sock.Handle(), WSAMAKESELECTREPLY(event, error));
  }

 private:
  SocketWindowGuard socketWindow_;
};

TEST_F(ESockTest, ReportsEventsOfAConnectionThroughTheSocketWindow) {
  TestSock client;
  SOCKET server;
  ConnectedPair(client, &server);
  client.readOnEvent = true;
  ASSERT_EQ(client.AsyncSelect(FD_READ | FD_WRITE | FD_CLOSE), 1);
  ASSERT_EQ(send(server, "quote", 5, 0), 5);
  closesocket(server);

  // Waits for the close as the last event, since the order and number of those before it may vary.
  ASSERT_TRUE(platform::testing::PumpUntil([] { return !gEvents.empty() && gEvents.back().event == FD_CLOSE; },
                                           kPatienceMs));
  int seen = 0;
  // Each FD_ value is a single bit, so the union shows which kinds came, however often: 1, 2 and
  // 32 make 35.
  for (const Event& e : gEvents) seen |= e.event;
  EXPECT_EQ(seen, FD_READ | FD_WRITE | FD_CLOSE);
  // The data comes before the close.
  EXPECT_EQ(client.received, "quote");
}

TEST_F(ESockTest, UnresolvableNameFailsAfterThreeLookUps) {
  TestSock client;
  ASSERT_EQ(client.Create(), 1);
  const DWORD start = GetTickCount();
  // The top-level name "invalid" is reserved and never resolves, so each attempt has to fail.
  EXPECT_EQ(client.Connect("kestrix-test.invalid", 80), 0);
  const DWORD elapsed = GetTickCount() - start;
  EXPECT_EQ(ESock::GetLastError(), WSAEINVAL);
  // Two pauses between three attempts, each attempt bounded.
  EXPECT_GE(elapsed, (ESock::kLookupAttempts - 1) * ESock::kLookupPauseMs - 20);
  // The limits come to 980 ms and 8500 ms: two pauses of 500 less 20 for the coarse tick count,
  // and three times 2500 plus 1000 to spare.
  EXPECT_LT(elapsed, ESock::kLookupAttempts * (ESock::kLookupTimeoutMs + ESock::kLookupPauseMs) + 1000);
}

TEST_F(ESockTest, ConnectToASilentServerTimesOut) {
  // With a backlog of 0 the one queued connection fills the server's queue,
  // so the next handshake is never answered.
  Listener listener(0);
  // Stays open until the end of the test, because closing it earlier could free the place in the
  // queue.
  SOCKET filler = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = Loopback(listener.port);
  ASSERT_EQ(connect(filler, AsAddress(&address), sizeof address), 0);

  TestSock client;
  ASSERT_EQ(client.Create(), 1);
  const DWORD start = GetTickCount();
  EXPECT_EQ(client.Connect("127.0.0.1", listener.port), 0);
  const DWORD elapsed = GetTickCount() - start;
  EXPECT_EQ(ESock::GetLastError(), WSAETIMEDOUT);
  // Between 9950 and 13000 ms: the failure must come from the time limit, not from an early
  // refusal.
  EXPECT_GE(elapsed, ESock::kConnectTimeoutMs - 50);
  EXPECT_LT(elapsed, ESock::kConnectTimeoutMs + 3000);
  closesocket(filler);
}

TEST_F(ESockTest, TableHoldsEightObjects) {
  // One object more than the table holds; the last one is refused until a slot is free.
  TestSock socks[ESock::kMaxSockets + 1];
  for (int i = 0; i < ESock::kMaxSockets; ++i) ASSERT_EQ(socks[i].Create(), 1) << i;
  EXPECT_EQ(socks[ESock::kMaxSockets].Create(), 0);
  EXPECT_EQ(socks[ESock::kMaxSockets].Handle(), INVALID_SOCKET);

  // Copied first, as Close resets the object's handle.
  const SOCKET closed = socks[2].Handle();
  socks[2].Close();
  EXPECT_EQ(ESockFindByHandle(closed), nullptr);
  // Entry 3 has moved down into the gap and must still be found.
  EXPECT_EQ(ESockFindByHandle(socks[3].Handle()), &socks[3]);
  EXPECT_EQ(socks[ESock::kMaxSockets].Create(), 1);
  for (TestSock& sock : socks) sock.Close();
}

TEST_F(ESockTest, DestroyingAConnectedSocketClosesAndUnregistersIt) {
  SOCKET server;
  auto* client = new TestSock;
  ConnectedPair(*client, &server);
  const SOCKET handle = client->Handle();
  delete client;
  EXPECT_EQ(ESockFindByHandle(handle), nullptr);
  char byte;
  // 0 means that the peer closed in order, so the destructor closed the socket as well as
  // unregistering it.
  EXPECT_EQ(recv(server, &byte, 1, 0), 0);
  closesocket(server);
}

TEST_F(ESockTest, DispatchRules) {
  TestSock client;
  SOCKET server;
  ConnectedPair(client, &server);
  struct Case {
    int event;
    int error;
    bool delivered;
  };
  // Each row is sent on its own and must give one event or none. The last carries an event that
  // ESockDispatchEvent has no case for.
  const Case cases[] = {
      {FD_READ, 0, false},  // nothing pending, no error
      {FD_READ, WSAECONNRESET, true},
      {FD_WRITE, 0, true},
      {FD_OOB, 0, true},
      {FD_ACCEPT, 0, true},
      {FD_CONNECT, WSAECONNREFUSED, true},
      {FD_CLOSE, WSAECONNABORTED, true},
      {0x40, 0, false},
  };
  for (const Case& c : cases) {
    gEvents.clear();
    Notify(client, c.event, c.error);
    ASSERT_EQ(gEvents.size(), c.delivered ? 1u : 0u) << c.event;
    if (c.delivered) {
      EXPECT_EQ(gEvents[0].event, c.event);
      EXPECT_EQ(gEvents[0].error, c.error);
    }
  }

  // With bytes pending a read is delivered; handle and lParam both 0, or a
  // handle closed meanwhile, reach no one.
  gEvents.clear();
  ASSERT_EQ(send(server, "x", 1, 0), 1);
  // The byte may take a moment to arrive, and a read notified before that would be dropped as
  // empty.
  ASSERT_TRUE(platform::testing::PumpUntil(
      [&] {
        ULONG pending = 0;
        return client.IOCtl(FIONREAD, &pending) && pending > 0;
      },
      kPatienceMs));
  Notify(client, FD_READ, 0);
  SendMessageA(gSockWnd->Handle(), kSockMessage, 0, 0);
  const SOCKET closed = client.Handle();
  client.Close();
  SendMessageA(gSockWnd->Handle(), kSockMessage, closed, WSAMAKESELECTREPLY(FD_WRITE, 0));
  // Of the three notifications sent, only the read with a pending byte gets through.
  ASSERT_EQ(gEvents.size(), 1u);
  EXPECT_EQ(gEvents[0].event, FD_READ);
  closesocket(server);
}

TEST_F(ESockTest, NotificationsDuringANestedLoopReachTheirObjectsInOrder) {
  TestSock a;
  TestSock b;
  TestSock c;
  for (TestSock* sock : {&a, &b, &c}) ASSERT_EQ(sock->Create(), 1);
  // A's handler runs a message loop of its own, as a message box would, while
  // notifications for B, C and A again arrive.
  a.duringEvent = [&] {
    for (TestSock* sock : {&b, &c, &a}) {
      // Posted, so they wait in the message queue until the loop below fetches them, while A's
      // first handler is still running.
      PostMessageA(gSockWnd->Handle(), kSockMessage, sock->Handle(), WSAMAKESELECTREPLY(FD_WRITE, 0));
    }
    // Four events: A's own, noted before this code runs, and the three posted.
    platform::testing::PumpUntil([] { return gEvents.size() == 4; }, kPatienceMs);
  };
  Notify(a, FD_WRITE, 0);

  std::vector<const ESock*> order;
  for (const Event& e : gEvents) order.push_back(e.sock);
  EXPECT_EQ(order, (std::vector<const ESock*>{&a, &b, &c, &a}));
  // The nested drain has emptied the queue, and the outer one finds nothing left to hand out.
  EXPECT_EQ(gSockQueue.GetCount(), 0);
  for (TestSock* sock : {&a, &b, &c}) sock->Close();
}

TEST_F(ESockTest, QueueKeepsEveryPendingNotification) {
  TestSock a;
  TestSock b;
  ASSERT_EQ(a.Create(), 1);
  ASSERT_EQ(b.Create(), 1);
  // More than the array's growth step of 32, so it has to grow several times with entries pending.
  constexpr int kPending = 100;
  for (int i = 0; i < kPending; ++i) {
    const TestSock& target = i % 2 ? b : a;
    // The index travels as the error code, which makes the order visible: entry 7 must reach b
    // with error 7.
    ASSERT_TRUE(ESockQueueEvent(kSockMessage, target.Handle(), WSAMAKESELECTREPLY(FD_WRITE, static_cast<WORD>(i))));
  }
  ESockDrainEvents();
  ASSERT_EQ(gEvents.size(), static_cast<size_t>(kPending));
  for (int i = 0; i < kPending; ++i) {
    EXPECT_EQ(gEvents[i].error, i);
    EXPECT_EQ(gEvents[i].sock, i % 2 ? &b : &a);
  }
  a.Close();
  b.Close();
}

// Off the GUI thread only the first call has an effect; the drain and the direct dispatch return
// without calling a handler.
DWORD QueueAndDrainElsewhere(LPVOID parameter) {
  const auto* sock = static_cast<const ESock*>(parameter);
  ESockQueueEvent(kSockMessage, sock->Handle(), WSAMAKESELECTREPLY(FD_WRITE, 0));
  ESockDrainEvents();
  ESockDispatchEvent(sock->Handle(), WSAMAKESELECTREPLY(FD_CLOSE, 0));
  return 0;
}

TEST_F(ESockTest, EventsAreDeliveredOnTheGuiThreadOnly) {
  TestSock sock;
  ASSERT_EQ(sock.Create(), 1);
  HANDLE worker = CreateThread(nullptr, 0, QueueAndDrainElsewhere, &sock, 0, nullptr);
  ASSERT_EQ(WaitForSingleObject(worker, kPatienceMs), WAIT_OBJECT_0);
  CloseHandle(worker);
  EXPECT_TRUE(gEvents.empty());

  // The write queued by the worker is still there and is delivered now; the close it dispatched
  // directly was never queued.
  ESockDrainEvents();
  ASSERT_EQ(gEvents.size(), 1u);
  EXPECT_EQ(gEvents[0].event, FD_WRITE);
  EXPECT_EQ(gEvents[0].thread, GetCurrentThreadId());
  sock.Close();
}

// Filled by the worker and read by the test after the thread has ended, so it needs no lock.
// `selected` starts at 1 so that the expected 0 must come from AsyncSelect. At most 4 bytes go
// into `reply`, which leaves it terminated.
struct WorkerRun {
  USHORT port;
  int created = 0;
  int connected = 0;
  int selected = 1;
  int selectError = 0;
  char reply[8] = {};
};

DWORD UseSocketOnWorker(LPVOID parameter) {
  auto* run = static_cast<WorkerRun*>(parameter);
  TestSock sock;
  run->created = sock.Create();
  run->connected = sock.Connect("127.0.0.1", run->port);
  run->selected = sock.AsyncSelect(FD_READ);
  // Read here because the WinSock error belongs to the thread, and before Send, which could change
  // it.
  run->selectError = ESock::GetLastError();
  if (sock.Send("ping", 4, 0) == 4) sock.Receive(run->reply, 4, 0);
  return 0;
}

TEST_F(ESockTest, WorkerThreadSocketsUseBlockingCalls) {
  Listener listener;
  WorkerRun run{listener.port};
  HANDLE worker = CreateThread(nullptr, 0, UseSocketOnWorker, &run, 0, nullptr);
  // Blocks until the worker connects, so the worker is started first.
  SOCKET server = listener.Accept();
  ASSERT_NE(server, INVALID_SOCKET);
  char request[4];
  ASSERT_EQ(recv(server, request, 4, 0), 4);
  ASSERT_EQ(send(server, "pong", 4, 0), 4);
  ASSERT_EQ(WaitForSingleObject(worker, kPatienceMs), WAIT_OBJECT_0);
  CloseHandle(worker);
  closesocket(server);

  EXPECT_EQ(run.created, 1);
  EXPECT_EQ(run.connected, 1);
  EXPECT_EQ(run.selected, 0);
  EXPECT_EQ(run.selectError, WSAEINVAL);
  EXPECT_STREQ(run.reply, "pong");
}

DWORD CreateAndCloseMany(LPVOID) {
  for (int i = 0; i < 300; ++i) {
    TestSock sock;
    // The system soon reuses handle values among the threads, so an entry that outlived its socket
    // could be found in place of this object.
    if (sock.Create() && ESockFindByHandle(sock.Handle()) != &sock) return 1;
  }
  return 0;
}

TEST_F(ESockTest, TableStaysConsistentAcrossThreads) {
  // Each thread holds one socket at a time, so at most four of the eight slots are taken and a
  // full table does not disturb the test.
  constexpr int kThreads = 4;
  HANDLE workers[kThreads];
  for (HANDLE& worker : workers) worker = CreateThread(nullptr, 0, CreateAndCloseMany, nullptr, 0, nullptr);
  for (HANDLE worker : workers) {
    ASSERT_EQ(WaitForSingleObject(worker, 60000), WAIT_OBJECT_0);
    DWORD lost = 0;
    // The exit code is the worker's return value, 1 when a look-up missed its object.
    GetExitCodeThread(worker, &lost);
    EXPECT_EQ(lost, 0u);
    CloseHandle(worker);
  }
}

}  // namespace
