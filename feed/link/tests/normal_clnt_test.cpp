#include "feed/link/normal_clnt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "marketdata/custom_messages.h"
#include "feed/link/tests/lost_link_window.h"
#include "marketdata/cache/data_paths.h"
#include "platform/testing/input/driver.h"
#include "platform/testing/process/temp_dir.h"
#include "tools/testserver/proxy.h"
#include "tools/testserver/server.h"

namespace {

using kxtest::LostLinkWindow;
using testserver::Misbehaviour;
using testserver::Proxy;
using testserver::ProxyKind;
using testserver::ProxyOptions;
using Bytes = std::vector<uint8_t>;

constexpr int kPatienceMs = 10000;
constexpr DWORD kShortStepMs = 300;
constexpr BYTE kPing = 2;
constexpr char kRelayRequest[] = "CONNECT 127.0.0.1:80 HTTP/1.0\r\nUser-Agent: Zeto/1.0\r\n\r\n";

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

Bytes Port(uint16_t port) { return {static_cast<uint8_t>(port >> 8), static_cast<uint8_t>(port)}; }

ProxyOptions Options(ProxyKind kind, Misbehaviour misbehaviour = Misbehaviour::kNone, std::string answer = "") {
  ProxyOptions options;
  options.kind = kind;
  options.misbehaviour = misbehaviour;
  options.answer = std::move(answer);
  return options;
}

ProxyOptions WithUser(ProxyKind kind, std::string user, std::string password) {
  ProxyOptions options = Options(kind);
  options.user = std::move(user);
  options.password = std::move(password);
  return options;
}

// The route settings a test writes for the client, and the proxies it starts.
struct Route {
  Route& Via(int kind, ProxyOptions options) {
    useProxy = kind;
    proxy = std::move(options);
    return *this;
  }
  Route& Relay(ProxyOptions options = Options(ProxyKind::kRelay)) {
    greenWay = true;
    relay = std::move(options);
    return *this;
  }
  Route& Cert(std::string name, std::string secret) {
    certUser = true;
    user = std::move(name);
    password = std::move(secret);
    return *this;
  }
  Route& To(std::string name) {
    host = std::move(name);
    return *this;
  }
  // UseProxy without a proxy listening.
  Route& ViaNothing(int kind) {
    useProxy = kind;
    return *this;
  }

  int useProxy = 0;
  bool greenWay = false;
  bool certUser = false;
  std::string user, password;
  std::optional<ProxyOptions> proxy;  // in front of the relay, or of the server
  std::optional<ProxyOptions> relay;
  std::string host = "127.0.0.1";
};

class NormalClntTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::strcpy(gUserDir, ".\\");
    ASSERT_TRUE(server.Start(0));
  }

  // Starts the route's relay and proxy in front of the server and writes the settings.
  void Open(Route route) {
    uint16_t next = server.port();
    if (route.relay) {
      route.relay->kind = ProxyKind::kRelay;
      route.relay->targetPort = next;
      relay = std::make_unique<Proxy>(*route.relay);
      ASSERT_TRUE(relay->Start());
      next = relay->port();
      EXPECT_TRUE(WritePrivateProfileStringA("Server", "GC", "127.0.0.1", ".\\SERVER.INI"));
      EXPECT_TRUE(WritePrivateProfileStringA("Server", "GCPort", std::to_string(next).c_str(), ".\\SERVER.INI"));
    }
    if (route.proxy) {
      route.proxy->targetPort = next;
      proxy = std::make_unique<Proxy>(*route.proxy);
      ASSERT_TRUE(proxy->Start());
    }
    const char* file = ".\\SERVER.INI";
    auto write = [&](const char* key, const std::string& value) {
      EXPECT_TRUE(WritePrivateProfileStringA("ProxyServer", key, value.c_str(), file));
    };
    write("UseProxy", std::to_string(route.useProxy));
    write("GreenWay", route.greenWay ? "1" : "0");
    write("Address", "127.0.0.1");
    write("Port", std::to_string(proxy ? proxy->port() : 0));
    write("UserName", route.user);
    write("Password", route.password);
    write("CertUser", route.certUser ? "1" : "0");
    client->SetHandshakeTimeout(kShortStepMs);
    ASSERT_EQ(client->Create(), 1);
  }

  // A new client on the route, with none of the last case's proxies left.
  void OpenAfresh(Route route) {
    client = std::make_unique<TNormalClnt>();
    relay.reset();
    proxy.reset();
    Open(std::move(route));
  }

  platform::ScopedTempDir folder;
  testserver::Server server;
  std::unique_ptr<Proxy> relay;
  std::unique_ptr<Proxy> proxy;
  std::unique_ptr<TNormalClnt> client = std::make_unique<TNormalClnt>();
};

// The server answers a ping with a pong, so a route is proven end to end.
void ExpectFramesPass(TNormalClnt& client) {
  const BYTE ping[] = {'p', 'i', 'n', 'g'};
  ASSERT_EQ(client.SendRequestFrame(kPing, ping, sizeof ping), 14);
  ASSERT_EQ(client.ReadHeaderBlocking(), 1);
  ASSERT_EQ(client.ReadBodyBlocking(), 4);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(client.Body()), 4), "pong");
}

TEST_F(NormalClntTest, EveryRouteReachesTheServer) {
  using M = Misbehaviour;
  using K = ProxyKind;
  struct Case {
    const char* what;
    Route route;
  };
  const Case cases[] = {
      {"direct", Route()},
      {"socks5", Route().Via(1, Options(K::kSocks5))},
      {"socks5 with user", Route().Via(1, WithUser(K::kSocks5, "trader", "s3cret")).Cert("trader", "s3cret")},
      {"socks5 to a name", Route().Via(1, Options(K::kSocks5)).To("quotes.kestrix.test")},
      {"socks5 answered in pieces", Route().Via(1, Options(K::kSocks5, M::kAnswerInPieces))},
      {"socks4", Route().Via(2, Options(K::kSocks4))},
      {"http", Route().Via(3, Options(K::kHttp))},
      {"http with basic auth", Route().Via(7, WithUser(K::kHttp, "trader", "s3cret")).Cert("trader", "s3cret")},
      {"http 1.1 in lower case", Route().Via(3, Options(K::kHttp, M::kNone, "http/1.1 200 established\r\n\r\n"))},
      {"http answered in pieces", Route().Via(3, Options(K::kHttp, M::kAnswerInPieces))},
      {"relay", Route().Relay()},
      {"relay answered in pieces", Route().Relay(Options(K::kRelay, M::kAnswerInPieces))},
      {"relay through socks5", Route().Via(1, Options(K::kSocks5)).Relay()},
      {"relay through http", Route().Via(3, Options(K::kHttp)).Relay()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    client = std::make_unique<TNormalClnt>();
    relay.reset();
    proxy.reset();
    testserver::Frame pong;
    pong.type = kPing;
    pong.body = Text("pong");
    server.AddScript(testserver::Script().Expect(kPing).Send(pong));
    Open(c.route);
    // Answers that come in pieces may be slow on a loaded machine; only the
    // failure table needs the short step.
    client->SetHandshakeTimeout(kPatienceMs);
    // With the relay the caller's destination does not matter.
    int port = c.route.greenWay ? 1 : server.port();
    ASSERT_EQ(client->OpenLink(c.route.host.c_str(), port), kLinkConnected) << client->ErrorText();
    EXPECT_STREQ(client->ErrorText(), "");
    ExpectFramesPass(*client);
    if (relay) {
      // The relay records what it saw after answering, so the client may be first.
      ASSERT_TRUE(platform::testing::PumpUntil(
          [&] { return relay->Handshakes().size() == 1 && !relay->Handshakes()[0].empty(); }, kPatienceMs));
      EXPECT_EQ(relay->Handshakes()[0], Text(kRelayRequest));
    }
  }
}

TEST_F(NormalClntTest, HandshakesAreSentByteForByte) {
  struct Case {
    const char* what;
    Route route;
    // The proxy's record, given the destination port.
    Bytes (*expected)(uint16_t port);
  };
  const Case cases[] = {
      {"socks5", Route().Via(1, Options(ProxyKind::kSocks5)),
       [](uint16_t port) { return Join({{5, 1, 0}, {5, 1, 0, 1, 127, 0, 0, 1}, Port(port)}); }},
      {"socks5 with user and a name", Route().Via(1, WithUser(ProxyKind::kSocks5, "ab", "xyz")).Cert("ab", "xyz").To("q.test"),
       [](uint16_t port) {
         return Join({{5, 1, 2}, {1, 2, 'a', 'b', 3, 'x', 'y', 'z'}, {5, 1, 0, 3, 6}, Text("q.test"), Port(port)});
       }},
      {"socks4", Route().Via(2, Options(ProxyKind::kSocks4)),
       [](uint16_t port) { return Join({{4, 1}, Port(port), {127, 0, 0, 1, 0}}); }},
      {"http with basic auth",
       Route().Via(3, WithUser(ProxyKind::kHttp, "Aladdin", "open sesame")).Cert("Aladdin", "open sesame"),
       [](uint16_t port) {
         return Text("CONNECT 127.0.0.1:" + std::to_string(port) +
                     " HTTP/1.0\r\nProxy-Authorization:Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\n\r\n");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenAfresh(c.route);
    ASSERT_EQ(client->OpenLink(c.route.host.c_str(), server.port()), kLinkConnected) << client->ErrorText();
    ASSERT_TRUE(platform::testing::PumpUntil(
        [&] { return proxy->Handshakes().size() == 1 && !proxy->Handshakes()[0].empty(); }, kPatienceMs));
    EXPECT_EQ(proxy->Handshakes()[0], c.expected(server.port()));
  }
}

TEST_F(NormalClntTest, FailuresGiveTheirResultAndText) {
  const std::string endless = "HTTP/1.0 200 " + std::string(9000, 'x');
  const char* unreachable = "无法连接代理服务器。";
  const char* authFailed = "代理服务器认证失败。";
  const char* wantsAuth = "代理服务器需要身份验证。";
  const char* relayUnread = "接收数据失败，无法通过绿色通道中转。";
  const char* relayRefused = "认证失败，无法通过绿色通道中转。";
  using M = Misbehaviour;
  using K = ProxyKind;
  const ProxyOptions authSocks5 = WithUser(K::kSocks5, "trader", "s3cret");
  const ProxyOptions authHttp = WithUser(K::kHttp, "trader", "s3cret");

  struct Case {
    const char* what;
    Route route;
    int result;
    const char* text;
    bool socketClosed;
  };
  const Case cases[] = {
      {"direct, nobody listening", Route(), kLinkNotConnected, "", false},
      {"proxy not listening", Route().ViaNothing(1), kLinkNetworkFailure, unreachable, true},
      {"socks5 wrong version", Route().Via(1, Options(K::kSocks5, M::kWrongVersion)), kLinkRefused, authFailed, true},
      {"socks5 garbage", Route().Via(1, Options(K::kSocks5, M::kGarbage)), kLinkRefused, authFailed, true},
      {"socks5 closes", Route().Via(1, Options(K::kSocks5, M::kCloseMidHandshake)), kLinkRefused, authFailed, true},
      {"socks5 never answers", Route().Via(1, Options(K::kSocks5, M::kNeverAnswer)), kLinkRefused, authFailed, true},
      {"socks5 accepts no offered method", Route().Via(1, authSocks5), kLinkRefused, authFailed, true},
      {"socks5 wants a user", Route().Via(1, Options(K::kSocks5, M::kDemandAuth)), kLinkRefused, wantsAuth, true},
      {"socks5 wrong password", Route().Via(1, authSocks5).Cert("trader", "guess"), kLinkRefused, authFailed, true},
      {"socks5 refuses", Route().Via(1, Options(K::kSocks5, M::kRefuse)), kLinkNotConnected, "", true},
      {"socks4 to a name", Route().Via(2, Options(K::kSocks4)).To("q.test"), kLinkRefused, "SOCKS4 代理不支持域名。",
       true},
      {"socks4 refuses", Route().Via(2, Options(K::kSocks4, M::kRefuse)), kLinkNotConnected, "", true},
      {"socks4 never answers", Route().Via(2, Options(K::kSocks4, M::kNeverAnswer)), kLinkNotConnected, "", true},
      {"http wants a user", Route().Via(3, authHttp), kLinkRefused, wantsAuth, true},
      {"http wrong password", Route().Via(3, authHttp).Cert("trader", "guess"), kLinkRefused, authFailed, true},
      {"http 1.1 407", Route().Via(3, Options(K::kHttp, M::kNone, "HTTP/1.1 407 No\r\n\r\n")), kLinkRefused, wantsAuth,
       true},
      {"http refuses", Route().Via(3, Options(K::kHttp, M::kRefuse)), kLinkNotConnected, "", true},
      {"http short answer", Route().Via(3, Options(K::kHttp, M::kNone, "HTTP\r\n\r\n")), kLinkNetworkFailure,
       unreachable, true},
      {"http closes", Route().Via(3, Options(K::kHttp, M::kCloseMidHandshake)), kLinkNetworkFailure, unreachable, true},
      {"http never answers", Route().Via(3, Options(K::kHttp, M::kNeverAnswer)), kLinkNetworkFailure, unreachable,
       true},
      {"relay answers 1.1", Route().Relay(Options(K::kRelay, M::kNone, "HTTP/1.1 200 OK\r\n\r\n")), kLinkRefused,
       relayRefused, true},
      {"relay refuses", Route().Relay(Options(K::kRelay, M::kRefuse)), kLinkRefused, relayRefused, true},
      {"relay ends early", Route().Relay(Options(K::kRelay, M::kNone, "\r\n\r\n")), kLinkRefused, relayRefused, true},
      {"relay head never ends", Route().Relay(Options(K::kRelay, M::kNone, endless)), kLinkNetworkFailure, relayUnread,
       false},
      {"relay closes", Route().Relay(Options(K::kRelay, M::kCloseMidHandshake)), kLinkNetworkFailure, relayUnread,
       false},
      {"relay never answers", Route().Relay(Options(K::kRelay, M::kNeverAnswer)), kLinkNetworkFailure, relayUnread,
       false},
      {"relay behind a refusing proxy", Route().Via(1, Options(K::kSocks5, M::kRefuse)).Relay(), kLinkNotConnected, "",
       true},
  };
  LostLinkWindow frame;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenAfresh(c.route);
    // Nothing listens on port 1 of the loopback address.
    int port = c.route.useProxy == 0 && !c.route.greenWay ? 1 : server.port();
    DWORD start = GetTickCount();
    EXPECT_EQ(client->OpenLink(c.route.host.c_str(), port), c.result);
    EXPECT_LT(GetTickCount() - start, 5000u);
    EXPECT_STREQ(client->ErrorText(), c.text);
    EXPECT_EQ(client->Handle() == INVALID_SOCKET, c.socketClosed);
    if (c.route.proxy && c.route.proxy->kind == K::kSocks4 && c.route.host != "127.0.0.1") {
      ASSERT_TRUE(platform::testing::PumpUntil([&] { return proxy->Handshakes().size() == 1; }, kPatienceMs));
      EXPECT_TRUE(proxy->Handshakes()[0].empty());
    }
    client->Close();
  }
  // Failures while connecting are the caller's to report, not lost links.
  ASSERT_TRUE(platform::testing::PumpUntilIdle());
  EXPECT_TRUE(frame.lost.empty());
}

// Ports come from settings files that users edit by hand: one beyond 16 bits
// must reach nothing, not be cut down to another port that may be listening.
TEST_F(NormalClntTest, APortBeyondSixteenBitsIsNeverCutDownToAnother) {
  constexpr int kBeyond = 65536;
  using K = ProxyKind;
  struct Case {
    const char* what;
    Route route;
    const char* section;  // with key: the setting raised by kBeyond; else the destination is
    const char* key;
    int result;
  };
  const Case cases[] = {
      {"direct", Route(), nullptr, nullptr, kLinkNotConnected},
      {"through socks5", Route().Via(1, Options(K::kSocks5)), nullptr, nullptr, kLinkNotConnected},
      {"through socks4", Route().Via(2, Options(K::kSocks4)), nullptr, nullptr, kLinkNotConnected},
      {"through http", Route().Via(3, Options(K::kHttp)), nullptr, nullptr, kLinkNotConnected},
      {"the proxy's port", Route().Via(1, Options(K::kSocks5)), "ProxyServer", "Port", kLinkNetworkFailure},
      {"the relay's port", Route().Relay(), "Server", "GCPort", kLinkNotConnected},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenAfresh(c.route);
    int port = server.port();
    if (c.key) {
      const int held = static_cast<int>(GetPrivateProfileIntA(c.section, c.key, 0, ".\\SERVER.INI"));
      EXPECT_TRUE(WritePrivateProfileStringA(c.section, c.key, std::to_string(held + kBeyond).c_str(), ".\\SERVER.INI"));
    } else {
      port += kBeyond;
    }
    EXPECT_EQ(client->OpenLink(c.route.host.c_str(), port), c.result);
    if (proxy) EXPECT_TRUE(proxy->Handshakes().empty());
    client->Close();
  }
}

TEST_F(NormalClntTest, DestroyingAConnectedClientReportsTheLostLink) {
  LostLinkWindow frame;
  Open(Route());
  ASSERT_EQ(client->OpenLink("127.0.0.1", server.port()), kLinkConnected);
  client.reset();
  ASSERT_TRUE(platform::testing::PumpUntil([&] { return !frame.lost.empty(); }, kPatienceMs));
  ASSERT_EQ(frame.lost.size(), 1u);
  EXPECT_EQ(frame.lost[0].second, kRequestLink);
}

}  // namespace
