// The local relay of the account checks and the reply splitter.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "feed/login/account_relay.h"
#include "feed/login/tests/login_test_support.h"

namespace {

using logintest::AccountServer;

// NextField returns the position after the bar, or the end of the text when there is none. With
// size 4, "abcdef|z" gives "abc", three characters and the zero; the cut "def" is skipped, so the
// next field still starts at "z". In the last row three bytes would end on the lead byte 0x96, so
// the field keeps just the two bytes before it.
TEST(NextField, CopiesUpToTheBarBoundedAndWithoutTrailingBlanks) {
  const struct {
    const char* text;
    int size;
    const char* field;
    const char* rest;
  } cases[] = {
      {"a|b|c", 8, "a", "b|c"},
      {"code  |x", 8, "code", "x"},
      {"last", 8, "last", ""},
      {"abcdef|z", 4, "abc", "z"},
      {"|", 8, "", ""},
      {"", 8, "", ""},
      // 東 is 0x96 0x7C: its second byte is no bar, and a cut keeps it whole.
      {"1|0|\xd5\xca\xba\xc5\x96\x7c\xb1\xb1\xcd\xa8\xb9\xfd|z", 32, "1", "0|\xd5\xca\xba\xc5\x96\x7c\xb1\xb1\xcd\xa8\xb9\xfd|z"},
      {"\xd5\xca\xba\xc5\x96\x7c\xb1\xb1\xcd\xa8\xb9\xfd|z", 32, "\xd5\xca\xba\xc5\x96\x7c\xb1\xb1\xcd\xa8\xb9\xfd", "z"},
      {"\xd5\xca\x96\x7c|z", 4, "\xd5\xca", "z"},
  };
  for (const auto& c : cases) {
    char field[32];
    const char* rest = NextField(c.text, field, c.size);
    EXPECT_STREQ(field, c.field) << c.text;
    EXPECT_STREQ(rest, c.rest) << c.text;
  }
}

// The server's reply keeps its whole text, double-byte characters whose
// second byte is "|" included.
TEST(NextField, TheReplyTextKeepsACharacterWhoseSecondByteIsTheBar) {
  const std::string text = "\xd5\xca\xba\xc5\x96\x7c\xb1\xb1\xbe\xa9\xd2\xd1\xcd\xa8\xb9\xfd.";  // 17 bytes, 東 third
  // The first field is passed over, the second is the code and the remainder is the text, which
  // must come back without the closing CR LF.
  std::string answer = "0|1|" + text + "\r\n";
  RelayReply reply{};
  SplitRelayAnswer(answer.data(), static_cast<int>(answer.size()), &reply);
  EXPECT_EQ(reply.code, 1);
  EXPECT_EQ(std::string(reply.text), text);
}

// Connects to the relay and sends `bytes`.
void SendToRelay(int port, const std::string& bytes) {
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<USHORT>(port));
  address.sin_addr.S_un.S_addr = htonl(INADDR_LOOPBACK);
  // A fatal assertion returns from this helper alone, and needs it to return void; the calling
  // test carries on.
  ASSERT_EQ(connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  EXPECT_EQ(send(s, bytes.data(), static_cast<int>(bytes.size()), 0), static_cast<int>(bytes.size()));
  closesocket(s);
}

// Polls until the relay thread publishes a port or an error. The 5 ms wait on the thread handle
// serves as the pause and also ends the loop when the thread exits. The fields are plain DWORDs
// shared with that thread, hence the atomic_ref. A return of 0 means no port was obtained.
DWORD WaitForPort(RELAYBUF& relay, HANDLE thread) {
  while (std::atomic_ref<DWORD>(relay.port).load() == 0 && std::atomic_ref<DWORD>(relay.error).load() == 0)
    if (WaitForSingleObject(thread, 5) == WAIT_OBJECT_0) break;
  // Read again after the loop, so that a port published just before the thread ended still counts.
  return std::atomic_ref<DWORD>(relay.port).load();
}

// The second relay starts only once the first has its port; otherwise both would be looking for
// one at the same time and the test could not tell which port was taken.
TEST(AccountRelay, ATakenPortMovesTheRelayToTheNextAndALineEndsIt) {
  RELAYBUF first{}, second{};
  HANDLE a = CreateThread(nullptr, 0, AccountRelayThread, &first, 0, nullptr);
  const DWORD port = WaitForPort(first, a);
  ASSERT_GE(port, static_cast<DWORD>(kRelayFirstPort));
  HANDLE b = CreateThread(nullptr, 0, AccountRelayThread, &second, 0, nullptr);
  // Normally port + 1; a test running beside this one may hold that.
  const DWORD next = WaitForPort(second, b);
  EXPECT_NE(next, port);
  EXPECT_GE(next, static_cast<DWORD>(kRelayFirstPort));
  SendToRelay(static_cast<int>(port), "VERIFY|a|b\n");
  // Longer than the line buffer and without a line feed, so the second relay must give up with an
  // error instead of delivering a cut line.
  SendToRelay(static_cast<int>(second.port), std::string(kRelayLineSize + 40, 'x'));
  // Both threads write into structures on this stack frame, so their fields are read only after
  // the threads have ended.
  ASSERT_EQ(WaitForSingleObject(a, 5000), WAIT_OBJECT_0);
  ASSERT_EQ(WaitForSingleObject(b, 5000), WAIT_OBJECT_0);
  CloseHandle(a);
  CloseHandle(b);
  EXPECT_EQ(first.received, 1);
  EXPECT_STREQ(first.line, "VERIFY|a|b\n");
  EXPECT_EQ(first.error, 0u);
  EXPECT_EQ(second.received, 0);
  EXPECT_EQ(second.error, static_cast<DWORD>(kRelayLineFailed));
}

// The callback stands for the account library: it gets the relay's local port and sends its line
// there. In the first row "ok" is passed over, -1 becomes the code and the text loses its trailing
// blanks. The last two rows break the exchange on either side: an answer without a line feed, then
// a library line without one. Both still expect code 0 and an empty text.
TEST(AccountRelay, CarriesTheLineToTheServerAndSplitsItsAnswer) {
  const struct {
    const char* answer;
    const char* libraryLine;
    int outcome;
    int code;
    const char* text;
  } cases[] = {
      {"ok|-1|余额不足  \n", "VERIFY|u|p\n", kRelayDone, -1, "余额不足"},
      {"ok|0|\r\n", "VERIFY|u|p\n", kRelayDone, 0, ""},
      {"ok|3|notice\n", "VERIFY|u|p\n", kRelayDone, 3, "notice"},
      {"no line feed", "VERIFY|u|p\n", kRelayReplyFailed, 0, ""},
      {"", "no line feed", kRelayLineFailed, 0, ""},
  };
  for (const auto& c : cases) {
    AccountServer server(c.answer);
    RelayReply reply;
    const int outcome = RunRelayedAccountCall([&](int port) { SendToRelay(port, c.libraryLine); }, "127.0.0.1",
                                              server.port(), &reply);
    EXPECT_EQ(outcome, c.outcome) << c.answer;
    EXPECT_EQ(reply.code, c.code) << c.answer;
    EXPECT_STREQ(reply.text, c.text) << c.answer;
    // The server must get the library's line unchanged, line feed included.
    if (c.outcome == kRelayDone) EXPECT_EQ(server.Line(), c.libraryLine);
    if (c.outcome == kRelayLineFailed) SendToRelay(server.port(), "\n");  // lets the server end
  }
}

// The answer does end in a line feed, so its length is the one reason for the failure.
TEST(AccountRelay, AnAnswerLongerThanItsBufferFails) {
  AccountServer server(std::string(3 * kRelayReplySize, 'y') + "\n");
  RelayReply reply;
  EXPECT_EQ(RunRelayedAccountCall([&](int port) { SendToRelay(port, "VERIFY|u|p\n"); }, "127.0.0.1",
                                  server.port(), &reply),
            kRelayReplyFailed);
}

TEST(AccountRelay, AnUnreachableServerFailsTheConnection) {
  // Borrows the port of a server that is gone by the end of this block, so that nothing should be
  // listening there when the relay connects.
  int closedPort = 0;
  {
    AccountServer server("");
    closedPort = server.port();
    SendToRelay(closedPort, "\n");
  }
  RelayReply reply;
  EXPECT_EQ(RunRelayedAccountCall([&](int port) { SendToRelay(port, "VERIFY|u|p\n"); }, "127.0.0.1", closedPort,
                                  &reply),
            kRelayConnectFailed);
}

// A peer that sends a byte every few milliseconds and never a line feed
// holds the reader no longer than its time-out for the whole line.
TEST(AccountRelay, ATricklingPeerCannotHoldTheLineReaderPastItsTimeOut) {
  // Neither a relay nor an AccountServer runs in this test, so Winsock is started here before the
  // first socket call.
  WSADATA data;
  ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
  SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.S_un.S_addr = htonl(INADDR_LOOPBACK);
  // sin_port is still 0, so the system picks a free port; getsockname writes it back into the
  // address that connect uses below.
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  int length = sizeof address;
  ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
  ASSERT_EQ(listen(listener, 1), 0);
  SOCKET peer = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  // The connection completes in the listen queue, so connecting before accept on the same thread
  // does not block.
  ASSERT_EQ(connect(peer, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  SOCKET reader = accept(listener, nullptr, nullptr);
  ASSERT_NE(reader, INVALID_SOCKET);
  std::atomic<bool> stop{false};
  // A thread procedure cannot be a capturing lambda, so the socket and the stop flag travel
  // through this structure. It lives on the stack and must outlast the thread.
  struct Trickle {
    SOCKET peer;
    std::atomic<bool>* stop;
  } trickle{peer, &stop};
  HANDLE sender = CreateThread(
      nullptr, 0,
      [](LPVOID argument) -> DWORD {
        auto* t = static_cast<Trickle*>(argument);
        // A line's worth of bytes takes over 12 s, far past the reader's 300 ms.
        for (int i = 0; i < 300 && !t->stop->load(); ++i) {
          (void)send(t->peer, "x", 1, 0);  // the reader may have hung up: its timeout is the test
          // The 100 ms gap is shorter than the reader's 300 ms, so a time-out restarted at each
          // byte would not fire; one counted over the whole line does.
          Sleep(100);
        }
        return 0;
      },
      &trickle, 0, nullptr);
  const DWORD start = GetTickCount();
  char line[kRelayLineSize];
  EXPECT_EQ(ReceiveLine(reader, line, sizeof line, 300), -1);
  // Far above the expected 300 ms to allow for a slow machine, yet well below the 30 s that 300
  // sends take. The unsigned difference stays right when the tick count wraps.
  EXPECT_LT(GetTickCount() - start, 10000u);
  // Set before the wait, which could otherwise last until the 300 sends are done. The sockets are
  // closed after it because the sender still uses peer.
  stop = true;
  WaitForSingleObject(sender, INFINITE);
  CloseHandle(sender);
  closesocket(reader);
  closesocket(peer);
  closesocket(listener);
}

}  // namespace
