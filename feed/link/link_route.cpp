/*
 * Opens a connection to a server directly or through a SOCKS5, SOCKS4 or HTTP proxy, with an
 * optional relay as the last hop. OpenRoutedLink takes the route from the settings: the relay
 * replaces the target, the socket then connects directly or ConnectThroughProxy runs one proxy
 * handshake, and RelayHandshake follows over the connected link. Each exchange is a HandshakeStep
 * with its own time limit, so a route can take several limits in total. Answers are never read
 * past their end, because the bytes behind them belong to the framed stream.
 */
#include "feed/link/link_route.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "feed/link/base64.h"
#include "feed/link/infohead.h"
#include "feed/login/proxy_settings.h"
#include "feed/link/socket_watch.h"

namespace {

constexpr char kProxyUnreachable[] = "无法连接代理服务器。";
constexpr char kProxyAuthFailed[] = "代理服务器认证失败。";
constexpr char kProxyWantsAuth[] = "代理服务器需要身份验证。";
constexpr char kSocks4NoNames[] = "SOCKS4 代理不支持域名。";
constexpr char kRelaySendFailed[] = "发送数据失败，无法通过绿色通道中转。";
constexpr char kRelayReceiveFailed[] = "接收数据失败，无法通过绿色通道中转。";
constexpr char kRelayRefused[] = "认证失败，无法通过绿色通道中转。";

constexpr char kRelayRequest[] = "CONNECT 127.0.0.1:80 HTTP/1.0\r\nUser-Agent: Zeto/1.0\r\n\r\n";
constexpr char kRelayGranted[] = "HTTP/1.0 200 ";
constexpr int kRelayGrantedLength = sizeof kRelayGranted - 1;
constexpr char kHeadEnd[] = "\r\n\r\n";
constexpr int kHeadEndLength = sizeof kHeadEnd - 1;
// An HTTP answer head may fill a client's receive buffer but one byte; a longer
// one is not read.
constexpr int kAnswerBufferSize = kMaxFrameSize;
// The length of "HTTP/1.0 200", the shortest text that HttpConnect can recognise.
constexpr int kMinHttpAnswer = 12;
constexpr int kCredentialsRoom = 128;

constexpr BYTE kSocks5Version = 5;
constexpr BYTE kSocks4Version = 4;
constexpr BYTE kSocksConnect = 1;
constexpr BYTE kNoAuthentication = 0x00;
constexpr BYTE kUserPassword = 0x02;
constexpr BYTE kUserPasswordVersion = 1;
constexpr BYTE kSocksSucceeded = 0;
constexpr BYTE kAddressIPv4 = 1;
constexpr BYTE kAddressName = 3;
constexpr BYTE kAddressIPv6 = 4;
constexpr int kIPv4Size = 4;
constexpr int kIPv6Size = 16;
constexpr int kPortSize = 2;
constexpr int kMaxSocksName = 255;
constexpr int kSocks5ReplyHead = 4;  // version, reply, reserved, address type
constexpr BYTE kSocks4Granted = 0x5A;
constexpr int kSocks4ReplySize = 8;

// errorText must have room for kErrorTextSize bytes; a longer text is cut and still terminated.
void SetErrorText(char* errorText, const char* text) { std::snprintf(errorText, kErrorTextSize, "%s", text); }

// Sets the text (when given), closes the socket and returns the result.
int Fail(ESock& sock, char* errorText, int result, const char* text) {
  // With a null text the caller's buffer keeps what it held, so only the result tells of the
  // failure.
  if (text) SetErrorText(errorText, text);
  sock.Close();
  return result;
}

// One exchange of a handshake: a message sent whole, then its answer read,
// both under one watch of the step's time.
class HandshakeStep {
 public:
  HandshakeStep(ESock& sock, DWORD timeoutMs) : sock_(sock), watch_(sock.Handle(), timeoutMs) {}

  // A partial send counts as a failure and is not continued. Without an armed watch nothing is
  // sent, since the exchange would have no time limit.
  bool Send(const void* data, int length) { return watch_.Armed() && sock_.Send(data, length, 0) == length; }
  // Exactly `count` bytes; false when the peer closed or failed, or the time ran out.
  bool Receive(BYTE* target, int count) {
    for (int got = 0; got < count;) {
      int received = sock_.Receive(target + got, count - got, 0);
      if (received <= 0) return false;
      got += received;
    }
    // Bytes that are complete but came with the watch already fired are still refused.
    return !watch_.Fired();
  }
  bool TimedOut() const { return watch_.Fired(); }

 private:
  ESock& sock_;
  CSocketWatch watch_;
};

bool EndsWithHeadEnd(const char* answer, int length) {
  // The length test comes first, so that fewer than 4 bytes never make the comparison start before
  // the buffer.
  return length >= kHeadEndLength && std::memcmp(answer + length - kHeadEndLength, kHeadEnd, kHeadEndLength) == 0;
}

// Names are not resolved here: Socks5 passes a name on to the proxy, Socks4 refuses it.
bool IsDottedAddress(const char* host) { return inet_addr(host) != INADDR_NONE; }

bool Contains(const char* text, int length, const char* part) {
  int partLength = static_cast<int>(std::strlen(part));
  // The search is bounded by length because the answers carry no terminating zero.
  return std::search(text, text + length, part, part + partLength) != text + length;
}

int Socks5(ESock& sock, const char* host, int port, const ProxySettings& proxy, char* errorText, DWORD stepMs) {
  BYTE answer[kSocks5ReplyHead + 1 + kMaxSocksName + kPortSize];
  {
    // The inner scope ends this step, and its watch, before the next exchange sets one on the same
    // socket.
    HandshakeStep step(sock, stepMs);
    // Offers exactly one method, so the proxy cannot fall back from a password to none by choosing
    // from a list.
    const BYTE greeting[] = {kSocks5Version, 1, proxy.certUser ? kUserPassword : kNoAuthentication};
    if (!step.Send(greeting, sizeof greeting)) return Fail(sock, errorText, kLinkNetworkFailure, kProxyUnreachable);
    if (!step.Receive(answer, 2) || answer[0] != kSocks5Version ||
        (answer[1] != kNoAuthentication && answer[1] != kUserPassword))
      return Fail(sock, errorText, kLinkRefused, kProxyAuthFailed);
  }
  // Skipped when the proxy settles for no authentication, even if the password method was offered.
  if (answer[1] == kUserPassword) {
    if (!proxy.certUser) return Fail(sock, errorText, kLinkRefused, kProxyWantsAuth);
    BYTE message[3 + sizeof proxy.user + sizeof proxy.password];
    // The lengths stop one short of each field's size, so the message buffer, with 3 bytes for
    // version and the two length bytes, holds the largest pair.
    int userLength = static_cast<int>(strnlen(proxy.user, sizeof proxy.user - 1));
    int passwordLength = static_cast<int>(strnlen(proxy.password, sizeof proxy.password - 1));
    int length = 0;
    message[length++] = kUserPasswordVersion;
    message[length++] = static_cast<BYTE>(userLength);
    std::memcpy(message + length, proxy.user, userLength);
    length += userLength;
    message[length++] = static_cast<BYTE>(passwordLength);
    std::memcpy(message + length, proxy.password, passwordLength);
    length += passwordLength;
    HandshakeStep step(sock, stepMs);
    if (!step.Send(message, length)) return Fail(sock, errorText, kLinkNetworkFailure, kProxyUnreachable);
    if (!step.Receive(answer, 2) || answer[0] != kUserPasswordVersion || answer[1] != kSocksSucceeded)
      return Fail(sock, errorText, kLinkRefused, kProxyAuthFailed);
  }

  BYTE request[kSocks5ReplyHead + 1 + kMaxSocksName + kPortSize] = {kSocks5Version, kSocksConnect, 0};
  int length = 3;
  if (IsDottedAddress(host)) {
    ULONG address = inet_addr(host);
    request[length++] = kAddressIPv4;
    // inet_addr already yields network byte order, so the bytes are copied as they lie in memory.
    std::memcpy(request + length, &address, kIPv4Size);
    length += kIPv4Size;
  } else {
    // Looks at 256 characters at most: enough to tell that a name exceeds the 255 that its single
    // length byte can express.
    int nameLength = static_cast<int>(strnlen(host, kMaxSocksName + 1));
    if (nameLength > kMaxSocksName) return Fail(sock, errorText, kLinkNotConnected, nullptr);
    request[length++] = kAddressName;
    request[length++] = static_cast<BYTE>(nameLength);
    std::memcpy(request + length, host, nameLength);
    length += nameLength;
  }
  // The port goes high byte first: 8080 is 0x1F90 and is sent as 0x1F, 0x90.
  request[length++] = static_cast<BYTE>(port >> 8);
  request[length++] = static_cast<BYTE>(port);

  HandshakeStep step(sock, stepMs);
  if (!step.Send(request, length)) return Fail(sock, errorText, kLinkNetworkFailure, kProxyUnreachable);
  // Only the first two bytes are awaited before judging, so a refusal is noticed even if the proxy
  // sends nothing more.
  if (!step.Receive(answer, 2) || answer[1] != kSocksSucceeded) return Fail(sock, errorText, kLinkNotConnected, nullptr);
  // The rest of the reply (the bound address) is read too, so that none of it
  // is taken for the start of the first frame.
  if (!step.Receive(answer + 2, kSocks5ReplyHead - 2)) return Fail(sock, errorText, kLinkNotConnected, nullptr);
  int rest = 0;
  switch (answer[3]) {
    case kAddressIPv4: rest = kIPv4Size + kPortSize; break;
    case kAddressIPv6: rest = kIPv6Size + kPortSize; break;
    case kAddressName:
      if (!step.Receive(answer + kSocks5ReplyHead, 1)) return Fail(sock, errorText, kLinkNotConnected, nullptr);
      // The name overwrites its own length byte in the buffer, which is harmless once rest is
      // computed: at most 255 + 2 bytes from offset 4 fit.
      rest = answer[kSocks5ReplyHead] + kPortSize;
      break;
    default: return Fail(sock, errorText, kLinkNotConnected, nullptr);
  }
  if (!step.Receive(answer + kSocks5ReplyHead, rest)) return Fail(sock, errorText, kLinkNotConnected, nullptr);
  return kLinkConnected;
}

int Socks4(ESock& sock, const char* host, int port, char* errorText, DWORD stepMs) {
  if (!IsDottedAddress(host)) return Fail(sock, errorText, kLinkRefused, kSocks4NoNames);
  ULONG address = inet_addr(host);
  // The ninth byte stays 0 from the initialisation and ends an empty user ID, as SOCKS4 requires.
  BYTE request[9] = {kSocks4Version, kSocksConnect, static_cast<BYTE>(port >> 8), static_cast<BYTE>(port)};
  std::memcpy(request + 4, &address, kIPv4Size);
  HandshakeStep step(sock, stepMs);
  if (!step.Send(request, sizeof request)) return Fail(sock, errorText, kLinkNetworkFailure, kProxyUnreachable);
  BYTE answer[kSocks4ReplySize];
  // All 8 bytes are read although only the second is tested; leftovers would be cut as the first
  // frame.
  if (!step.Receive(answer, kSocks4ReplySize) || answer[1] != kSocks4Granted)
    return Fail(sock, errorText, kLinkNotConnected, nullptr);
  return kLinkConnected;
}

int HttpConnect(ESock& sock, const char* host, int port, const ProxySettings& proxy, char* errorText,
                DWORD stepMs) {
  char request[256];
  const int room = sizeof request;
  // snprintf returns the length it needed, not what it wrote, so length >= room marks a cut
  // request. A 240-character host with port 80 needs 8 + 240 + 1 + 2 + 11 = 262 of 256. Every
  // later append first checks length < room, which keeps the remaining size positive.
  int length = std::snprintf(request, room, "CONNECT %s:%u HTTP/1.0\r\n", host, static_cast<unsigned>(port));
  if (proxy.certUser && length < room) {
    // The two field sizes each include a terminator; those two bytes make room for the colon and
    // the final zero.
    char credentials[sizeof proxy.user + sizeof proxy.password];
    char encoded[kCredentialsRoom];
    std::snprintf(credentials, sizeof credentials, "%s:%s", proxy.user, proxy.password);
    Base64Encode(credentials, encoded, sizeof encoded, Base64Lines::kOneLine);
    length += std::snprintf(request + length, room - length, "Proxy-Authorization:Basic %s\r\n", encoded);
  }
  if (length < room) length += std::snprintf(request + length, room - length, "\r\n");
  // A host too long for the request cannot be asked for.
  if (length >= room) return Fail(sock, errorText, kLinkNotConnected, nullptr);

  HandshakeStep step(sock, stepMs);
  if (!step.Send(request, length)) return Fail(sock, errorText, kLinkNetworkFailure, kProxyUnreachable);
  char answer[kAnswerBufferSize];
  int got = 0;
  // Reads single bytes so that it stops exactly at the blank line. A larger read could swallow the
  // start of the server's first frame.
  while (got < kAnswerBufferSize - 1 && !EndsWithHeadEnd(answer, got) &&
         step.Receive(reinterpret_cast<BYTE*>(answer + got), 1))
    ++got;
  // A connection closed before the blank line is no failure in itself: what arrived is judged if
  // it is long enough. Only a time-out discards it.
  if (step.TimedOut() || got < kMinHttpAnswer) return Fail(sock, errorText, kLinkNetworkFailure, kProxyUnreachable);
  // Upper case throughout lets a status line in lower case match the texts below.
  for (int i = 0; i < got; ++i) {
    if (answer[i] >= 'a' && answer[i] <= 'z') answer[i] = static_cast<char>(answer[i] - 'a' + 'A');
  }
  if (Contains(answer, got, "HTTP/1.0 407") || Contains(answer, got, "HTTP/1.1 407"))
    return Fail(sock, errorText, kLinkRefused, proxy.certUser ? kProxyAuthFailed : kProxyWantsAuth);
  if (Contains(answer, got, "HTTP/1.0 200") || Contains(answer, got, "HTTP/1.1 200")) return kLinkConnected;
  return Fail(sock, errorText, kLinkNotConnected, nullptr);
}

int RelayHandshake(ESock& sock, char* errorText, DWORD stepMs) {
  HandshakeStep step(sock, stepMs);
  if (!step.Send(kRelayRequest, sizeof kRelayRequest - 1))
    return Fail(sock, errorText, kLinkNetworkFailure, kRelaySendFailed);
  char answer[kAnswerBufferSize];
  int got = 0;
  // An answer head that does not fit the buffer is refused as unreadable.
  while (!EndsWithHeadEnd(answer, got)) {
    if (got == kAnswerBufferSize - 1 || !step.Receive(reinterpret_cast<BYTE*>(answer + got), 1)) {
      SetErrorText(errorText, kRelayReceiveFailed);
      return kLinkNetworkFailure;
    }
    ++got;
    // Checked once, when the 13th byte arrives, so a refusal ends the exchange without waiting for
    // the rest of the head. The match is exact: an HTTP/1.1 answer is refused as well.
    if (got == kRelayGrantedLength && std::memcmp(answer, kRelayGranted, kRelayGrantedLength) != 0)
      return Fail(sock, errorText, kLinkRefused, kRelayRefused);
  }
  // A head that ends before the status line is complete grants nothing.
  if (got < kRelayGrantedLength) return Fail(sock, errorText, kLinkRefused, kRelayRefused);
  // The watch may still fire after the last byte was accepted, so it is asked once more before the
  // link counts as connected.
  if (step.TimedOut()) {
    SetErrorText(errorText, kRelayReceiveFailed);
    return kLinkNetworkFailure;
  }
  return kLinkConnected;
}

}  // namespace

int ConnectThroughProxy(ESock& sock, const char* host, int port, int proxyKind, char* errorText,
                        DWORD stepTimeoutMs) {
  // The handshakes carry 16 bits of port: a larger one would ask for another.
  if (port < 0 || port > ESock::kHighestPort) return kLinkNotConnected;
  // Reads the settings itself for address and credentials, but the kind of proxy comes from the
  // caller's proxyKind, not from useProxy.
  ProxySettings proxy;
  ReadProxySettings(&proxy);
  if (!sock.Connect(proxy.address, proxy.port)) return Fail(sock, errorText, kLinkNetworkFailure, kProxyUnreachable);
  if (proxyKind == kProxySocks5) return Socks5(sock, host, port, proxy, errorText, stepTimeoutMs);
  if (proxyKind == kProxySocks4) return Socks4(sock, host, port, errorText, stepTimeoutMs);
  // Any kind other than the two SOCKS values is handled as an HTTP proxy.
  return HttpConnect(sock, host, port, proxy, errorText, stepTimeoutMs);
}

int OpenRoutedLink(ESock& sock, const char* host, int port, char* errorText, DWORD stepTimeoutMs) {
  ProxySettings proxy;
  ReadProxySettings(&proxy);
  // Declared outside the block because host is taken from it and used after the block ends.
  RelaySettings relay;
  if (proxy.greenWay) {
    ReadRelaySettings(&relay);
    // The replacement precedes the connect, so a proxy is asked for a tunnel to the relay. The
    // caller's host and port go no further: the relay's request is a constant.
    host = relay.host;
    port = relay.port;
  }
  int result = proxy.useProxy == 0
                   ? (sock.Connect(host, port) ? kLinkConnected : kLinkNotConnected)
                   : ConnectThroughProxy(sock, host, port, proxy.useProxy, errorText, stepTimeoutMs);
  // The relay handshake needs a connected link, so a failed connect or proxy handshake returns its
  // own result and error text.
  if (!proxy.greenWay || result != kLinkConnected) return result;
  return RelayHandshake(sock, errorText, stepTimeoutMs);
}
