/*
 * Checks WSAAsyncSelect over real loopback connections: which notifications arrive, in what order,
 * with what error, and which call lets each come again. The fixture starts WinSock and creates a
 * window for each test; its window procedure appends each socket message to a list and then runs
 * the handler registered for that socket, if there is one. Notes arrive while the test pumps
 * messages, so a test acts, pumps until a condition holds, pumps a little longer to catch surplus
 * notes, and then inspects the list.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/testing/input/driver.h"
#include "platform/testing/process/loopback.h"
#include "platform/win/winapi.h"

namespace {

using platform::testing::AsAddress;
using platform::testing::ConnectedPair;
using platform::testing::ListenOnLoopback;
using platform::testing::Loopback;

// A number in the WM_USER range, so no message the system itself sends to the window can pass for
// a notification.
constexpr UINT kSocketMessage = WM_USER + 55;
// The limit for a condition that should come true; it matters only when a test is about to fail.
constexpr int kPatienceMs = 10000;
// Long enough for a notification that should not come to show up.
constexpr int kQuietMs = 150;
// Selecting everything lets a test show that no other event comes along with the expected one.
constexpr long kAllEvents = FD_READ | FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE;

// One notification as unpacked by the window procedure: the socket comes from wParam, the event
// and the error from the low and high words of lParam.
struct Note {
  SOCKET socket;
  WORD event;
  WORD error;
};

// One hidden window receives every socket's notifications; a test hangs a
// handler per socket and reads the notes afterwards.
class AsyncSelect : public ::testing::Test {
 protected:
  void SetUp() override {
    WSADATA data;
    ASSERT_EQ(WSAStartup(MAKEWORD(1, 1), &data), 0);
    // The static initializer runs once per process. Registering the same class name for a second
    // test would fail and return 0, which the assertion below would take for an error.
    static ATOM registered = [] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = &AsyncSelect::WindowProc;
      wc.lpszClassName = "KxSocketTestWindow";
      return RegisterClassA(&wc);
    }();
    ASSERT_NE(registered, 0);
    current_ = this;
    window_ = CreateWindowExA(0, "KxSocketTestWindow", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
  }

  // Once current_ is null, a late socket message falls through to DefWindowProcA instead of
  // touching a finished fixture. WSACleanup comes last and also closes sockets that a failed test
  // left open.
  void TearDown() override {
    DestroyWindow(window_);
    current_ = nullptr;
    WSACleanup();
  }

  // Static because a window procedure has no object argument; it reaches the running test through
  // current_.
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != kSocketMessage || !current_) return DefWindowProcA(hwnd, msg, wParam, lParam);
    SOCKET s = wParam;
    Note note{s, WSAGETSELECTEVENT(lParam), WSAGETSELECTERROR(lParam)};
    current_->notes_.push_back(note);
    auto handler = current_->handlers_.find(s);
    // The note is already in the list, so a handler that counts notes sees its own. A handler may
    // register another one while it runs, as the echo test does on accept; inserting into a
    // std::map leaves this iterator valid.
    if (handler != current_->handlers_.end()) handler->second(note.event, note.error);
    return 0;
  }

  // A failed assertion returns from this helper only; the test is marked failed but goes on.
  void Select(SOCKET s, long events) { ASSERT_EQ(WSAAsyncSelect(s, window_, kSocketMessage, events), 0); }
  void OnNote(SOCKET s, std::function<void(WORD event, WORD error)> handler) { handlers_[s] = std::move(handler); }

  int Count(SOCKET s, WORD event) const {
    int count = 0;
    for (const Note& note : notes_) count += note.socket == s && note.event == event;
    return count;
  }
  std::vector<WORD> EventsOf(SOCKET s) const {
    std::vector<WORD> events;
    for (const Note& note : notes_) {
      if (note.socket == s) events.push_back(note.event);
    }
    return events;
  }
  // The error of the first matching note. With no such note the result is 0xFFFF, so a missing
  // notification cannot pass for one with error 0.
  WORD ErrorOf(SOCKET s, WORD event) const {
    for (const Note& note : notes_) {
      if (note.socket == s && note.event == event) return note.error;
    }
    return 0xFFFF;
  }

  bool PumpUntil(const std::function<bool()>& done) { return platform::testing::PumpUntil(done, kPatienceMs); }
  void Quiet() { platform::testing::PumpFor(kQuietMs); }

  HWND window_ = nullptr;
  std::vector<Note> notes_;
  std::map<SOCKET, std::function<void(WORD, WORD)>> handlers_;
  // The fixture that receives messages now; null between tests.
  static AsyncSelect* current_;
};

AsyncSelect* AsyncSelect::current_ = nullptr;

// An echo server and a client that sends a large payload through small
// buffers, both driven only by notifications. The client closes its sending
// half when done; the server echoes everything and then closes, and the client
// reads the tail before FD_CLOSE.
TEST_F(AsyncSelect, EchoesThroughBackPressure) {
  // 1 MiB against requested buffers of 8192 bytes, so the client is bound to run into
  // WSAEWOULDBLOCK.
  std::string payload(1 << 20, '\0');
  // The i / 251 term keeps the pattern from repeating every 256 bytes: byte 0 is 0, while byte 256
  // is 1792 + 1 = 1793, which is 1 modulo 256. Lost or doubled blocks therefore show up in the
  // comparison.
  for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>(i * 7 + i / 251);
  USHORT port;
  SOCKET listener = ListenOnLoopback(&port);
  // The listener itself reports only FD_ACCEPT; the other events are selected for the accepted
  // socket, which inherits this selection.
  Select(listener, FD_ACCEPT | FD_READ | FD_WRITE | FD_CLOSE);

  SOCKET served = INVALID_SOCKET;
  std::string backlog;
  bool clientDone = false;
  // Sends until the backlog is empty or the host refuses more; the rest waits for the next note,
  // since the served socket's handler ends by calling this. The socket is closed only with an
  // empty backlog after the client has finished, so the tail of the echo is not cut off.
  auto pushEcho = [&] {
    while (!backlog.empty()) {
      int sent = send(served, backlog.data(), static_cast<int>(backlog.size()), 0);
      if (sent == SOCKET_ERROR) {
        ASSERT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
        return;
      }
      backlog.erase(0, static_cast<size_t>(sent));
    }
    if (clientDone) closesocket(served);
  };
  OnNote(listener, [&](WORD event, WORD) {
    ASSERT_EQ(event, FD_ACCEPT);
    served = accept(listener, nullptr, nullptr);
    ASSERT_NE(served, INVALID_SOCKET);
    // Registered inside the accept handler, before the next message is pumped, so the first note
    // of the new socket already finds it.
    OnNote(served, [&](WORD event, WORD error) {
      ASSERT_EQ(error, 0);
      char buffer[8192];
      if (event == FD_READ) {
        // One recv per note is enough: recv re-enables FD_READ, so anything beyond these 8192
        // bytes brings another note.
        int got = recv(served, buffer, sizeof buffer, 0);
        if (got > 0) backlog.append(buffer, static_cast<size_t>(got));
      }
      if (event == FD_CLOSE) clientDone = true;
      pushEcho();
    });
  });

  SOCKET client = socket(AF_INET, SOCK_STREAM, 0);
  int small = 8192;
  setsockopt(client, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&small), sizeof small);
  setsockopt(client, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&small), sizeof small);
  Select(client, FD_CONNECT | FD_READ | FD_WRITE | FD_CLOSE);
  size_t offset = 0;
  int wouldBlock = 0;
  std::string echoed;
  bool closed = false;
  OnNote(client, [&](WORD event, WORD error) {
    ASSERT_EQ(error, 0) << event;
    char buffer[8192];
    switch (event) {
      case FD_WRITE:
        // FD_WRITE comes again only after a send has met WSAEWOULDBLOCK. Leaving this loop
        // earlier, with payload still unsent, would stall the transfer.
        while (offset < payload.size()) {
          int sent = send(client, payload.data() + offset, static_cast<int>(payload.size() - offset), 0);
          if (sent == SOCKET_ERROR) {
            ASSERT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
            ++wouldBlock;
            return;
          }
          offset += static_cast<size_t>(sent);
        }
        // Ends the sending half only, so the echo can still be received. The server learns of it
        // as FD_CLOSE.
        shutdown(client, SD_SEND);
        break;
      case FD_READ: {
        int got = recv(client, buffer, sizeof buffer, 0);
        if (got > 0) echoed.append(buffer, static_cast<size_t>(got));
        break;
      }
      case FD_CLOSE: closed = true; break;
    }
  });
  sockaddr_in address = Loopback(port);
  // The selection made the socket non-blocking, and a selected socket gets WSAEWOULDBLOCK here
  // even if the host connects at once.
  ASSERT_EQ(connect(client, AsAddress(&address), sizeof address), SOCKET_ERROR);
  ASSERT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);

  ASSERT_TRUE(PumpUntil([&] { return closed; })) << echoed.size() << " of " << payload.size();
  Quiet();
  EXPECT_TRUE(echoed == payload) << echoed.size() << " of " << payload.size();
  EXPECT_GT(wouldBlock, 0);
  // FD_WRITE once after the connect, then once after each WSAEWOULDBLOCK.
  EXPECT_EQ(Count(client, FD_WRITE), wouldBlock + 1);
  EXPECT_EQ(Count(client, FD_CONNECT), 1);
  EXPECT_EQ(EventsOf(client).front(), FD_CONNECT);
  EXPECT_EQ(EventsOf(client).back(), FD_CLOSE);
  EXPECT_EQ(Count(client, FD_CLOSE), 1);
  EXPECT_EQ(Count(served, FD_CLOSE), 1);
  closesocket(client);
  closesocket(listener);
}

// "abc" brings the first note and "def" none, because nothing was read in between. Reading 1 of
// the 6 bytes re-enables the event and the 5 left bring the second note; reading those leaves
// nothing to report.
TEST_F(AsyncSelect, ReadIsReportedAgainOnlyAfterRecv) {
  SOCKET client, server;
  ConnectedPair(&client, &server);
  Select(client, FD_READ | FD_CLOSE);
  ASSERT_EQ(send(server, "abc", 3, 0), 3);
  ASSERT_TRUE(PumpUntil([&] { return Count(client, FD_READ) == 1; }));
  ASSERT_EQ(send(server, "def", 3, 0), 3);
  Quiet();
  EXPECT_EQ(Count(client, FD_READ), 1);

  char byte;
  ASSERT_EQ(recv(client, &byte, 1, 0), 1);
  ASSERT_TRUE(PumpUntil([&] { return Count(client, FD_READ) == 2; }));
  char rest[8];
  EXPECT_EQ(recv(client, rest, sizeof rest, 0), 5);
  Quiet();
  EXPECT_EQ(Count(client, FD_READ), 2);
  closesocket(client);
  closesocket(server);
}

// The data and the close both precede the selection, so selecting must report what is already
// waiting. The 2-byte buffer takes "tail" in two reads, hence two FD_READ notes, and the close
// must wait for the second.
TEST_F(AsyncSelect, TailDataIsReadBeforeTheCloseIsReported) {
  SOCKET client, server;
  ConnectedPair(&client, &server);
  ASSERT_EQ(send(server, "tail", 4, 0), 4);
  closesocket(server);
  std::string received;
  // Holds the number of bytes read at each FD_CLOSE; a single element of 4 proves both that the
  // close came once and that it came last.
  std::vector<size_t> receivedAtClose;
  OnNote(client, [&](WORD event, WORD) {
    char buffer[2];  // smaller than the tail: several reads
    if (event == FD_READ) {
      int got = recv(client, buffer, sizeof buffer, 0);
      if (got > 0) received.append(buffer, static_cast<size_t>(got));
    }
    if (event == FD_CLOSE) receivedAtClose.push_back(received.size());
  });
  Select(client, FD_READ | FD_WRITE | FD_CLOSE);
  ASSERT_TRUE(PumpUntil([&] { return !receivedAtClose.empty(); }));
  Quiet();
  EXPECT_EQ(received, "tail");
  EXPECT_EQ(receivedAtClose, std::vector<size_t>{4});
  EXPECT_EQ(ErrorOf(client, FD_CLOSE), 0);
  EXPECT_EQ(Count(client, FD_READ), 2);
  closesocket(client);
}

TEST_F(AsyncSelect, RefusedConnectIsReportedOnce) {
  USHORT port;
  // Opening and closing a listener yields a port on which nothing listens, so the connect is
  // refused.
  closesocket(ListenOnLoopback(&port));
  SOCKET client = socket(AF_INET, SOCK_STREAM, 0);
  Select(client, kAllEvents);
  sockaddr_in address = Loopback(port);
  ASSERT_EQ(connect(client, AsAddress(&address), sizeof address), SOCKET_ERROR);
  ASSERT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
  ASSERT_TRUE(PumpUntil([&] { return Count(client, FD_CONNECT) == 1; }));
  Quiet();
  EXPECT_EQ(ErrorOf(client, FD_CONNECT), WSAECONNREFUSED);
  EXPECT_EQ(EventsOf(client), std::vector<WORD>{FD_CONNECT});
  closesocket(client);
}

TEST_F(AsyncSelect, PeerResetIsReportedByCloseAndByRecv) {
  SOCKET client, server;
  ConnectedPair(&client, &server);
  // Closing with unread data makes the host reset the connection.
  ASSERT_EQ(send(client, "unread", 6, 0), 6);
  ULONG pending = 0;
  // The bytes must have reached the server before it closes, or there would be no unread data to
  // cause the reset.
  ASSERT_TRUE(PumpUntil([&] { return ioctlsocket(server, FIONREAD, &pending) == 0 && pending == 6; }));
  Select(client, FD_READ | FD_CLOSE);
  closesocket(server);
  ASSERT_TRUE(PumpUntil([&] { return Count(client, FD_CLOSE) == 1; }));
  Quiet();
  EXPECT_EQ(ErrorOf(client, FD_CLOSE), WSAECONNRESET);
  EXPECT_EQ(Count(client, FD_CLOSE), 1);
  char byte;
  // The reset stays with the socket after FD_CLOSE has reported it, so recv fails with the same
  // error.
  EXPECT_EQ(recv(client, &byte, 1, 0), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAECONNRESET);
  closesocket(client);
}

TEST_F(AsyncSelect, SelectingAgainReportsWriteAndZeroStops) {
  SOCKET client, server;
  ConnectedPair(&client, &server);
  Select(client, FD_READ | FD_WRITE | FD_CLOSE);
  ASSERT_TRUE(PumpUntil([&] { return Count(client, FD_WRITE) == 1; }));
  Quiet();
  EXPECT_EQ(Count(client, FD_WRITE), 1);
  // Selecting anew starts the reporting afresh: the socket is still writable, so a second FD_WRITE
  // comes without any send in between.
  Select(client, FD_READ | FD_WRITE | FD_CLOSE);
  ASSERT_TRUE(PumpUntil([&] { return Count(client, FD_WRITE) == 2; }));

  // With no events selected, neither the data nor the close that follows may add a note.
  Select(client, 0);
  ASSERT_EQ(send(server, "x", 1, 0), 1);
  closesocket(server);
  Quiet();
  EXPECT_EQ(EventsOf(client), (std::vector<WORD>{FD_WRITE, FD_WRITE}));
  // Still non-blocking, and no longer refusing to be made blocking.
  ULONG blocking = 0;
  EXPECT_EQ(ioctlsocket(client, FIONBIO, &blocking), 0);
  closesocket(client);
}

// The selection alone makes the socket non-blocking, and FIONBIO with 0 is refused with WSAEINVAL
// while it lasts.
TEST_F(AsyncSelect, SelectedSocketStaysNonBlocking) {
  SOCKET client, server;
  ConnectedPair(&client, &server);
  Select(client, FD_READ);
  char byte;
  EXPECT_EQ(recv(client, &byte, 1, 0), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
  ULONG blocking = 0;
  EXPECT_EQ(ioctlsocket(client, FIONBIO, &blocking), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
  closesocket(client);
  closesocket(server);
}

TEST_F(AsyncSelect, AcceptIsReportedAgainOnlyAfterAccept) {
  USHORT port;
  SOCKET listener = ListenOnLoopback(&port);
  // FD_WRITE is there for the accepted socket to inherit.
  Select(listener, FD_ACCEPT | FD_WRITE);
  SOCKET clients[2];
  for (SOCKET& client : clients) {
    client = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(port);
    // These blocking connects complete from the listen queue, before any accept. Two connections
    // wait, yet one FD_ACCEPT is expected until accept re-enables it.
    ASSERT_EQ(connect(client, AsAddress(&address), sizeof address), 0);
  }
  ASSERT_TRUE(PumpUntil([&] { return Count(listener, FD_ACCEPT) == 1; }));
  Quiet();
  EXPECT_EQ(Count(listener, FD_ACCEPT), 1);
  SOCKET first = accept(listener, nullptr, nullptr);
  ASSERT_NE(first, INVALID_SOCKET);
  ASSERT_TRUE(PumpUntil([&] { return Count(listener, FD_ACCEPT) == 2; }));
  // The accepted socket inherits the selection and is writable.
  ASSERT_TRUE(PumpUntil([&] { return Count(first, FD_WRITE) == 1; }));
  closesocket(first);
  for (SOCKET client : clients) closesocket(client);
  closesocket(listener);
}

TEST_F(AsyncSelect, UrgentDataIsReported) {
  SOCKET client, server;
  ConnectedPair(&client, &server);
  // With only FD_OOB selected, the urgent byte has to be reported as such and then read with
  // MSG_OOB.
  Select(client, FD_OOB);
  ASSERT_EQ(send(server, "!", 1, MSG_OOB), 1);
  ASSERT_TRUE(PumpUntil([&] { return Count(client, FD_OOB) == 1; }));
  char byte = 0;
  EXPECT_EQ(recv(client, &byte, 1, MSG_OOB), 1);
  EXPECT_EQ(byte, '!');
  closesocket(client);
  closesocket(server);
}

}  // namespace
